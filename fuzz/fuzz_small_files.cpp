// Arbitrary bytes as com.ini, sc.ini and Language.ini. Every reader falls back instead of
// failing, stays within its record sizes, and what a writer writes reads back the same.
//
// Input: byte 0 holds two command-line switch digits for the port fallback; the rest is the
// file content, used for all three files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "settings/small_files.h"

namespace rkx::fuzz {
namespace {

// Aborts rather than returning, so the fuzzer keeps the input as a crash, and the message names
// which property broke.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "small files: %s\n", what.c_str());
    std::abort();
}

const std::filesystem::path& Folder() {
    return ScratchDir();
}

// Truncates on every call, so nothing from an earlier, longer input stays in the file. Returns the
// full path for the reader under test. The write itself is not checked.
std::filesystem::path Write(std::string_view name, std::span<const std::uint8_t> bytes) {
    const auto path = Folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Record 1 must appear exactly when the file holds at least one record, and completeness exactly
// when it holds two, so a file one byte short of either size must be judged short.
void CheckComIni(std::span<const std::uint8_t> bytes, const std::vector<std::string>& args) {
    const ComIniRead read = ReadComIni(Write(com_ini::kFileName, bytes));
    if (read.portName.has_value() != (bytes.size() >= com_ini::kRecordSize)) {
        Fail("record 1 read from a file of " + std::to_string(bytes.size()) + " bytes");
    }
    if (read.complete != (bytes.size() >= 2 * com_ini::kRecordSize)) Fail("record 2 misjudged");
    if (read.portName && read.portName->size() > com_ini::kMaxText) Fail("port name over 20");

    // A complete file must win over the switches. The edit field must mirror the file's name,
    // including its absence. Without a name from the file, some fallback must still supply one.
    const PortSetting setting = ResolvePortSetting(read, args);
    if (read.ok() && setting.comPortName != *read.portName) Fail("a complete file was overridden");
    if (setting.editText != read.portName) Fail("the edit field does not show the file's name");
    if (!read.portName && setting.comPortName.empty()) Fail("no port name at all");

    // Round trip: the name read back from a freshly written file must be the same and complete.
    if (read.portName) {
        const auto copy = Folder() / "copy.ini";
        if (!WriteComIni(copy, *read.portName)) Fail("com.ini could not be written");
        const ComIniRead back = ReadComIni(copy);
        if (!back.ok() || back.portName != read.portName) Fail("com.ini does not read back");
    }
}

// The density must be in range whatever the bytes are, and 96 whenever it did not come from the
// file.
void CheckScIni(std::span<const std::uint8_t> bytes) {
    const ScIniRead read = ReadScIni(Write(sc_ini::kFileName, bytes));
    if (read.ppi < sc_ini::kMinPpi || read.ppi > sc_ini::kMaxPpi) Fail("density out of range");
    if (!read.fromFile && read.ppi != sc_ini::kDefaultPpi) Fail("fallback is not 96");
    if (read.fromFile) {
        // A density from the file must be the little-endian word of the first two bytes; for
        // example, bytes 0x60 0x00 must give 96.
        if (bytes.size() < sc_ini::kSize || (bytes[0] | (bytes[1] << 8)) != read.ppi) {
            Fail("density not the file's");
        }
        const auto copy = Folder() / "copy-sc.ini";
        if (!WriteScIni(copy, read.ppi)) Fail("sc.ini could not be written");
        const ScIniRead back = ReadScIni(copy);
        if (!back.fromFile || back.ppi != read.ppi) Fail("sc.ini does not read back");
    }
}

// A code exists exactly when the file has four bytes. Any outcome other than the Dutch code,
// including no code at all, must choose the English help.
void CheckLanguageIni(std::span<const std::uint8_t> bytes) {
    const auto path = Write(language_ini::kFileName, bytes);
    const auto code = ReadLanguageCode(path);
    if (code.has_value() != (bytes.size() >= 4)) Fail("language code misjudged");
    const HelpFileChoice choice = ChooseHelpFile(path);
    if (choice.languageFound != code.has_value()) Fail("help choice disagrees with the reader");
    const bool dutch = code && *code == language_ini::kDutch;
    if (choice.fileName != (dutch ? language_ini::kHelpDutch : language_ini::kHelpEnglish)) {
        Fail("wrong help document");
    }
}

}  // namespace
}  // namespace rkx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rkx;
    // Byte 0 is needed for the switches, so an empty input has nothing to test.
    if (size == 0) return 0;
    std::vector<std::string> args;
    // Two switches "-0".."-15": "-1".."-9" are the port fallbacks, the rest must be ignored.
    args.push_back("-" + std::to_string(data[0] & 0x0F));
    // The high nibble gives the second switch; for example, byte 0x3A yields "-10" and then "-3".
    args.push_back("-" + std::to_string(data[0] >> 4));
    // The remainder may be empty; the same bytes feed all three checks.
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    fuzz::CheckComIni(bytes, args);
    fuzz::CheckScIni(bytes);
    fuzz::CheckLanguageIni(bytes);
    return 0;
}
