// The CAN preset table "Can_preset_RKX.mmu": the delimited-text reader of the
// grid platform, the platform's integer parser, the preset names and ApplyPreset.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/controller_settings.h"

namespace rkx {

namespace preset {
inline constexpr std::string_view kFileName = "Can_preset_RKX.mmu";
inline constexpr std::string_view kReadError = "Error on reading file Can_preset_RKX.mmu";
// Warning when the preset list has no selected entry (the user typed into it).
inline constexpr std::string_view kDoNotEdit = "Do not edit\r\nuse pulldown menu !!!";
inline constexpr int kMinColumns = 39;
// Delimiter candidates in order of preference.
inline constexpr std::array<char, 10> kDelimiterCandidates = {',', ';', '#', '\t', '|',
                                                              '@', '*', '-', '+',  '&'};
// What a vertical tab inside a field becomes.
inline constexpr std::string_view kCellLineBreak = "\n";
// First column of the RpmCan, InjCan and PumpCan fields.
inline constexpr std::array<int, 3> kSignalFirstColumn = {3, 15, 27};
inline constexpr int kNameColumn = 1;
// Grid column width in pixels: 30, 200, 100, then 50 for columns 3-38; -1 (platform
// default) for any other column.
constexpr int ColumnWidth(int column) {
    if (column == 0) return 30;
    if (column == 1) return 200;
    if (column == 2) return 100;
    if (column >= 3 && column <= 38) return 50;
    return -1;
}
// Preset window.
inline constexpr std::string_view kWindowCaption = "Form9";
}  // namespace preset

// The table as the grid holds it: cell (c, r) is field c of line r, both from 0. Row 0 holds
// headings; rows 1..RowCount()-1 are the presets. Cells beyond a short line are empty.
// The grid of the preset window edits cells in place (SetCell).
class PresetTable {
  public:
    PresetTable() = default;
    // `rows` may be ragged; the table is as wide as its longest row.
    explicit PresetTable(std::vector<std::vector<std::string>> rows, char delimiter = ',');

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return columns_; }
    char Delimiter() const { return delimiter_; }

    // Empty text for a cell outside the table.
    const std::string& Cell(int column, int row) const;
    // False (and no change) for a cell outside the table.
    bool SetCell(int column, int row, std::string text);

  private:
    std::vector<std::vector<std::string>> rows_;  // each exactly columns_ cells
    int columns_ = 0;
    char delimiter_ = ',';
};

// ---- Reader pieces (exposed for tests) -----------------------------------------------------

// Lines as the platform's string list splits them: CR LF, LF or CR end a line; a line break
// at the very end starts no further line. A UTF-8 byte-order mark at the start is dropped.
std::vector<std::string> SplitTableLines(std::string_view text);

// The delimiter from the first two lines (`line1` empty when the file has one line): among
// the candidates that occur equally often, and at least once, in both lines the most
// frequent (the earlier candidate on a tie); if there is none, the candidate that occurs
// most often in either line (the earlier on a tie); ',' if no candidate occurs at all.
// Characters are counted as they stand, quotes not taken into account.
char DetectDelimiter(std::string_view line0, std::string_view line1);

// Fields of one line. A field that starts with a double quote runs to the matching closing
// quote, "" inside it standing for one "; text after the closing quote up to the next
// delimiter is appended as it stands. A vertical tab in a field becomes kCellLineBreak.
std::vector<std::string> SplitTableFields(std::string_view line, char delimiter);

struct PresetTableLoad {
    bool ok = false;
    std::string error;   // preset::kReadError when !ok
    std::string detail;  // why, for logs and tests
    PresetTable table;   // valid when ok

    explicit operator bool() const { return ok; }
};

// An empty text, or a table of fewer than 39 columns, fails.
PresetTableLoad ParsePresetTable(std::string_view text);
// Missing or unreadable file fails too.
PresetTableLoad LoadPresetTable(const std::filesystem::path& file);

// ---- Integers and presets ---------------------------------------------------------------------

// The platform's integer parser: optional leading spaces, an optional sign, then decimal
// digits, or hexadecimal digits after "$" or "0x"/"0X"; nothing may follow. Decimal values
// must fit a signed 32-bit integer; hexadecimal values up to FFFFFFFF wrap into it.
std::optional<int> ParsePlatformInteger(std::string_view text);

// "'<text>' is not a valid integer value".
std::string InvalidIntegerMessage(std::string_view cellText);

// The list entries: cell (1, r) for r = 1 .. RowCount()-1. Entry i is row i + 1.
std::vector<std::string> PresetNames(const PresetTable& table);

struct PresetApply {
    bool ok = false;
    std::string error;  // the message to show when !ok

    explicit operator bool() const { return ok; }
};

// Copies row selectedIndex + 1 into the three CAN signals, twelve cells per signal,
// numeric values clamped as the editor clamps them. The whole row is checked first: a cell
// that should hold an integer but does not gives InvalidIntegerMessage(cell) and changes
// nothing. A row beyond the table reads as empty cells (so it fails the same way); a
// negative index (no selected entry) gives preset::kDoNotEdit and changes nothing.
// CAN_Msg_preset_values is not touched: the list selection is the caller's.
PresetApply ApplyPreset(ControllerSettings& settings, const PresetTable& table, int selectedIndex);

}  // namespace rkx
