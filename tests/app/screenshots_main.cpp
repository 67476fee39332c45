// rkx-screenshots OUTDIR: the main window online, offline and with each overlay, and the
// auxiliary windows, as PNG files, for looking at the tool without a device or a desktop.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <iostream>

#include "app/main_window.h"
#include "gui_rig.h"
#include "settings/preset_table.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/shortcuts_window.h"
#include "windows/splash_dialog.h"

namespace {

// Output folder for every PNG: set once in main from the first argument, or "screenshots" when
// none is given, before any Save call joins a name onto it.
QString outDir;
// Count of PNG writes that failed; main returns 1 when it is nonzero, so a run with any unwritten
// picture fails as a whole.
int failures = 0;

// Grabs the widget as it is drawn right now and saves NAME.png into outDir. A failed write is
// printed to stderr and counted but does not stop the run, so the remaining pictures are still
// taken. Each written path goes to stdout.
void Save(QWidget& widget, const char* name) {
    const QString path = QDir(outDir).filePath(QString::fromLatin1(name) + ".png");
    if (!widget.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        ++failures;
        return;
    }
    std::cout << path.toStdString() << '\n';
}

// Builds a heading row and four sample rows of 39 columns each: number, name, "demo", then F3 to
// F38. Each value is (c * 7 + r) % 64, so row 1's F3 is (21 + 1) % 64 = 22.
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // mkpath also creates missing parent folders. Its result is not checked; an unusable folder
    // shows up instead as failed saves.
    QDir().mkpath(outDir);

    using rkx::test::GuiRig;
    GuiRig rig;
    rig.start(2000);
    rkx::MainWindow& w = *rig.window;
    rkx::Engine& e = *rig.engine;
    Save(w, "main-online");

    rig.device.setStatusBits(0x000F);
    // Runs the rig for 300 ms so the window reflects the new status bits before it is grabbed.
    rig.run(300);
    Save(w, "main-power-notice");
    rig.device.setStatusBits(0x0003);
    rig.run(300);

    e.sBitBtn_up_download_F7Click();
    Save(w, "main-updown-menu-f7");
    e.Button_cancel_Up_download_menuClick();

    e.sBitBtn_UploadClick();
    // Only 45 ms pass before the grab, so the picture catches the upload while it is still
    // running. The following 2000 ms let it finish before the port dialog opens.
    rig.run(45);
    Save(w, "main-progress");
    rig.run(2000);

    e.sBitBtn_comportClick();
    Save(w, "main-port-dialog");
    e.Button_Manual_select_Com_portClick();
    Save(w, "main-port-manual");
    e.Button_Cancel_set_communicationportClick();

    e.sBitBtn_options_F4Click();
    Save(w, "main-options");
    e.Button_Cancel_Options_menuClick();
    rig.run(300);

    e.Panel_dashbordClick();
    Save(w, "main-offline");
    e.sBitBtn_comportClick();
    e.Button_Auto_search_Com_portClick();
    Save(w, "main-port-searching");
    e.Button_Cancel_set_communicationportClick();
    rig.run(5000);

    e.Panel_dashbordClick();
    Save(w, "main-updown-menu-online");
    e.Button_stay_offlineClick();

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
    // A nonzero exit tells a calling script that at least one picture is missing.
    return failures == 0 ? 0 : 1;
}
