// Arbitrary bytes as the content of a mapping file, through the parser and through the
// open command of the engine. A rejected file changes nothing; an accepted one yields
// settings in range that re-encode to a file that loads back to the same settings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "connection/engine.h"
#include "engine_invariants.h"
#include "scratch_dir.h"
#include "settings/mapping_file.h"
#include "support/fake_dialogs.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::fuzz {
namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "mapping file: %s\n", what.c_str());
    std::abort();
}

// Settings that differ from the defaults in every region, so a change is visible.
ControllerSettings Before() {
    ControllerSettings s;
    s.Load_input = 2;
    s.Pump_max = 55;
    s.CAN_Msg_preset_values = 3;
    s.RpmCan.Id = 0x321;
    s.InjCan.Factor = 9;
    s.PumpCan.Mode_Num = 77;
    return s;
}

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path path = ScratchDir() / "file.Rkx";
    return path;
}

void WriteScratch(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckParser(std::span<const std::uint8_t> bytes) {
    const MappingFileLoad load = ParseMappingFile(bytes);
    const bool longEnough = bytes.size() >= mapping_file::kMinBytesToLoad;
    if (load.ok != longEnough) Fail("accepted a short file or rejected a long one");
    if (!load) {
        if (load.error != mapping_file::kErrorReadingFile) Fail("wrong error text");
        return;
    }
    const std::string& version = load.file.version;
    if (version.size() > 12 || version.find('\0') != std::string::npos)
        Fail("version text malformed");

    // Every field lies in some region, so the file alone decides the settings.
    const ControllerSettings fromBefore = load.file.Applied(Before());
    const ControllerSettings fromDefault = load.file.Applied();
    if (!(fromBefore == fromDefault)) Fail("a field kept its old value through a complete load");
    invariants::Violations broken;
    invariants::CheckSettings(fromBefore, broken);
    if (!broken.empty()) Fail(invariants::Join(broken));

    const auto again = EncodeMappingFile(fromBefore, version);
    if (again.size() != mapping_file::kBytes) Fail("re-encoded file is not 210 bytes");
    const MappingFileLoad reload = ParseMappingFile(again);
    if (!reload || reload.file.version != version)
        Fail("re-encoded file does not load its version");
    const ControllerSettings round = reload.file.Applied(Before());
    if (!(round == fromBefore)) Fail("re-encoded file loads different settings");
    if (EncodeMappingFile(round, reload.file.version) != again) Fail("encoding is not stable");
}

// The open command, with both answers to the "file is newer" box.
void CheckOpenCommand(std::span<const std::uint8_t> bytes, BoxAnswer newerAnswer) {
    test::VirtualClock clock;
    test::VirtualTimers timers(clock);
    test::SimPort port(clock);
    test::FakeDialogs dialogs;
    dialogs.answers.assign(8, newerAnswer);
    StartupOptions options;
    options.appFolder = "/nonexistent-rkx-fuzz/";
    Engine engine(port, timers, dialogs, options);
    engine.editor().LoadIntoEditor(Before(), "RKXAAC001", engine.screen().serialNumber);
    engine.editor().OpenMappingFile(ScratchFile().string());

    const MappingFileLoad load = ParseMappingFile(bytes);
    if (!load) {
        if (!(engine.settings() == Before())) Fail("a rejected file changed the settings");
        if (engine.screen().versionInfo != "RKXAAC001") Fail("a rejected file changed the version");
    } else {
        if (engine.screen().versionInfo != load.file.version)
            Fail("version not taken from the file");
        // Only a "newer" box closed from its title bar lets a newer file's settings in.
        const bool apply =
            !IsDeviceNewer(load.file.version) || newerAnswer == BoxAnswer::ClosedFromTitleBar;
        const ControllerSettings expected = apply ? load.file.Applied(Before()) : Before();
        if (!(engine.settings() == expected)) Fail("the settings are not what the file says");
    }
    if (engine.online() || port.isOpen()) Fail("the link is not offline after an open");
    if (!engine.screen().upDownMenu.visible || engine.screen().upDownMenu.cancelVisible) {
        Fail("the up/download menu is not offered without Cancel");
    }
    const auto broken = invariants::Check(engine, port, timers);
    if (!broken.empty()) Fail(invariants::Join(broken));
}

}  // namespace
}  // namespace rkx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rkx;
    const std::span<const std::uint8_t> bytes(data, size);
    fuzz::CheckParser(bytes);
    fuzz::WriteScratch(data, size);
    fuzz::CheckOpenCommand(bytes, BoxAnswer::Ok);
    fuzz::CheckOpenCommand(bytes, BoxAnswer::ClosedFromTitleBar);
    return 0;
}
