// rkx-screenshots OUTDIR: the main window online, offline and with each overlay, and the
// auxiliary windows, as PNG files, for looking at the tool without a device or a desktop.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <iostream>

#include "main_window/access_panel.h"
#include "main_window/compare_panel.h"
#include "main_window/live_log_control.h"
#include "main_window/main_window.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "settings/preset_table.h"
#include "support/gui_rig.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/quickstart_window.h"
#include "windows/shortcuts_window.h"
#include "windows/splash_dialog.h"
#include "windows/trend_window.h"

namespace {

QString outDir;
int failures = 0;

void Save(QWidget& widget, const char* name) {
    const QString path = QDir(outDir).filePath(QString::fromLatin1(name) + ".png");
    if (!widget.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        ++failures;
        return;
    }
    std::cout << path.toStdString() << '\n';
}

rkx::PresetTable SamplePresets() {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"Nr", "Name", "Make"};
    for (int c = 3; c < 39; ++c) heading.push_back("F" + std::to_string(c));
    rows.push_back(heading);
    const char* names[] = {"Generic 500 kbit", "VAG EDC16", "Bosch ME7", "Ford EEC-V"};
    for (int r = 1; r <= 4; ++r) {
        std::vector<std::string> row = {std::to_string(r), names[r - 1], "demo"};
        for (int c = 3; c < 39; ++c) row.push_back(std::to_string((c * 7 + r) % 64));
        rows.push_back(row);
    }
    return rkx::PresetTable(rows);
}

// Runs the tool and the simulated controller side by side, so that the measured values
// move as they would on a bench.
void RunLive(rkx::test::GuiRig& rig, int ms) {
    for (int done = 0; done < ms; done += 100) {
        rig.device.advance(100);
        rig.run(100);
    }
}

// The trend view through half a flow test, the main window recording, and a comparison
// that finds differences; on a clock of its own so the times shown are plausible.
void LiveTools() {
    rkx::test::GuiRig rig;
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 14, 30));
    rig.window->liveClock = [&] {
        return std::chrono::system_clock::time_point(
            std::chrono::milliseconds(start.toMSecsSinceEpoch() + rig.clock.now()));
    };
    rkx::Engine& e = *rig.engine;
    rig.window->liveLog().setFolder(QDir(outDir).filePath(QStringLiteral("logs")));
    rig.start(2000);
    rig.window->liveLog().start();
    RunLive(rig, 40'000);
    e.pumpTest().Open();
    e.pumpTest().SetOutput(60);
    e.pumpTest().ToggleFlow();
    RunLive(rig, 30'000);
    rig.window->showTrend();
    rkx::TrendWindow& trend = rig.window->trendWindow();
    trend.redraw();
    trend.setCursorTime(*trend.history().newest() - 12'000);
    Save(trend, "trend-flow-test");
    trend.exportPng(QDir(outDir).filePath(QStringLiteral("trend-export.png")));
    trend.close();
    Save(*rig.window, "main-pump-test-recording");
    e.pumpTest().Close();
    rig.run(1000);

    EditSettings(e, [](rkx::ControllerSettings& s) { s.Pump_max = 55; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.Load_input = 2; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.Pump_min = 12; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.Prime_puls_length = 20; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.RpmCan.Id = 0x280; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.RpmCan.flag_Format = 1; });
    EditSettings(e, [](rkx::ControllerSettings& s) { s.InjCan.Factor = 4; });
    e.transfers().CompareWithController();
    rig.run(2500);
    Save(*rig.window, "main-compare");
    e.transfers().CloseComparison();
}

// The line under the dashboard with everything it can show: the simulator as the device,
// online, a mapping file open and an edit not yet saved to it.
void AtAGlance() {
    rkx::test::GuiRigOptions options;
    options.demo = true;
    rkx::test::GuiRig rig(options);
    rig.start(2000);
    rig.engine->editor().SaveMappingFile(rig.file("Customer_Golf_TDI.Rkx").string());
    EditSettings(*rig.engine, [](rkx::ControllerSettings& s) { s.Pump_max = 55; });
    RunLive(rig, 1000);
    Save(*rig.window, "main-glance");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outDir);

    using rkx::test::GuiRig;
    GuiRig rig;
    rig.start(2000);
    rkx::MainWindow& w = *rig.window;
    rkx::Engine& e = *rig.engine;
    Save(w, "main-online");

    rig.device.setStatusBits(0x000F);
    rig.run(300);
    Save(w, "main-power-notice");
    // The panels the operator opens lie over the notice and keep their clicks.
    e.pumpTest().Open();
    Save(w, "main-power-notice-pump-test");
    e.pumpTest().Close();
    rig.run(300);
    e.options().Open();
    w.panel<rkx::OptionsPanel>().accessButton().click();
    Save(w, "main-power-notice-password");
    e.access().SetPasswordEntry("0000000000");
    e.access().SubmitPassword();
    rig.run(50);
    Save(w, "main-power-notice-access");
    w.panel<rkx::AccessPanel>().cancelButton().click();
    rig.device.setStatusBits(0x0003);
    rig.run(300);

    e.transfers().OpenUpDownMenu();
    Save(w, "main-updown-menu-f7");
    e.transfers().CloseUpDownMenu();

    e.transfers().Upload();
    rig.run(45);
    Save(w, "main-progress");
    rig.run(2000);

    e.ports().OpenDialog();
    Save(w, "main-port-dialog");
    e.ports().ShowManualList();
    Save(w, "main-port-manual");
    e.ports().Cancel();

    e.options().Open();
    Save(w, "main-options");
    e.options().Cancel();
    rig.run(300);

    e.ToggleOnlineFromDashboard();
    Save(w, "main-offline");
    e.ports().OpenDialog();
    e.ports().StartSearch();
    Save(w, "main-port-searching");
    e.ports().Cancel();
    rig.run(5000);

    e.ToggleOnlineFromDashboard();
    Save(w, "main-updown-menu-online");
    e.transfers().StayOffline();

    LiveTools();
    AtAGlance();

    rkx::SplashDialog splash;
    splash.setText(QStringLiteral("Velmor Fuel pump controller R-KX Fuel pump controller"));
    Save(splash, "splash");
    rkx::ShortcutsWindow shortcuts;
    Save(shortcuts, "shortcuts");
    rkx::InputModeInfoWindow info;
    Save(info, "input-mode-info");
    rkx::PresetWindow presets;
    presets.setTable(SamplePresets());
    Save(presets, "preset-table");

    // F1 on a desktop without a PDF viewer, from the page the build left beside the program.
    if (w.showQuickStart(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/Quick-start Velmor R-KX (ENG).html"))) {
        Save(*w.quickStartWindow(), "quickstart-window");
    } else {
        std::cerr << "cannot show the quick-start page\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
