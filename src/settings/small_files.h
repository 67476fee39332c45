// The tool's own small binary files in its data folder: com.ini (port name), sc.ini (pixel
// density), Language.ini (help language). Writes go through WriteFileAtomically, so a
// failed write keeps the old file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rkx {

// ---- com.ini ------------------------------------------------------------------------------

namespace com_ini {
inline constexpr std::string_view kFileName = "com.ini";
inline constexpr std::size_t kRecordSize = 21;  // length byte + 20 characters
inline constexpr std::size_t kMaxText = 20;
inline constexpr std::string_view kSecondRecord = "Fast";
inline constexpr std::string_view kDefaultPort = "COM1";
inline constexpr std::string_view kWriteError = "Write Error File: com.ini";
}  // namespace com_ini

using PortRecord = std::array<std::uint8_t, com_ini::kRecordSize>;

// Length byte n (text cut to 20 characters), the n characters, then zero bytes.
PortRecord EncodePortRecord(std::string_view text);
// The text of a record; a length byte above 20 reads as 20.
std::string DecodePortRecord(std::span<const std::uint8_t, com_ini::kRecordSize> record);

struct ComIniRead {
    std::optional<std::string> portName;  // record 1, when it could be read
    bool complete = false;                // record 2 could be read as well

    // The reader fails unless both records are there (record 2 is read and ignored).
    bool ok() const { return portName.has_value() && complete; }
};
ComIniRead ReadComIni(const std::filesystem::path& file);

// Two records: the name cut to 20 characters, then "Fast". False: the caller shows
// com_ini::kWriteError.
bool WriteComIni(const std::filesystem::path& file, std::string_view portName);

// The highest of the switches "-1".."-9" among arguments 1 and 2 (without the program's
// name), 0 for none.
int PortSwitchOf(std::span<const std::string> arguments);

// What the port is called without com.ini, and what each switch names. Windows has "COM1"
// and "-5" is "COM5"; a system whose ports have other names puts its own in.
struct PortNaming {
    std::string defaultPort = std::string(com_ini::kDefaultPort);
    // Entry n-1 is the port "-n" names; a switch past the end names "COMn".
    std::vector<std::string> switchPorts;
    // When set, the naming to use in place of the two above, asked for only when com.ini
    // names no port: reading the system's port list holds up the start by tens of
    // milliseconds, which a start with its port named need not wait for.
    std::function<PortNaming()> lookUp;

    std::string forSwitch(int digit) const;
};

// LoadPortSetting without its display: the port name starts as the default ("COM1"), takes
// the file's record 1 when it was read (also when record 2 is missing or the file holds
// meaningless bytes after it), and, when the read failed (record 1 or 2 missing), a
// command-line switch "-1".."-9" found in argument 1 or 2 overrides it, the highest digit
// winning. `editText` is what Edit_commport and the port button show: the file's name, or
// nothing (the controls keep their design texts).
struct PortSetting {
    std::string comPortName;
    std::optional<std::string> editText;
};
// `arguments` are the command-line arguments without the program name.
PortSetting ResolvePortSetting(const ComIniRead& file, std::span<const std::string> arguments,
                               const PortNaming& naming = {});

// ---- sc.ini -------------------------------------------------------------------------------

namespace sc_ini {
inline constexpr std::string_view kFileName = "sc.ini";
inline constexpr std::size_t kSize = 4;
inline constexpr int kDefaultPpi = 96;
inline constexpr int kMinPpi = 96;
inline constexpr int kMaxPpi = 250;
inline constexpr std::string_view kWriteError = "Write Error File: sc.ini";
}  // namespace sc_ini

// Density (unsigned 16-bit, low byte first) and two zero bytes.
std::array<std::uint8_t, sc_ini::kSize> EncodeScIni(int ppi);

struct ScIniRead {
    int ppi = sc_ini::kDefaultPpi;  // the density to use: the file's, or 96
    bool fromFile = false;          // false: missing, shorter than 4 bytes, or out of range
};
ScIniRead ReadScIni(const std::filesystem::path& file);

// False: the caller shows sc_ini::kWriteError and keeps the density it had.
bool WriteScIni(const std::filesystem::path& file, int ppi);

// ---- Language.ini and the help file ---------------------------------------------------------

namespace language_ini {
inline constexpr std::string_view kFileName = "Language.ini";
inline constexpr std::int32_t kEnglish = 1;
inline constexpr std::int32_t kDutch = 3;
inline constexpr std::string_view kCantFind = "Can't find: Language.ini";
inline constexpr std::string_view kHelpEnglish = "Quick-start Velmor R-KX (ENG).pdf";
inline constexpr std::string_view kHelpDutch = "Quick-start Velmor R-KX (NL).pdf";
}  // namespace language_ini

// The language code (signed 32-bit, low byte first, first four bytes); nullopt when the
// file is missing, shorter than 4 bytes or unreadable.
std::optional<std::int32_t> ReadLanguageCode(const std::filesystem::path& file);

// The help document for a language code: 3 Dutch, anything else English.
std::string_view HelpFileForLanguage(std::int32_t code);

struct HelpFileChoice {
    std::string fileName;       // the help document to open
    bool languageFound = true;  // false: show language_ini::kCantFind first (English chosen)
};
// ChooseHelpFile: reads `languageIni` afresh.
HelpFileChoice ChooseHelpFile(const std::filesystem::path& languageIni);

// "Can't find:  " (two spaces) followed by the document's name, for a missing document.
std::string HelpFileMissingMessage(std::string_view helpFileName);

}  // namespace rkx
