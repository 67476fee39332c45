/*
 * Reads and writes three small binary files: com.ini with two length-prefixed text records for the
 * serial port, sc.ini with a 16-bit ppi value, and Language.ini with a 32-bit code that picks the
 * help file. Reads that fall short leave their result structs at defaults, and writes go through
 * WriteFileAtomically. ResolvePortSetting combines the com.ini read with command-line switches -1
 * to -9 and a port naming lookup.
 */
#include "settings/small_files.h"

#include <algorithm>

#include "settings/atomic_file.h"

namespace rkx {

// ---- com.ini ------------------------------------------------------------------------------

PortRecord EncodePortRecord(std::string_view text) {
    PortRecord record{};
    const std::size_t n = std::min(text.size(), com_ini::kMaxText);
    // The first byte holds the length, capped at kMaxText; the text follows, and the rest of the
    // record stays zero.
    record[0] = static_cast<std::uint8_t>(n);
    std::copy_n(text.begin(), n, record.begin() + 1);
    return record;
}

std::string DecodePortRecord(std::span<const std::uint8_t, com_ini::kRecordSize> record) {
    // The stored length is capped again so a damaged length byte cannot read past the record.
    const std::size_t n = std::min<std::size_t>(record[0], com_ini::kMaxText);
    return std::string(record.begin() + 1, record.begin() + 1 + static_cast<std::ptrdiff_t>(n));
}

ComIniRead ReadComIni(const std::filesystem::path& file) {
    ComIniRead read;
    const auto bytes = ReadFileBytes(file, 2 * com_ini::kRecordSize);
    // Less than one record leaves the default, unread result.
    if (!bytes || bytes->size() < com_ini::kRecordSize) return read;
    read.portName = DecodePortRecord(
        std::span<const std::uint8_t, com_ini::kRecordSize>(bytes->data(), com_ini::kRecordSize));
    // One whole record gives a port name, but the file counts as complete only with both records.
    read.complete = bytes->size() >= 2 * com_ini::kRecordSize;
    return read;
}

bool WriteComIni(const std::filesystem::path& file, std::string_view portName) {
    const PortRecord first = EncodePortRecord(portName);
    const PortRecord second = EncodePortRecord(com_ini::kSecondRecord);
    std::array<std::uint8_t, 2 * com_ini::kRecordSize> bytes{};
    std::copy(first.begin(), first.end(), bytes.begin());
    std::copy(second.begin(), second.end(), bytes.begin() + com_ini::kRecordSize);
    return WriteFileAtomically(file, bytes);
}

int PortSwitchOf(std::span<const std::string> arguments) {
    int highest = 0;
    // Only the first two arguments count, and the highest digit wins: "-3 -5" gives 5; anything
    // else gives 0.
    for (std::size_t a = 0; a < 2 && a < arguments.size(); ++a) {
        const std::string& text = arguments[a];
        if (text.size() == 2 && text[0] == '-' && text[1] >= '1' && text[1] <= '9') {
            highest = std::max(highest, text[1] - '0');
        }
    }
    return highest;
}

std::string PortNaming::forSwitch(int digit) const {
    const auto entry = static_cast<std::size_t>(digit);
    // Digits past the list fall back to a COM name: with two switch ports, 3 gives "COM3".
    if (digit >= 1 && entry <= switchPorts.size()) return switchPorts[entry - 1];
    return "COM" + std::to_string(digit);
}

PortSetting ResolvePortSetting(const ComIniRead& file, std::span<const std::string> arguments,
                               const PortNaming& naming) {
    PortSetting setting;
    if (file.portName) setting.editText = *file.portName;
    // A switch counts only when the file could not be read whole.
    const int digit = file.ok() ? 0 : PortSwitchOf(arguments);
    if (digit == 0 && file.portName) {
        setting.comPortName = *file.portName;
        return setting;
    }
    // When a lookup function is set, its result replaces `naming` entirely.
    const PortNaming named = naming.lookUp ? naming.lookUp() : naming;
    setting.comPortName = digit != 0 ? named.forSwitch(digit) : named.defaultPort;
    return setting;
}

// ---- sc.ini -------------------------------------------------------------------------------

std::array<std::uint8_t, sc_ini::kSize> EncodeScIni(int ppi) {
    // Low byte first in two bytes, then two zero bytes.
    const auto v = static_cast<std::uint16_t>(ppi);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8), 0, 0};
}

ScIniRead ReadScIni(const std::filesystem::path& file) {
    ScIniRead read;
    const auto bytes = ReadFileBytes(file, sc_ini::kSize);
    if (!bytes || bytes->size() < sc_ini::kSize) return read;
    const int ppi = (*bytes)[0] | ((*bytes)[1] << 8);
    // A value outside kMinPpi..kMaxPpi is treated like a missing file.
    if (ppi < sc_ini::kMinPpi || ppi > sc_ini::kMaxPpi) return read;
    read.ppi = ppi;
    read.fromFile = true;
    return read;
}

bool WriteScIni(const std::filesystem::path& file, int ppi) {
    return WriteFileAtomically(file, EncodeScIni(ppi));
}

// ---- Language.ini -------------------------------------------------------------------------

std::optional<std::int32_t> ReadLanguageCode(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file, 4);
    if (!bytes || bytes->size() < 4) return std::nullopt;
    // Four bytes, low byte first, read as a signed 32-bit code.
    const std::uint32_t v = static_cast<std::uint32_t>((*bytes)[0]) |
                            (static_cast<std::uint32_t>((*bytes)[1]) << 8) |
                            (static_cast<std::uint32_t>((*bytes)[2]) << 16) |
                            (static_cast<std::uint32_t>((*bytes)[3]) << 24);
    return static_cast<std::int32_t>(v);
}

std::string_view HelpFileForLanguage(std::int32_t code) {
    // Only the Dutch code selects the Dutch help file; every other code gives English.
    return code == language_ini::kDutch ? language_ini::kHelpDutch : language_ini::kHelpEnglish;
}

HelpFileChoice ChooseHelpFile(const std::filesystem::path& languageIni) {
    const auto code = ReadLanguageCode(languageIni);
    // The second field tells whether the code came from the file.
    if (!code) return {std::string(language_ini::kHelpEnglish), false};
    return {std::string(HelpFileForLanguage(*code)), true};
}

std::string HelpFileMissingMessage(std::string_view helpFileName) {
    return "Can't find:  " + std::string(helpFileName);
}

}  // namespace rkx
