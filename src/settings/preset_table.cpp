/*
 * Reads a delimited text file into a rectangular table of string cells and applies one row of it
 * to the three CAN signals of the settings. Reading splits the text into lines, guesses the
 * delimiter from the first two lines, splits each line into fields and pads rows to the widest; a
 * table narrower than 39 columns is refused. PresetNames lists column 1 from row 1 on, and
 * ApplyPreset maps list entry i back to row i + 1, parsing twelve cells per signal.
 */
#include "settings/preset_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "settings/atomic_file.h"
#include "settings/field_ranges.h"
#include "settings/utf8_path.h"

namespace rkx {

// ---- PresetTable --------------------------------------------------------------------------

PresetTable::PresetTable(std::vector<std::vector<std::string>> rows, char delimiter)
    : rows_(std::move(rows)), delimiter_(delimiter) {
    for (const auto& row : rows_) columns_ = std::max(columns_, static_cast<int>(row.size()));
    // Shorter rows are padded with empty cells so every row has exactly columns_ cells and Cell
    // can index directly after its range check.
    for (auto& row : rows_) row.resize(static_cast<std::size_t>(columns_));
}

const std::string& PresetTable::Cell(int column, int row) const {
    static const std::string kEmpty;
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return kEmpty;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool PresetTable::SetCell(int column, int row, std::string text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return false;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    return true;
}

// ---- Reader -------------------------------------------------------------------------------

std::vector<std::string> SplitTableLines(std::string_view text) {
    // Drops the three-byte UTF-8 byte-order mark so it does not end up in the first cell.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is consumed as one break, so "a\r\nb" gives two lines, while "a\n\nb" keeps an
            // empty middle line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Only text after the last break adds a line, so "a\nb\n" gives two lines, not three.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

char DetectDelimiter(std::string_view line0, std::string_view line1) {
    const auto& candidates = preset::kDelimiterCandidates;
    std::array<long, candidates.size()> in0{};
    std::array<long, candidates.size()> in1{};
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        in0[k] = std::count(line0.begin(), line0.end(), candidates[k]);
        in1[k] = std::count(line1.begin(), line1.end(), candidates[k]);
    }
    int best = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        // A candidate counts only if both lines hold it equally often; "a;b;c" over "1;2;3" picks
        // ';' with two each. Strict > keeps the earlier candidate on a tie.
        if (in0[k] == in1[k] && in0[k] > 0 && (best < 0 || in0[k] > in0[best])) {
            best = static_cast<int>(k);
        }
    }
    // Fallback when no candidate is balanced: "a,b;c" over "d,e,f" has ',' 1 against 2 and ';' 1
    // against 0, so ',' wins with two.
    if (best < 0) {
        long bestCount = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const long n = std::max(in0[k], in1[k]);
            if (n > bestCount) {
                bestCount = n;
                best = static_cast<int>(k);
            }
        }
    }
    return best < 0 ? ',' : candidates[static_cast<std::size_t>(best)];
}

std::vector<std::string> SplitTableFields(std::string_view line, char delimiter) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        std::string field;
        // An opening quote switches to quoted mode, where delimiters are kept as text; a missing
        // closing quote runs the field to the end of the line.
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                    } else {
                        ++i;  // closing quote
                        break;
                    }
                } else {
                    field.push_back(line[i++]);
                }
            }
        }
        while (i < n && line[i] != delimiter) field.push_back(line[i++]);
        std::string cell;
        for (char c : field) {
            if (c == '\v') {
                cell.append(preset::kCellLineBreak);
            } else {
                cell.push_back(c);
            }
        }
        fields.push_back(std::move(cell));
        // A delimiter always starts another field, so "a,b," gives three fields, the last empty,
        // and an empty line gives one empty field.
        if (i < n && line[i] == delimiter) {
            ++i;
            continue;
        }
        break;
    }
    return fields;
}

PresetTableLoad ParsePresetTable(std::string_view text) {
    PresetTableLoad load;
    // The error text is set up front and cleared only on success, so both early returns carry it.
    load.error = preset::kReadError;
    const auto lines = SplitTableLines(text);
    if (text.empty() || lines.empty()) {
        load.detail = "empty file";
        return load;
    }
    // A one-line file compares its line with an empty one, so only the fallback count can pick the
    // delimiter.
    const char delimiter = DetectDelimiter(lines[0], lines.size() > 1 ? lines[1] : "");
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back(SplitTableFields(line, delimiter));
    PresetTable table(std::move(rows), delimiter);
    if (table.ColumnCount() < preset::kMinColumns) {
        load.detail = "table has " + std::to_string(table.ColumnCount()) + " columns, needs " +
                      std::to_string(preset::kMinColumns);
        return load;
    }
    load.ok = true;
    load.error.clear();
    load.table = std::move(table);
    return load;
}

PresetTableLoad LoadPresetTable(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file);
    if (!bytes) {
        PresetTableLoad load;
        load.error = preset::kReadError;
        load.detail = "cannot open '" + Utf8Of(file) + "'";
        return load;
    }
    return ParsePresetTable(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// ---- Integers -----------------------------------------------------------------------------

std::optional<int> ParsePlatformInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it fails: "$", "-" and "0x" all give nullopt.
    if (i >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    // The bound allows 2147483648 only with a minus sign, so "-2147483648" parses and "2147483648"
    // fails; hexadecimal allows up to 0xFFFFFFFF before wrapping.
    const std::uint64_t limit =
        hex ? 0xFFFFFFFFull
            : static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) +
                  (negative ? 1 : 0);
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            // Any other character, including a trailing space, rejects the whole text.
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so value stays within 32 bits before the next multiply and
        // cannot overflow 64 bits.
        if (value > limit) return std::nullopt;
    }
    if (hex) {
        // Wraps into 32 bits as the platform does ($FFFFFFFF is -1).
        const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        // $FFFFFFFF wraps to -1 and $80000000 to -2147483648.
        return negative ? static_cast<int>(-static_cast<std::int64_t>(wrapped)) : wrapped;
    }
    return negative ? static_cast<int>(-static_cast<std::int64_t>(value)) : static_cast<int>(value);
}

std::string InvalidIntegerMessage(std::string_view cellText) {
    return "'" + std::string(cellText) + "' is not a valid integer value";
}

// ---- Presets ------------------------------------------------------------------------------

std::vector<std::string> PresetNames(const PresetTable& table) {
    std::vector<std::string> names;
    // Starting at row 1 skips the heading row; a table with only a heading row gives no names.
    for (int r = 1; r < table.RowCount(); ++r) names.push_back(table.Cell(preset::kNameColumn, r));
    return names;
}

namespace {

// The integer cells of one signal, in the order ApplyPreset reads them.
struct IntegerCell {
    // Column offset from the signal's first column; offsets 1, 2, 3 and 7 are text cells read
    // separately in ApplyPreset.
    int offset;
    int CanSignalSettings::*member;
};
// Offsets 0 to 11 make twelve cells per signal; with first columns 3, 15 and 27 the last signal
// ends at column 38, which is why 39 columns are the minimum.
constexpr std::array<IntegerCell, 8> kIntegerCells = {{
    {0, &CanSignalSettings::Id},
    {4, &CanSignalSettings::Startbit},
    {5, &CanSignalSettings::Length},
    {6, &CanSignalSettings::Factor},
    {8, &CanSignalSettings::Mode_Startbit},
    {9, &CanSignalSettings::Mode_Length},
    {10, &CanSignalSettings::Mode_Num},
    {11, &CanSignalSettings::Free},
}};

}  // namespace

PresetApply ApplyPreset(ControllerSettings& settings, const PresetTable& table, int selectedIndex) {
    PresetApply result;
    if (selectedIndex < 0) {
        result.error = preset::kDoNotEdit;
        return result;
    }
    const int row = selectedIndex + 1;
    // The signals are built in this array from the current values and copied back only after all
    // three parse, so a bad cell leaves `settings` untouched.
    std::array<CanSignalSettings, 3> signals{};
    for (std::size_t k = 0; k < kCanSignals.size(); ++k) {
        CanSignalSettings& signal = signals[k];
        signal = settings.*kCanSignals[k].member;
        const int c = preset::kSignalFirstColumn[k];
        auto cell = [&](int offset) -> const std::string& { return table.Cell(c + offset, row); };
        // The text cells compare exactly and case-sensitively: any text other than "signed" gives
        // 0, and any other than "Motorola" gives 1.
        signal.flag_Type = cell(1) == "signed" ? 1 : 0;
        signal.flag_Format = cell(2) == "Motorola" ? 0 : 1;
        signal.flag_Mode = cell(3) == "Signal" ? 0 : 1;
        signal.flag_Mode_Format = cell(7) == "Motorola" ? 0 : 1;
        for (const auto& ic : kIntegerCells) {
            const auto value = ParsePlatformInteger(cell(ic.offset));
            if (!value) {
                result.error = InvalidIntegerMessage(cell(ic.offset));
                return result;  // nothing has been changed
            }
            // Each parsed value goes through ClampCanField for its member before it is stored.
            signal.*ic.member = ClampCanField(ic.member, *value);
        }
    }
    for (std::size_t k = 0; k < kCanSignals.size(); ++k) {
        settings.*kCanSignals[k].member = signals[k];
    }
    result.ok = true;
    return result;
}

}  // namespace rkx
