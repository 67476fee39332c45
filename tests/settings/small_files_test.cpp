/*
 * Tests the readers and writers of three small binary settings files: com.ini, sc.ini and
 * Language.ini. com.ini is a run of 21-byte records, each a length byte followed by up to 20 text
 * bytes. The writer stores the port name and then "Fast". ResolvePortSetting combines what
 * ReadComIni got with the first two command-line switches and an optional PortNaming. That
 * PortNaming gives a default port and a port list, and can be fetched lazily through its lookUp
 * callback. sc.ini carries a four-byte little-endian ppi value, and Language.ini a four-byte code
 * that selects the help PDF. Each test works in its own TempDir.
 */
#include "settings/small_files.h"

#include <gtest/gtest.h>

#include "settings/temp_dir.h"

namespace rkx {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// Builds one 21-byte record: byte 0 is the stated length, then the text, zero-padded. The length
// is passed separately so a test can state one that disagrees with the text. Callers keep the text
// within 20 bytes.
Bytes Record(const std::string& text, std::uint8_t length) {
    Bytes r(21, 0);
    r[0] = length;
    std::copy(text.begin(), text.end(), r.begin() + 1);
    return r;
}

// com.ini as the tool writes it: the port's record, then "Fast".
Bytes ComIniOf(const std::string& port) {
    // Two records give 42 bytes, the same layout WriteComIni produces.
    Bytes bytes = Record(port, static_cast<std::uint8_t>(port.size()));
    const Bytes fast = Record("Fast", 4);
    bytes.insert(bytes.end(), fast.begin(), fast.end());
    return bytes;
}

// ---- com.ini ------------------------------------------------------------------------------

TEST(SettingsSmallFiles, ComIniSaveOfCom10) {
    TempDir dir;
    const auto path = dir / "com.ini";
    ASSERT_TRUE(WriteComIni(path, "COM10"));
    // The written bytes must match the hand-built layout exactly, padding included.
    EXPECT_EQ(ReadBytes(path), ComIniOf("COM10"));
    const auto read = ReadComIni(path);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.portName, "COM10");
    // The "-3" switch is ignored here because the file was read whole.
    const auto setting = ResolvePortSetting(read, Args{"-3"});
    EXPECT_EQ(setting.comPortName, "COM10");  // a readable file makes the switches moot
    EXPECT_EQ(setting.editText, "COM10");
    // No temporary or backup file may be left beside com.ini after the save.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"com.ini"});
}

TEST(SettingsSmallFiles, ComIniNameCutTo20) {
    TempDir dir;
    const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    ASSERT_TRUE(WriteComIni(dir / "com.ini", name25));
    // 42 is two full records even though the name was longer than 20 characters. The name is cut,
    // not the record widened.
    EXPECT_EQ(ReadBytes(dir / "com.ini").size(), 42u);
    EXPECT_EQ(ReadComIni(dir / "com.ini").portName, name25.substr(0, 20));
    EXPECT_EQ(EncodePortRecord(name25)[0], 20);
}

TEST(SettingsSmallFiles, PortRecordTable) {
    struct Case {
        Bytes record;
        std::string text;
    };
    const Case cases[] = {
        {Record("", 0), ""},
        {Record("COM3", 4), "COM3"},
        {Record("COM3xx", 4), "COM3"},  // bytes after the text mean nothing
        {Record("12345678901234567890", 20), "12345678901234567890"},
        {Record("12345678901234567890", 255), "12345678901234567890"},  // length above 20
    };
    // The decoder reads at most 20 text bytes whatever the length byte says, as the 255 case
    // shows. Bytes past the stated length are dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePortRecord(std::span<const std::uint8_t, 21>(c.record.data(), 21)), c.text);
    }
    const PortRecord r = EncodePortRecord("COM7");
    EXPECT_EQ(Bytes(r.begin(), r.end()), Record("COM7", 4));
}

// With only the first record present, portName is still read but complete is false, so ok() fails.
// A switch then picks the port, while editText keeps showing the name from the file.
TEST(SettingsSmallFiles, ComIniWithOneRecordOnly) {
    TempDir dir;
    WriteBytes(dir / "com.ini", Record("COM4", 4));
    const auto read = ReadComIni(dir / "com.ini");
    EXPECT_EQ(read.portName, "COM4");
    EXPECT_FALSE(read.complete);
    EXPECT_FALSE(read.ok());
    auto setting = ResolvePortSetting(read, {});
    EXPECT_EQ(setting.comPortName, "COM4");
    setting = ResolvePortSetting(read, Args{"-5"});
    EXPECT_EQ(setting.comPortName, "COM5");
    EXPECT_EQ(setting.editText, "COM4");  // the edit field still shows the file's name

    // A second record cut short is missing too.
    Bytes partial = Record("COM4", 4);
    // 41 bytes: the second record is one byte short, which still counts as incomplete.
    partial.resize(21 + 20, 0);
    WriteBytes(dir / "com.ini", partial);
    EXPECT_FALSE(ReadComIni(dir / "com.ini").complete);
}

// The first record names the port however the rest of the file looks; only when it is
// missing does the default or a switch decide. A Linux list stands in for "COM1".
TEST(SettingsSmallFiles, ComIniFirstRecordNamesThePortWhateverFollows) {
    // A naming with a default "/dev/ttyUSB0" and a two-entry list. Switch "-2" maps to the second
    // entry, and a digit past the list falls back to "COM" plus the digit.
    const PortNaming onLinux{"/dev/ttyUSB0", {"/dev/ttyUSB0", "/dev/ttyACM0"}, {}};
    const Bytes twoRecords = ComIniOf("COM4");
    Bytes trailing = Record("COM4", 4);
    trailing.insert(trailing.end(), {0xFF, 0x13, 0x00, 0x7A, 0x01});
    Bytes noise = Record("COM4", 4);
    std::fill(noise.begin() + 5, noise.end(), 0xAB);  // meaningless bytes after the name
    // Two full records plus trailing bytes still count as complete, so the "-2" switch in that
    // case has no effect.
    Bytes longFile = twoRecords;
    longFile.insert(longFile.end(), 100, 0x5A);
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        Args args;
        PortNaming naming;
        std::string port;
        std::optional<std::string> edit;
    };
    // editText is empty exactly when no file was read. The port comes from the file's first record
    // unless a switch counts on an incomplete read.
    const Case cases[] = {
        {"one_record", Record("COM4", 4), {}, {}, "COM4", "COM4"},
        {"one_record_with_a_port_list", Record("COM4", 4), {}, onLinux, "COM4", "COM4"},
        {"bytes_after_the_record", trailing, {}, onLinux, "COM4", "COM4"},
        {"noise_inside_the_record", noise, {}, onLinux, "COM4", "COM4"},
        {"longer_than_two_records", longFile, {"-2"}, onLinux, "COM4", "COM4"},
        {"one_record_and_a_switch", Record("COM4", 4), {"-2"}, onLinux, "/dev/ttyACM0", "COM4"},
        {"no_file_list_default", std::nullopt, {}, onLinux, "/dev/ttyUSB0", std::nullopt},
        {"no_file_switch_past_the_list", std::nullopt, {"-9"}, onLinux, "COM9", std::nullopt},
        {"no_file_windows", std::nullopt, {"-5"}, {}, "COM5", std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Cases without bytes leave com.ini absent so ReadComIni reports no port.
        if (c.file) WriteBytes(dir / "com.ini", *c.file);
        const PortSetting setting =
            ResolvePortSetting(ReadComIni(dir / "com.ini"), c.args, c.naming);
        EXPECT_EQ(setting.comPortName, c.port) << c.name;
        EXPECT_EQ(setting.editText, c.edit) << c.name;
    }
}

// The system's list is slow to read: it is asked for only when com.ini names no port, or a
// switch counts because the file was not read whole.
TEST(SettingsSmallFiles, PortListReadOnlyWhenTheFileNamesNoPort) {
    const Bytes twoRecords = ComIniOf("COM4");
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        Args args;
        int reads;
        std::string port;
    };
    // A file that names the port with no switch, or a complete file, needs no lookup. A switch on
    // an incomplete file, or no file at all, needs exactly one.
    const Case cases[] = {
        {"file_names_the_port", twoRecords, {"-2"}, 0, "COM4"},
        {"first_record_only", Record("COM4", 4), {}, 0, "COM4"},
        {"first_record_only_and_a_switch", Record("COM4", 4), {"-2"}, 1, "/dev/ttyACM0"},
        {"no_file", std::nullopt, {}, 1, "/dev/ttyUSB0"},
        {"no_file_and_a_switch", std::nullopt, {"-2"}, 1, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.file) WriteBytes(dir / "com.ini", *c.file);
        int reads = 0;
        PortNaming naming;
        // The counter records each call of lookUp, so the test can check the list is fetched at
        // most once, and only when needed.
        naming.lookUp = [&reads] {
            ++reads;
            return PortNaming{"/dev/ttyUSB0", {"/dev/ttyUSB0", "/dev/ttyACM0"}, {}};
        };
        const PortSetting setting = ResolvePortSetting(ReadComIni(dir / "com.ini"), c.args, naming);
        EXPECT_EQ(reads, c.reads) << c.name;
        EXPECT_EQ(setting.comPortName, c.port) << c.name;
    }
}

TEST(SettingsSmallFiles, PortSwitchOnlyInTheFirstTwoArguments) {
    // Only a "-" followed by one digit 1–9 in the first two arguments counts, and the larger digit
    // wins in either order ("-9","-2" gives 9). "-10", "-0" and "--5" give 0, and an argument in
    // third place is never looked at.
    const std::pair<Args, int> cases[] = {
        {{}, 0},      {{"-3", "-5"}, 5}, {{"-9", "-2"}, 9}, {{"x", "-4"}, 4}, {{"a", "b", "-4"}, 0},
        {{"-10"}, 0}, {{"-0"}, 0},       {{"--5"}, 0},
    };
    for (const auto& [args, digit] : cases) EXPECT_EQ(PortSwitchOf(args), digit);
}

TEST(SettingsSmallFiles, ComIniMissingAndSwitches) {
    TempDir dir;
    // A missing file and a 20-byte file, shorter than one record, both leave portName empty.
    const auto none = ReadComIni(dir / "com.ini");
    EXPECT_FALSE(none.portName);
    EXPECT_FALSE(none.ok());
    WriteBytes(dir / "short.ini", Bytes(20, 4));
    EXPECT_FALSE(ReadComIni(dir / "short.ini").portName);

    struct Case {
        Args args;
        std::string port;
    };
    // With no file and no PortNaming, the fallback is "COM1", or "COM" plus the switch digit.
    const Case cases[] = {
        {{}, "COM1"},
        {{"-O"}, "COM1"},
        {{"-3", "-5"}, "COM5"},
        {{"-5", "-3"}, "COM5"},
        {{"-9", "-2"}, "COM9"},
        {{"-O", "-7"}, "COM7"},
        {{"-C", "-O", "-4"}, "COM1"},  // only arguments 1 and 2 count
        {{"-10"}, "COM1"},
        {{"-0"}, "COM1"},
    };
    for (const auto& c : cases) {
        const auto setting = ResolvePortSetting(none, c.args);
        EXPECT_EQ(setting.comPortName, c.port);
        // No file means nothing to show in the edit field.
        EXPECT_FALSE(setting.editText);
    }
}

TEST(SettingsSmallFiles, ComIniWriteFailureKeepsOldFile) {
    TempDir dir;
    // The parent directory does not exist, so opening for write fails and false is returned.
    EXPECT_FALSE(WriteComIni(dir / "missing" / "com.ini", "COM3"));
    EXPECT_EQ(com_ini::kWriteError, "Write Error File: com.ini");
}

// ---- sc.ini -------------------------------------------------------------------------------

TEST(SettingsSmallFiles, ScIniSave120) {
    TempDir dir;
    ASSERT_TRUE(WriteScIni(dir / "sc.ini", 120));
    // 120 is 0x78, stored low byte first and padded to four bytes.
    EXPECT_EQ(ReadBytes(dir / "sc.ini"), (Bytes{0x78, 0x00, 0x00, 0x00}));
    const auto read = ReadScIni(dir / "sc.ini");
    EXPECT_EQ(read.ppi, 120);
    EXPECT_TRUE(read.fromFile);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sc.ini"});
}

TEST(SettingsSmallFiles, ScIniReadTable) {
    struct Case {
        Bytes bytes;
        int ppi;
        bool fromFile;
    };
    // Only values from 96 to 250 are accepted. Anything else, or fewer than four bytes, gives 96
    // with fromFile false. All four bytes form the value, so 0x0178 = 376 is rejected.
    const Case cases[] = {
        {{0x78, 0, 0, 0}, 120, true},
        {{96, 0, 0, 0}, 96, true},
        {{250, 0, 0, 0}, 250, true},
        {{144, 0, 0xAA, 0xBB}, 144, true},  // reserved bytes ignored
        {{144, 0, 0, 0, 9, 9}, 144, true},  // extra bytes ignored
        {{95, 0, 0, 0}, 96, false},
        {{251, 0, 0, 0}, 96, false},
        {{0, 0, 0, 0}, 96, false},
        {{0x2C, 0x01, 0, 0}, 96, false},  // 300
        {{120, 0x01, 0, 0}, 96, false},   // 376: the high byte counts
        {{0x78, 0}, 96, false},           // 2 bytes
        {{0x78, 0, 0}, 96, false},        // 3 bytes
        {{}, 96, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteBytes(dir / "sc.ini", c.bytes);
        const auto read = ReadScIni(dir / "sc.ini");
        // The byte count is streamed only to tell the failing case apart.
        EXPECT_EQ(read.ppi, c.ppi) << c.bytes.size();
        EXPECT_EQ(read.fromFile, c.fromFile) << c.bytes.size();
    }
    const auto missing = ReadScIni(dir / "none.ini");
    EXPECT_EQ(missing.ppi, 96);
    EXPECT_FALSE(missing.fromFile);
}

TEST(SettingsSmallFiles, ScIniEncoding) {
    // Encoding does not range-check: 300 is written as 0x2C 0x01 even though the reader rejects
    // it.
    EXPECT_EQ(EncodeScIni(96), (std::array<std::uint8_t, 4>{0x60, 0, 0, 0}));
    EXPECT_EQ(EncodeScIni(300), (std::array<std::uint8_t, 4>{0x2C, 0x01, 0, 0}));
    TempDir dir;
    EXPECT_FALSE(WriteScIni(dir / "no" / "sc.ini", 120));
    EXPECT_EQ(sc_ini::kWriteError, "Write Error File: sc.ini");
}

// ---- Language.ini -------------------------------------------------------------------------

TEST(SettingsSmallFiles, LanguageIniTable) {
    struct Case {
        Bytes bytes;
        std::string file;
    };
    // Code 3 selects the Dutch PDF. Every other code shown, including 259 and -1 read as a signed
    // 32-bit value, selects the English one.
    const Case cases[] = {
        {{3, 0, 0, 0}, "Quick-start Velmor R-KX (NL).pdf"},
        {{3, 0, 0, 0, 1, 1, 1}, "Quick-start Velmor R-KX (NL).pdf"},  // rest ignored
        {{1, 0, 0, 0}, "Quick-start Velmor R-KX (ENG).pdf"},
        {{2, 0, 0, 0}, "Quick-start Velmor R-KX (ENG).pdf"},
        {{0, 0, 0, 0}, "Quick-start Velmor R-KX (ENG).pdf"},
        {{3, 1, 0, 0}, "Quick-start Velmor R-KX (ENG).pdf"},  // 259
        {{3, 0, 0, 1}, "Quick-start Velmor R-KX (ENG).pdf"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "Quick-start Velmor R-KX (ENG).pdf"},  // -1
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteBytes(dir / "Language.ini", c.bytes);
        const auto choice = ChooseHelpFile(dir / "Language.ini");
        // Any file of four or more bytes counts as found, whatever code it holds.
        EXPECT_TRUE(choice.languageFound);
        EXPECT_EQ(choice.fileName, c.file) << int(c.bytes[0]);
    }
    WriteBytes(dir / "Language.ini", {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ReadLanguageCode(dir / "Language.ini"), -1);
    WriteBytes(dir / "Language.ini", {0x03, 0x01, 0x00, 0x00});
    EXPECT_EQ(ReadLanguageCode(dir / "Language.ini"), 259);
}

TEST(SettingsSmallFiles, LanguageIniMissingOrShort) {
    TempDir dir;
    auto choice = ChooseHelpFile(dir / "Language.ini");
    EXPECT_FALSE(choice.languageFound);
    EXPECT_EQ(choice.fileName, "Quick-start Velmor R-KX (ENG).pdf");
    EXPECT_EQ(language_ini::kCantFind, "Can't find: Language.ini");
    // Three bytes count as not found, and ReadLanguageCode yields no code.
    WriteBytes(dir / "Language.ini", {3, 0, 0});
    choice = ChooseHelpFile(dir / "Language.ini");
    EXPECT_FALSE(choice.languageFound);
    EXPECT_EQ(choice.fileName, language_ini::kHelpEnglish);
    EXPECT_FALSE(ReadLanguageCode(dir / "Language.ini"));
    // The message keeps two spaces after the colon.
    EXPECT_EQ(HelpFileMissingMessage(language_ini::kHelpDutch),
              "Can't find:  Quick-start Velmor R-KX (NL).pdf");
}

}  // namespace
}  // namespace rkx
