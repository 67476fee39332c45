// The real main window over the real engine, on virtual time against the simulated
// devices: no real port, no real timer, no message box that waits for a person.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/live_data_feed.h"
#include "connection/engine.h"
#include "device_model.h"
#include "main_window/main_window.h"
#include "support/engine_harness.h"
#include "support/fake_file_chooser.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/shortcuts_window.h"

namespace rkx::test {

struct GuiRigOptions {
    bool autoConnect = true;
    bool withComIni = true;   // com.ini naming "COM3", where the simulated device sits
    bool withPresets = true;  // the preset table the program ships with
    bool demo = false;        // the window told the device is the built-in simulator
    std::vector<std::string> arguments;
    sim::DeviceConfig device;
};

// The engine harness with the windows over it: the same clock, port, device, boxes and
// engine, and every question a window would ask a person answered.
class GuiRig : public EngineHarness {
  public:
    explicit GuiRig(GuiRigOptions options = {});
    ~GuiRig();

    // Shows the window (its first showing starts the engine) and runs `ms` of virtual time.
    void start(std::int64_t ms = 0);

    std::filesystem::path file(const std::string& name) const { return appFolder / name; }

    FakeFileChooser files;  // every file and folder question of the windows
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LiveDataFeed> liveData;  // the trend view and the log, as the program
    std::unique_ptr<InputModeInfoWindow> info;
    std::unique_ptr<ShortcutsWindow> shortcuts;
    std::unique_ptr<PresetWindow> presets;
    std::vector<QUrl> launched;    // documents handed to the desktop
    bool desktopHasViewer = true;  // false: the desktop cannot open what it is handed
};

}  // namespace rkx::test
