#include "support/gui_rig.h"

#include <unistd.h>

#include <atomic>

#include "platform/qt_test_app.h"
#include "settings/small_files.h"

namespace rkx::test {

namespace {

std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("rkx-gui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

GuiRig::GuiRig(GuiRigOptions options) : appFolder(FreshFolder()), device(options.device) {
    QtTestApp();
    if (options.withComIni) WriteComIni(appFolder / "com.ini", "COM3");
    if (options.withPresets) {
        std::filesystem::copy_file(RKX_SHIPPED_PRESETS, appFolder / "Can_preset_RKX.mmu");
    }
    port.attach("COM3", &device);
    StartupOptions startup;
    startup.autoConnect = options.autoConnect;
    startup.arguments = options.arguments;
    startup.appFolder = appFolder.string() + "/";
    startup.localTime = [this] { return clock.localTime(); };
    startup.readPresetTable = true;  // as the desktop program does
    engine = std::make_unique<Engine>(port, timers, dialogs, startup);
    PortList list;
    for (int i = 1; i <= 10; ++i) list.push_back("COM" + std::to_string(i));
    engine->ports().setList(list);
    timers.onTick = [this](TimerId id) { engine->OnTimer(id); };
    port.onBytesReceived = [this](std::size_t n) { engine->OnBytesReceived(n); };

    window = std::make_unique<MainWindow>(
        *engine, MainWindowOptions{QString::fromStdString(startup.appFolder), options.demo, {}});
    liveData = std::make_unique<LiveDataFeed>(*engine, *window);
    window->setFileChooser(files);
    window->launchDocument = [this](const QUrl& url, DocumentDone done) {
        launched.push_back(url);
        done(desktopHasViewer);
    };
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
    timers.onTick = nullptr;
    port.onBytesReceived = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(appFolder, ec);
}

void GuiRig::start(std::int64_t ms) {
    window->show();
    run(ms);
}

}  // namespace rkx::test
