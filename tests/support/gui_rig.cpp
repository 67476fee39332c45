#include "support/gui_rig.h"

#include "main_window/up_down_menu.h"
#include "platform/qt_test_app.h"

namespace rkx::test {

namespace {

HarnessOptions HarnessFor(const GuiRigOptions& options) {
    HarnessOptions harness;
    harness.autoConnect = options.autoConnect;
    harness.withComIni = options.withComIni;
    harness.arguments = options.arguments;
    harness.device = options.device;
    harness.readPresetTable = true;  // as the desktop program does
    return harness;
}

}  // namespace

GuiRig::GuiRig(GuiRigOptions options) : EngineHarness(HarnessFor(options)) {
    QtTestApp();
    // Read when the window's first showing starts the engine.
    if (options.withPresets) {
        std::filesystem::copy_file(RKX_SHIPPED_PRESETS, appFolder / "Can_preset_RKX.mmu");
    }
    window = std::make_unique<MainWindow>(
        *engine,
        MainWindowOptions{QString::fromStdString(appFolder.string() + "/"), options.demo, {}});
    liveData = std::make_unique<LiveDataFeed>(*engine, *window);
    window->setFileChooser(files);
    window->launchDocument = [this](const QUrl& url, DocumentDone done) {
        launched.push_back(url);
        done(desktopHasViewer);
    };
    // The report's customer and vehicle: taken as the dialog offers them, as OK would. A
    // test that cares sets its own asker; none waits for a person.
    window->panel<rkx::UpDownMenu>().setReportDetailsAsker(
        [](const QString&, const ReportDetails& last) { return std::optional(last); });
    // A desktop with room for the window, whatever screen the test platform reports.
    window->workArea = [] { return QRect(0, 0, 1920, 1040); };
    info = std::make_unique<InputModeInfoWindow>();
    shortcuts = std::make_unique<ShortcutsWindow>();
    presets = std::make_unique<PresetWindow>();
    window->setAuxiliaryWindows(info.get(), shortcuts.get(), presets.get());
}

GuiRig::~GuiRig() {
    liveData.reset();
    window.reset();
    info.reset();
    shortcuts.reset();
    presets.reset();
}

void GuiRig::start(std::int64_t ms) {
    window->show();
    run(ms);
}

}  // namespace rkx::test
