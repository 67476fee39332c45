// rkx-panel-screenshots OUTDIR: the operator panels (options, CAN settings, password, access
// level, pump test during a flow test, scaling) at 96 and at 144 PPI, as PNG files.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <iostream>

#include "main_window/access_panel.h"
#include "main_window/can_settings_panel.h"
#include "support/gui_rig.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_panel.h"
#include "main_window/scaling_group.h"
#include "support/qt_input.h"

namespace {

QString outDir;
int failures = 0;

void Save(QWidget& widget, const QString& name) {
    const QString path = QDir(outDir).filePath(name + ".png");
    if (!widget.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        ++failures;
        return;
    }
    std::cout << path.toStdString() << '\n';
}

void Render(int ppi) {
    using rkx::test::GuiRig;
    GuiRig rig;
    if (ppi != 96) {
        std::ofstream sc(rig.file("sc.ini"), std::ios::binary);
        const char bytes[4] = {static_cast<char>(ppi & 0xFF), static_cast<char>(ppi >> 8), 0, 0};
        sc.write(bytes, 4);
    }
    rig.start(2000);
    rkx::MainWindow& w = *rig.window;
    const QString at = QStringLiteral("-%1").arg(ppi);
    rkx::OptionsPanel& options = w.optionsPanel();

    rkx::test::PressKey(&w, Qt::Key_F4);
    Save(w, "panels-options" + at);
    options.canSettingsButton().click();
    QComboBox& presets = options.canSettings().presetList();
    presets.setCurrentIndex(2);
    emit presets.activated(2);
    rig.engine->ModeListPressed(1);
    rig.window->refresh();
    Save(w, "panels-can-settings" + at);
    options.canSettings().okButton().click();

    options.accessButton().click();
    rkx::PasswordPanel& password = w.passwordPanel();
    QTest::keyClicks(&password.entry(), "abc");
    Save(w, "panels-password" + at);
    password.entry().clear();
    QTest::keyClicks(&password.entry(), "0");  // the simulated controller's password
    rkx::test::PressKey(&password.entry(), Qt::Key_Return);
    rig.run(20);
    Save(w, "panels-access" + at);
    w.accessPanel().cancelButton().click();
    rig.run(300);

    rkx::test::PressKey(&w, Qt::Key_F5);
    rkx::PumpTestPanel& test = w.pumpTestPanel();
    test.slider().setValue(37);
    test.flowButton().click();
    rig.run(12'300);
    Save(w, "panels-pump-test-flow" + at);
    test.closeButton().click();
    rig.run(300);

    rkx::test::PressKey(&w, Qt::Key_F4);
    options.scalingButton().click();
    Save(w, "panels-scaling" + at);
    if (ppi == 96) {
        options.scalingGroup().field().setValue(144);
        w.findChild<QPushButton*>("Button_Change_scaling_main")->click();
        Save(w, "panels-scaling-applied-144");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outDir);
    Render(96);
    Render(144);
    return failures == 0 ? 0 : 1;
}
