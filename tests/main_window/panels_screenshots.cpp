// rkx-panel-screenshots OUTDIR: the operator panels (options, CAN settings, password, access
// level, pump test during a flow test and the flow test's result, scaling) at 96 and at 144 PPI, as
// PNG files.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <iostream>

#include "connection/messages.h"
#include "connection/port_selection.h"
#include "main_window/access_panel.h"
#include "main_window/can_settings_panel.h"
#include "main_window/flow_result_panel.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/port_dialog.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_panel.h"
#include "main_window/scaling_group.h"
#include "platform/qt_dialogs.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace {

// Folder that every PNG is written to; main sets it once from the command line before any Render
// call, and Save joins each file name onto it.
QString outDir;
// Number of PNG files that could not be written; main turns any nonzero count into exit status 1.
int failures = 0;

// Grabs the widget as it is painted now and writes it to "<name>.png" in outDir. On success it
// prints the path; on failure it reports on stderr, counts the failure and returns, so the
// remaining screenshots are still taken.
void Save(QWidget& widget, const QString& name) {
    const QString path = QDir(outDir).filePath(name + ".png");
    if (!widget.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        ++failures;
        return;
    }
    std::cout << path.toStdString() << '\n';
}

// One full pass through the panels on a fresh rig. Every file name ends in "-<ppi>", so the 96 and
// 144 passes share outDir without overwriting each other.
void Render(int ppi) {
    using rkx::test::GuiRig;
    GuiRig rig;
    // Only a non-96 pass writes sc.ini, and it does so before start so the window finds the file
    // when it starts. The four bytes hold ppi as a little-endian 32-bit value: 144 gives 0x90,
    // 0x00, 0, 0.
    if (ppi != 96) {
        std::ofstream sc(rig.file("sc.ini"), std::ios::binary);
        const char bytes[4] = {static_cast<char>(ppi & 0xFF), static_cast<char>(ppi >> 8), 0, 0};
        sc.write(bytes, 4);
    }
    rig.start(2000);
    rkx::MainWindow& w = *rig.window;
    const QString at = QStringLiteral("-%1").arg(ppi);
    rkx::OptionsPanel& options = w.panel<rkx::OptionsPanel>();

    rkx::test::PressKey(&w, Qt::Key_F4);
    Save(w, "panels-options" + at);
    options.canSettingsButton().click();
    QComboBox& presets = options.canSettings().presetList();
    // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for a user's choice.
    // It is emitted by hand so the panel reacts as if the operator had picked preset 2.
    presets.setCurrentIndex(2);
    emit presets.activated(2);
    // This mode is chosen on the engine rather than through a widget, so the window is refreshed
    // before the grab.
    rig.engine->options().ModeListPressed(1);
    rig.window->refresh();
    Save(w, "panels-can-settings" + at);
    options.canSettings().okButton().click();

    options.accessButton().click();
    rkx::PasswordPanel& password = w.panel<rkx::PasswordPanel>();
    // "abc" is only typed for the picture, and the entry is cleared before the accepted password
    // is typed.
    QTest::keyClicks(&password.entry(), "abc");
    Save(w, "panels-password" + at);
    password.entry().clear();
    QTest::keyClicks(&password.entry(), "0");  // the simulated controller's password
    rkx::test::PressKey(&password.entry(), Qt::Key_Return);
    // Runs the rig briefly so that the access panel that follows the accepted password is up
    // before the grab.
    rig.run(20);
    Save(w, "panels-access" + at);
    w.panel<rkx::AccessPanel>().cancelButton().click();
    rig.run(300);

    rkx::test::PressKey(&w, Qt::Key_F5);
    rkx::PumpTestPanel& test = w.panel<rkx::PumpTestPanel>();
    // The slider is set to a fixed position so both passes show the same pump test. The first run
    // takes the grab in the middle of the flow test. The second run (60'300 in all) reaches the
    // result question.
    test.slider().setValue(37);
    test.flowButton().click();
    rig.run(12'300);
    Save(w, "panels-pump-test-flow" + at);
    rig.run(48'000);
    // The result panel is taken from the pump test panel only after the test has run to its
    // question.
    rkx::FlowResultPanel& question = w.panel<rkx::PumpTestPanel>().flowResult();
    QTest::keyClicks(&question.entry(), "1,5");
    Save(w, "panels-flow-result-question" + at);
    question.okButton().click();
    Save(w, "panels-flow-result" + at);
    question.closeButton().click();
    test.closeButton().click();
    rig.run(300);

    rkx::test::PressKey(&w, Qt::Key_F4);
    options.scalingButton().click();
    Save(w, "panels-scaling" + at);
    // Only the 96 pass applies a scaling of 144. Its screenshot has no "-<ppi>" suffix because it
    // shows 144 reached from a 96 start. The apply button is looked up by its object name.
    if (ppi == 96) {
        options.scalingGroup().field().setValue(144);
        w.findChild<QPushButton*>("Button_Change_scaling_main")->click();
        Save(w, "panels-scaling-applied-144");
    }
}

// The port errors as the operator meets them, and the manual port list open.
void RenderPorts() {
    rkx::QtDialogs dialogs;
    QString name;
    // The box runs its own event loop inside showBox, so the grab and the Ok click are queued to
    // run once that loop is going. Clicking Ok ends showBox so the next show can start. The lambda
    // reads name by reference, which is why show sets name before calling showBox.
    dialogs.onBoxShown = [&](rkx::RecordingMessageBox& box) {
        QMetaObject::invokeMethod(
            &box,
            [&box, &name] {
                Save(box, name);
                box.button(QMessageBox::Ok)->click();
            },
            Qt::QueuedConnection);
    };
    const auto show = [&](const char* file, rkx::BoxKind kind, rkx::Message message) {
        name = QString::fromLatin1(file);
        dialogs.showBox(kind, message, rkx::BoxButtons::Ok);
    };
    // Builds the port-not-available message for /dev/ttyUSB0 with the given problem and the
    // system's own text. NoReply passes an empty system text.
    const auto portError = [](rkx::PortProblem problem, const std::string& system) {
        rkx::Message m = rkx::msg::kPortNotAvailable;
        m.detail = rkx::PortProblemDetail("/dev/ttyUSB0", problem, system);
        return m;
    };
    using rkx::BoxKind;
    using rkx::PortProblem;
    show("port-error-permission", BoxKind::Error,
         portError(PortProblem::PermissionDenied, "Permission denied"));
    show("port-error-no-device", BoxKind::Error,
         portError(PortProblem::NoSuchDevice, "No such file or directory"));
    show("port-error-busy", BoxKind::Error,
         portError(PortProblem::Busy, "Permission error while locking the device"));
    show("port-error-no-reply", BoxKind::Error, portError(PortProblem::NoReply, ""));
    // The detail lists each tried port with the words for its problem, then the advice line, one
    // per line.
    rkx::Message exhausted = rkx::msg::kNoPortFound;
    exhausted.detail = "/dev/ttyUSB0: " + rkx::PortProblemWords(PortProblem::PermissionDenied) +
                       "\n/dev/ttyACM0: " + rkx::PortProblemWords(PortProblem::NoReply) + "\n" +
                       std::string(rkx::kDialoutAdvice);
    show("port-search-exhausted", BoxKind::Warning, exhausted);
    rkx::Message tooLong = rkx::msg::kPortNameTooLong;
    tooLong.detail =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\nChoose its short name "
        "instead: /dev/ttyUSB0";
    show("port-name-too-long", BoxKind::Warning, tooLong);

    using rkx::test::GuiRig;
    // A fresh rig is started for the port dialog; the boxes above needed no window.
    GuiRig rig;
    rig.start(2000);
    rkx::MainWindow& w = *rig.window;
    rkx::PortDialog& dialog = w.panel<rkx::PortDialog>();
    // Opens the dialog through the engine and refreshes the window. setPorts then replaces the
    // list with three ports, the last of which has no details at all.
    rig.engine->ports().OpenDialog();
    w.refresh();
    dialog.setPorts({
        {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"/dev/ttyACM0", "CAN interface", "Velmor", "0001",
         "/dev/serial/by-id/usb-Velmor_CAN_interface_0001-if00"},
        {"/dev/ttyS0", "", "", "", ""},
    });
    dialog.manualSelectButton().click();
    Save(w, "port-manual-list-closed");
    // The open popup is its own top-level window, so the view's window is grabbed instead of w.
    // processEvents lets the popup be shown and laid out before the grab.
    dialog.manualList().showPopup();
    QApplication::processEvents();
    Save(*dialog.manualList().view()->window(), "port-manual-list-open");
    dialog.manualList().hidePopup();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument names the output folder, and "screenshots" is used when there is none.
    // mkpath also creates any missing parent folders.
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outDir);
    Render(96);
    Render(144);
    RenderPorts();
    return failures == 0 ? 0 : 1;
}
