#include "settings/preset_table.h"

#include <gtest/gtest.h>

#include "settings/temp_dir.h"

namespace rkx {
namespace {

using test::TempDir;
using test::WriteText;

// Twelve cells of one signal.
std::vector<std::string> Signal(const std::string& id, const std::string& type,
                                const std::string& order, const std::string& mode,
                                const std::string& startbit, const std::string& length,
                                const std::string& factor, const std::string& modeOrder,
                                const std::string& modeStart, const std::string& modeLength,
                                const std::string& modeNum, const std::string& freeByte) {
    return {id,     type,      order,     mode,       startbit, length,
            factor, modeOrder, modeStart, modeLength, modeNum,  freeByte};
}

std::vector<std::string> Row(const std::string& name, std::vector<std::string> rpm,
                             std::vector<std::string> inj, std::vector<std::string> pump) {
    std::vector<std::string> row = {"x", name, "note"};
    row.insert(row.end(), rpm.begin(), rpm.end());
    row.insert(row.end(), inj.begin(), inj.end());
    row.insert(row.end(), pump.begin(), pump.end());
    return row;
}

std::vector<std::string> HeaderRow() {
    std::vector<std::string> h = {"Nr", "Name", "Remark"};
    for (int i = 3; i < 39; ++i) h.push_back("c" + std::to_string(i));
    return h;
}

std::vector<std::string> PresetRow(int n) {
    const std::string k = std::to_string(n);
    return Row("Preset " + k,
               Signal(std::to_string(100 + n), "signed", "Motorola", "Signal", "8", "16", "1",
                      "Motorola", "0", "1", "0", "0"),
               Signal(std::to_string(200 + n), "unsigned", "Intel", "M=", "16", "12", "10", "Intel",
                      "56", "8", k, "0"),
               Signal(std::to_string(300 + n), "Signed", "motorola", "signal", "0", "1", "1",
                      "Motorola", "4", "4", "3", k));
}

std::string Join(const std::vector<std::vector<std::string>>& rows, char delimiter,
                 const std::string& lineBreak = "\r\n") {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) text.push_back(delimiter);
            text += row[i];
        }
        text += lineBreak;
    }
    return text;
}

std::vector<std::vector<std::string>> FiveLines() {
    return {HeaderRow(), PresetRow(1), PresetRow(2), PresetRow(3), PresetRow(4)};
}

// ---- Reader -------------------------------------------------------------------------------

TEST(SettingsPresetTable, SemicolonTableReadsLikeCommaTable) {
    const auto comma = ParsePresetTable(Join(FiveLines(), ','));
    const auto semicolon = ParsePresetTable(Join(FiveLines(), ';'));
    ASSERT_TRUE(comma) << comma.detail;
    ASSERT_TRUE(semicolon) << semicolon.detail;
    EXPECT_EQ(comma.table.Delimiter(), ',');
    EXPECT_EQ(semicolon.table.Delimiter(), ';');
    ASSERT_EQ(comma.table.RowCount(), 5);
    ASSERT_EQ(comma.table.ColumnCount(), 39);
    ASSERT_EQ(semicolon.table.RowCount(), 5);
    ASSERT_EQ(semicolon.table.ColumnCount(), 39);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 39; ++c) {
            EXPECT_EQ(comma.table.Cell(c, r), semicolon.table.Cell(c, r)) << c << "," << r;
        }
    }
}

TEST(SettingsPresetTable, FiveLinesGiveFourPresetsAndEntryIMapsToLineIPlusOne) {
    const auto load = ParsePresetTable(Join(FiveLines(), ','));
    ASSERT_TRUE(load);
    EXPECT_EQ(PresetNames(load.table),
              (std::vector<std::string>{"Preset 1", "Preset 2", "Preset 3", "Preset 4"}));
    for (int index = 0; index < 4; ++index) {
        ControllerSettings s;
        ASSERT_TRUE(ApplyPreset(s, load.table, index));
        EXPECT_EQ(s.RpmCan.Id, 100 + index + 1);
        EXPECT_EQ(s.InjCan.Id, 200 + index + 1);
        EXPECT_EQ(s.PumpCan.Id, 300 + index + 1);
        EXPECT_EQ(s.InjCan.Mode_Num, index + 1);
        EXPECT_EQ(s.PumpCan.Free, index + 1);
    }
}

TEST(SettingsPresetTable, ApplyPresetFillsAll36Fields) {
    const auto load = ParsePresetTable(Join(FiveLines(), ','));
    ASSERT_TRUE(load);
    ControllerSettings s;
    s.CAN_Msg_preset_values = 0;
    s.Pump_max = 42;
    ASSERT_TRUE(ApplyPreset(s, load.table, 1));  // row 2
    EXPECT_EQ(s.RpmCan, (CanSignalSettings{102, 1, 0, 0, 0, 8, 16, 1, 0, 0, 1, 0}));
    EXPECT_EQ(s.InjCan, (CanSignalSettings{202, 0, 1, 1, 2, 16, 12, 10, 1, 56, 8, 0}));
    // "Signed" is not "signed"; "motorola" is not "Motorola"; "signal" is not "Signal".
    EXPECT_EQ(s.PumpCan, (CanSignalSettings{302, 0, 1, 1, 3, 0, 1, 1, 0, 4, 4, 2}));
    EXPECT_EQ(s.CAN_Msg_preset_values, 0);  // the list selection is the caller's
    EXPECT_EQ(s.Pump_max, 42);
}

struct TextRuleCase {
    int offset;  // within the signal
    std::string cell;
    int CanSignalSettings::*field;
    int expected;
};

TEST(SettingsPresetTable, TextCellsCompareExactly) {
    const TextRuleCase cases[] = {
        TextRuleCase{1, "signed", &CanSignalSettings::flag_Type, 1},
        TextRuleCase{1, "unsigned", &CanSignalSettings::flag_Type, 0},
        TextRuleCase{1, "Signed", &CanSignalSettings::flag_Type, 0},
        TextRuleCase{1, "", &CanSignalSettings::flag_Type, 0},
        TextRuleCase{1, " signed", &CanSignalSettings::flag_Type, 0},
        TextRuleCase{2, "Motorola", &CanSignalSettings::flag_Format, 0},
        TextRuleCase{2, "motorola", &CanSignalSettings::flag_Format, 1},
        TextRuleCase{2, "MOTOROLA", &CanSignalSettings::flag_Format, 1},
        TextRuleCase{2, "Intel", &CanSignalSettings::flag_Format, 1},
        TextRuleCase{2, "", &CanSignalSettings::flag_Format, 1},
        TextRuleCase{3, "Signal", &CanSignalSettings::flag_Mode, 0},
        TextRuleCase{3, "signal", &CanSignalSettings::flag_Mode, 1},
        TextRuleCase{3, "M=", &CanSignalSettings::flag_Mode, 1},
        TextRuleCase{3, "", &CanSignalSettings::flag_Mode, 1},
        TextRuleCase{7, "Motorola", &CanSignalSettings::flag_Mode_Format, 0},
        TextRuleCase{7, "Intel", &CanSignalSettings::flag_Mode_Format, 1},
        TextRuleCase{7, "Motorola ", &CanSignalSettings::flag_Mode_Format, 1}};
    for (const auto& c : cases) {
        auto rows = FiveLines();
        rows[1][static_cast<std::size_t>(3 + c.offset)] = c.cell;
        const auto load = ParsePresetTable(Join(rows, ','));
        ASSERT_TRUE(load);
        ControllerSettings s;
        ASSERT_TRUE(ApplyPreset(s, load.table, 0));
        EXPECT_EQ(s.RpmCan.*c.field, c.expected) << "'" << c.cell << "'";
    }
}

TEST(SettingsPresetTable, IntegerCellsAreClampedLikeTheEditor) {
    auto rows = FiveLines();
    auto& r = rows[1];
    r[3 + 0] = "5000";  // Id
    r[3 + 4] = "-3";    // Startbit
    r[3 + 5] = "0";     // Length
    r[3 + 6] = "$1FF";  // Factor 511
    r[3 + 8] = "0x40";  // Mode_Startbit 64
    r[3 + 9] = " +17";  // Mode_Length
    r[3 + 10] = "300";  // Mode_Num
    r[3 + 11] = "-1";   // Free
    r[15] = "0";        // InjCan Id
    const auto load = ParsePresetTable(Join(rows, ','));
    ASSERT_TRUE(load);
    ControllerSettings s;
    ASSERT_TRUE(ApplyPreset(s, load.table, 0));
    EXPECT_EQ(s.RpmCan.Id, 2047);
    EXPECT_EQ(s.RpmCan.Startbit, 0);
    EXPECT_EQ(s.RpmCan.Length, 1);
    EXPECT_EQ(s.RpmCan.Factor, 255);
    EXPECT_EQ(s.RpmCan.Mode_Startbit, 63);
    EXPECT_EQ(s.RpmCan.Mode_Length, 16);
    EXPECT_EQ(s.RpmCan.Mode_Num, 255);
    EXPECT_EQ(s.RpmCan.Free, 0);
    EXPECT_EQ(s.InjCan.Id, 1);
}

TEST(SettingsPresetTable, BadIntegerCellChangesNothing) {
    // Mend: the whole row is checked before anything is applied.
    const auto good = ParsePresetTable(Join(FiveLines(), ','));
    ASSERT_TRUE(good);
    ControllerSettings start;
    ASSERT_TRUE(ApplyPreset(start, good.table, 3));

    struct Case {
        int column;
        std::string text;
    };
    const Case cases[] = {{3, "abc"},       {7, "1.5"},      {15 + 11, ""},
                          {27 + 11, "12 "}, {27 + 10, "0x"}, {14, "$G"}};
    for (const auto& c : cases) {
        auto rows = FiveLines();
        rows[1][static_cast<std::size_t>(c.column)] = c.text;
        const auto load = ParsePresetTable(Join(rows, ','));
        ASSERT_TRUE(load);
        ControllerSettings s = start;
        const auto applied = ApplyPreset(s, load.table, 0);
        EXPECT_FALSE(applied) << c.column;
        EXPECT_EQ(applied.error, "'" + c.text + "' is not a valid integer value");
        EXPECT_EQ(s, start) << c.column;  // the earlier signals were not half-applied either
    }
}

TEST(SettingsPresetTable, FirstBadCellInApplicationOrderIsReported) {
    auto rows = FiveLines();
    rows[1][3 + 11] = "late";  // RpmCan Free
    rows[1][3 + 4] = "early";  // RpmCan Startbit
    rows[1][15] = "inj";       // InjCan Id
    const auto load = ParsePresetTable(Join(rows, ','));
    ControllerSettings s;
    EXPECT_EQ(ApplyPreset(s, load.table, 0).error, InvalidIntegerMessage("early"));
}

TEST(SettingsPresetTable, EditedCellIsUsedByTheNextApply) {
    auto load = ParsePresetTable(Join(FiveLines(), ','));
    ASSERT_TRUE(load);
    const auto names = PresetNames(load.table);
    EXPECT_TRUE(load.table.SetCell(3, 1, "1234"));
    EXPECT_TRUE(load.table.SetCell(1, 1, "Renamed"));
    EXPECT_FALSE(load.table.SetCell(39, 1, "x"));
    EXPECT_FALSE(load.table.SetCell(0, 5, "x"));
    ControllerSettings s;
    ASSERT_TRUE(ApplyPreset(s, load.table, 0));
    EXPECT_EQ(s.RpmCan.Id, 1234);
    EXPECT_EQ(names[0], "Preset 1");  // the list filled at start keeps its names
}

TEST(SettingsPresetTable, IndexWithoutRowOrNegative) {
    const auto load = ParsePresetTable(Join(FiveLines(), ','));
    ControllerSettings s;
    auto applied = ApplyPreset(s, load.table, 4);  // row 5 does not exist
    EXPECT_FALSE(applied);
    EXPECT_EQ(applied.error, "'' is not a valid integer value");
    applied = ApplyPreset(s, load.table, -1);
    EXPECT_FALSE(applied);
    EXPECT_EQ(applied.error, "Do not edit\r\nuse pulldown menu !!!");
    EXPECT_EQ(s, ControllerSettings{});
    EXPECT_FALSE(ApplyPreset(s, PresetTable{}, 0));
}

TEST(SettingsPresetTable, ThirtyEightFieldsIsAnError) {
    auto rows = FiveLines();
    for (auto& row : rows) row.pop_back();
    const auto load = ParsePresetTable(Join(rows, ','));
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error, "Error on reading file Can_preset_RKX.mmu");
    // One line of 39 fields is enough; the others are filled with empty cells.
    rows[3].push_back("extra");
    const auto wide = ParsePresetTable(Join(rows, ','));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide.table.ColumnCount(), 39);
    EXPECT_EQ(wide.table.Cell(38, 1), "");
    EXPECT_EQ(wide.table.Cell(38, 3), "extra");
}

TEST(SettingsPresetTable, EmptyOrMissingFileIsAnError) {
    EXPECT_FALSE(ParsePresetTable(""));
    EXPECT_EQ(ParsePresetTable("").error, preset::kReadError);
    EXPECT_FALSE(ParsePresetTable("\r\n"));
    TempDir dir;
    EXPECT_FALSE(LoadPresetTable(dir / "Can_preset_RKX.mmu"));
    WriteText(dir / "Can_preset_RKX.mmu", "");
    EXPECT_FALSE(LoadPresetTable(dir / "Can_preset_RKX.mmu"));
    WriteText(dir / "Can_preset_RKX.mmu", Join(FiveLines(), ';'));
    const auto load = LoadPresetTable(dir / std::string(preset::kFileName));
    ASSERT_TRUE(load);
    EXPECT_EQ(load.table.RowCount(), 5);
}

TEST(SettingsPresetTable, RowsAreLines) {
    EXPECT_EQ(SplitTableLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTableLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitTableLines("a\n\nb\n\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(SplitTableLines("\xEF\xBB\xBFx"), (std::vector<std::string>{"x"}));
    EXPECT_EQ(SplitTableLines(""), std::vector<std::string>{});

    auto rows = FiveLines();
    const auto lf = ParsePresetTable(Join(rows, ',', "\n"));
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf.table.RowCount(), 5);
    // An empty line in the middle is a row of empty cells.
    std::string text = Join({rows[0], rows[1]}, ',') + "\r\n" + Join({rows[2]}, ',');
    const auto gap = ParsePresetTable(text);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap.table.RowCount(), 4);
    EXPECT_EQ(PresetNames(gap.table), (std::vector<std::string>{"Preset 1", "", "Preset 2"}));
}

struct DelimiterCase {
    std::string line0;
    std::string line1;
    char expected;
};

TEST(SettingsPresetTable, DelimiterFromTheFirstTwoLines) {
    const DelimiterCase cases[] = {
        DelimiterCase{"a,b,c", "d,e,f", ','}, DelimiterCase{"a;b;c", "d;e;f", ';'},
        DelimiterCase{"a\tb", "c\td", '\t'},
        // Equal in both lines beats more frequent but unequal.
        DelimiterCase{"a;b;c,d", "f;g;h,i,j,k,l", ';'},
        // Among the equal ones the most frequent wins ...
        DelimiterCase{"a,b;c;d", "e,f;g;h", ';'},
        // ... and on a tie the earlier candidate.
        DelimiterCase{"a|b#c", "d#e|f", '#'}, DelimiterCase{"a&b+c", "d+e&f", '+'},
        DelimiterCase{"a-b@c", "d@e-f", '@'},
        // No candidate equal in both lines: the most frequent in either line.
        DelimiterCase{"a,b,c", "d;e", ','}, DelimiterCase{"a,b", "c;d;e;f", ';'},
        DelimiterCase{"a*b*c", "d|e|f|g", '|'}, DelimiterCase{"a*b*c*d", "e|f|g|h*", '|'},
        // Tie between the lines' maxima: the earlier candidate.
        DelimiterCase{"a-b-c", "d+e+f", '-'}, DelimiterCase{"a,b,c", "", ','},  // one-line file
        DelimiterCase{"abc", "def", ','},                                       // nothing at all
        // Zero in both lines does not count as "equal".
        DelimiterCase{"a;b;c", "d;e", ';'}};
    for (const auto& c : cases) {
        EXPECT_EQ(DetectDelimiter(c.line0, c.line1), c.expected)
            << "'" << c.line0 << "' / '" << c.line1 << "'";
    }
}

TEST(SettingsPresetTable, QuotedFields) {
    EXPECT_EQ(SplitTableFields(R"(a,"b,c",d)", ','), (std::vector<std::string>{"a", "b,c", "d"}));
    EXPECT_EQ(SplitTableFields(R"("say ""hi""",x)", ','),
              (std::vector<std::string>{"say \"hi\"", "x"}));
    EXPECT_EQ(SplitTableFields(R"("",x,)", ','), (std::vector<std::string>{"", "x", ""}));
    EXPECT_EQ(SplitTableFields(R"(a"b,c)", ','), (std::vector<std::string>{"a\"b", "c"}));
    EXPECT_EQ(SplitTableFields(R"("ab"c,d)", ','), (std::vector<std::string>{"abc", "d"}));
    EXPECT_EQ(SplitTableFields(R"("open,end)", ','), (std::vector<std::string>{"open,end"}));
    EXPECT_EQ(SplitTableFields("one\vtwo,\"x\vy\"", ','),
              (std::vector<std::string>{"one\ntwo", "x\ny"}));
    EXPECT_EQ(SplitTableFields("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitTableFields("a;b", ';'), (std::vector<std::string>{"a", "b"}));
}

TEST(SettingsPresetTable, QuotedNameInATable) {
    auto rows = FiveLines();
    rows[1][1] = "\"Brand, \"\"Model\"\"\vline 2\"";
    const auto load = ParsePresetTable(Join(rows, ','));
    ASSERT_TRUE(load);
    EXPECT_EQ(load.table.ColumnCount(), 39);
    EXPECT_EQ(PresetNames(load.table)[0], "Brand, \"Model\"\nline 2");
}

struct IntCase {
    std::string text;
    std::optional<int> value;
};

TEST(SettingsPresetTable, PlatformIntegerParser) {
    const IntCase cases[] = {IntCase{"0", 0},
                             IntCase{"123", 123},
                             IntCase{"  42", 42},
                             IntCase{"+7", 7},
                             IntCase{"-7", -7},
                             IntCase{"  -0", 0},
                             IntCase{"007", 7},
                             IntCase{"$1F", 31},
                             IntCase{"$ff", 255},
                             IntCase{"0x7FF", 2047},
                             IntCase{"0X10", 16},
                             IntCase{"-$10", -16},
                             IntCase{"-0x10", -16},
                             IntCase{"$FFFFFFFF", -1},
                             IntCase{"2147483647", 2147483647},
                             IntCase{"-2147483648", -2147483647 - 1},
                             IntCase{"2147483648", std::nullopt},
                             IntCase{"$100000000", std::nullopt},
                             IntCase{"", std::nullopt},
                             IntCase{" ", std::nullopt},
                             IntCase{"-", std::nullopt},
                             IntCase{"$", std::nullopt},
                             IntCase{"0x", std::nullopt},
                             IntCase{"12 ", std::nullopt},
                             IntCase{"1.5", std::nullopt},
                             IntCase{"abc", std::nullopt},
                             IntCase{"1e3", std::nullopt},
                             IntCase{"- 5", std::nullopt},
                             IntCase{"\t5", std::nullopt},
                             IntCase{"ff", std::nullopt},
                             IntCase{"+-1", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePlatformInteger(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(SettingsPresetTable, ColumnWidthsAndTexts) {
    EXPECT_EQ(preset::ColumnWidth(0), 30);
    EXPECT_EQ(preset::ColumnWidth(1), 200);
    EXPECT_EQ(preset::ColumnWidth(2), 100);
    for (int c = 3; c <= 38; ++c) EXPECT_EQ(preset::ColumnWidth(c), 50);
    EXPECT_EQ(preset::ColumnWidth(39), -1);
    EXPECT_EQ(InvalidIntegerMessage("x y"), "'x y' is not a valid integer value");
}

}  // namespace
}  // namespace rkx
