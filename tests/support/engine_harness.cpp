/*
 * Builds a complete engine for tests over a virtual clock, virtual timers, a simulated port and a
 * recording dialog fake, in its own temporary folder. The constructor routes timer ticks and port
 * byte events back into the engine's port-and-timers handler, so advancing the clock drives the
 * engine. The frame queries scan port.written, the log of every write, starting at a caller-given
 * index. The destructor removes the folder.
 */
#include "support/engine_harness.h"

#include <atomic>
#include <fstream>

#include "settings/small_files.h"

namespace rkx::test {
namespace {

// Each call gives a distinct path. The process id separates concurrent test processes, and the
// static atomic counter separates harnesses within one process, for example rkx-engine-<pid>-0 and
// then rkx-engine-<pid>-1.
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("rkx-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Any leftover folder with the same name is removed first, so every harness starts with an
    // empty folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

EngineHarness::EngineHarness(HarnessOptions options)
    : appFolder(FreshFolder()), device(options.device) {
    // Both com.ini and the attach name "COM3", so the port the engine reads from the file leads to
    // the simulated device.
    if (options.withComIni) WriteComIni(appFolder / "com.ini", "COM3");
    port.attach("COM3", &device);
    StartupOptions startup;
    startup.autoConnect = options.autoConnect;
    startup.arguments = options.arguments;
    // The engine receives the folder as a string that ends in a separator.
    startup.appFolder = appFolder.string() + "/";
    // Timestamps follow virtual time, not wall time.
    startup.localTime = [this] { return clock.localTime(); };
    startup.portOverride = options.portOverride;
    startup.readPresetTable = options.readPresetTable;
    // A caller-supplied Dialogs replaces the recording fake; boxTexts still reads only the fake.
    engine = std::make_unique<Engine>(port, timers, options.dialogs ? *options.dialogs : dialogs,
                                      startup);
    PortList list;
    for (int i = 1; i <= 10; ++i) list.push_back("COM" + std::to_string(i));
    engine->ports().SetList(list);
    // These hooks are set only once the engine exists, because both lambdas dereference it.
    timers.onTick = [this](TimerId id) { engine->portAndTimers().OnTimer(id); };
    port.onBytesReceived = [this](std::size_t n) { engine->portAndTimers().OnBytesReceived(n); };
}

EngineHarness::~EngineHarness() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(appFolder, ec);
}

void EngineHarness::start(std::int64_t ms) {
    engine->Start();
    run(ms);
}

std::vector<std::string> EngineHarness::framesSince(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < port.written.size(); ++i)
        out.push_back(ToHex(port.written[i].bytes));
    return out;
}

std::size_t EngineHarness::findFrame(Byte command, std::size_t from) const {
    for (std::size_t i = from; i < port.written.size(); ++i) {
        // Frames are matched on their first byte only.
        if (port.written[i].bytes.front() == command) return i;
    }
    return std::string::npos;
}

std::size_t EngineHarness::countFrames(Byte command, std::size_t from) const {
    std::size_t n = 0;
    for (std::size_t i = from; i < port.written.size(); ++i)
        n += port.written[i].bytes.front() == command;
    return n;
}

std::vector<std::string> EngineHarness::boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : dialogs.shown) out.push_back(b.text);
    return out;
}

}  // namespace rkx::test
