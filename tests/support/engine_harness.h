// The engine on virtual time against the simulated devices: a whole connection, upload or
// download runs in microseconds and every frame can be checked byte for byte.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "connection/engine.h"
#include "device_model.h"
#include "support/engine_edits.h"
#include "support/fake_dialogs.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {

struct HarnessOptions {
    bool autoConnect = true;
    bool withComIni = true;  // a com.ini naming "COM3", the port the device sits on
    std::vector<std::string> arguments;
    sim::DeviceConfig device;
    Dialogs* dialogs = nullptr;  // instead of the recording fake
    std::string portOverride;
    bool readPresetTable = false;  // start reads the CAN preset table, as the desktop program
};

class EngineHarness {
  public:
    explicit EngineHarness(HarnessOptions options = {});
    ~EngineHarness();

    // Shows the main window (start-up) and runs `ms` of virtual time.
    void start(std::int64_t ms = 0);
    void run(std::int64_t ms) { clock.advance(ms); }

    // Frames written since `from` (an index into port.written), as hex strings.
    std::vector<std::string> framesSince(std::size_t from = 0) const;
    // Index of the first frame starting with `command` at or after `from`; npos if none.
    std::size_t findFrame(Byte command, std::size_t from = 0) const;
    std::size_t countFrames(Byte command, std::size_t from = 0) const;

    const ScreenModel& screen() const { return engine->screen(); }
    bool online() const { return engine->online(); }
    std::vector<std::string> boxTexts() const;

    std::filesystem::path appFolder;
    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    FakeDialogs dialogs;
    sim::DeviceModel device;
    std::unique_ptr<Engine> engine;
};

// Time for a full connect-and-upload with prompt replies, with margin.
inline constexpr std::int64_t kConnectUploadMs = 2000;

}  // namespace rkx::test
