/*
 * Tests the .Rkx mapping file. EncodeMappingFile turns settings and a version string into 105
 * little-endian 16-bit records: a six-word version header, the 32-word settings area, then zeros.
 * SaveMappingFile writes them without leaving a temporary, and LoadMappingFile or ParseMappingFile
 * read them back. A load gives the version and records; Applied and ApplyRegions then decode the
 * records into settings through per-region replies from RegionReplyFromRecords, clamping as the
 * editor does. A failed load returns an error text with an empty file, and a failed save leaves
 * the target as it was.
 */
#include "settings/mapping_file.h"

#include <gtest/gtest.h>

#include "settings/temp_dir.h"
#include "settings/version.h"

namespace rkx {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

ControllerSettings Sample() {
    ControllerSettings s;
    s.Load_input = 1;
    s.min_pump_current_at_loadinput = 33;
    s.max_pump_current_at_loadinput = 150;
    s.pump_current_decrease = 7;
    s.Pump_min = 9;
    s.Pump_max = 88;
    s.Pump_activate_input = 2;
    s.Prime_puls = 1;
    s.Prime_puls_length = 4;
    s.Prime_puls_current = 60;
    s.load_input_lost_reaction = 45;
    s.CAN_Msg_preset_values = 3;
    s.RpmCan = {0x316, 0, 1, 1, 4, 16, 16, 4, 1, 0, 8, 0};
    s.InjCan = {0x280, 1, 0, 0, 0, 24, 12, 10, 0, 0, 1, 0};
    s.PumpCan = {0x7FF, 1, 1, 1, 255, 63, 1, 255, 1, 63, 16, 255};
    return s;
}

// ---- VersionHeader ------------------------------------------------------------------------

TEST(SettingsMappingFile, VersionHeaderExample) {
    const VersionHeader h = EncodeVersionHeader(SoftwareVersion());
    // Characters go two per word, high byte first, and unused words are zero.
    EXPECT_EQ(h, (VersionHeader{0x524B, 0x5841, 0x4143, 0x3030, 0x3100, 0x0000}));
    EXPECT_EQ(DecodeVersionHeader(h), "RKXAAC001");
}

TEST(SettingsMappingFile, VersionHeaderTable) {
    struct Case {
        std::string version;
        std::string decoded;
    };
    const Case cases[] = {
        {"", ""},
        {"R", "R"},
        {"RKXAAC0012", "RKXAAC0012"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL"},  // only twelve characters fit
        {std::string("RKX\0AAC", 7), "RKX"},  // text ends at the first zero character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeVersionHeader(EncodeVersionHeader(c.version)), c.decoded) << c.version;
    }
    // A zero high byte ends the text even when its low byte is not zero.
    EXPECT_EQ(DecodeVersionHeader(VersionHeader{0x4142, 0x0043, 0x4445, 0, 0, 0}), "AB");
}

// ---- Save ---------------------------------------------------------------------------------

TEST(SettingsMappingFile, SaveDefaultsGivesThe210ByteFileOfThePart) {
    TempDir dir;
    const auto path = dir / "defaults.Rkx";
    const auto save = SaveMappingFile(path, ControllerSettings{}, SoftwareVersion());
    ASSERT_TRUE(save) << save.detail;
    const Bytes bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 210u);
    // On disk each header word is stored low byte first, so the characters come out swapped in
    // pairs.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
              (Bytes{0x4B, 0x52, 0x41, 0x58, 0x43, 0x41, 0x30, 0x30, 0x00, 0x31, 0x00, 0x00}));
    // Bytes 12 to 17 are records 6 to 8 stored low byte first: 0x0000, 0x6400 and 0x0064, the pump
    // defaults.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 18), (Bytes{0, 0, 0, 0x64, 0x64, 0}));
    // Bytes 24 to 43 are records 12 to 21, the zero tail of the pump area; bytes 76 onward are
    // records 38 to 104.
    for (std::size_t i = 24; i < 44; ++i) EXPECT_EQ(bytes[i], 0) << i;
    for (std::size_t i = 76; i < 210; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes, EncodeMappingFile(ControllerSettings{}, SoftwareVersion()));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"defaults.Rkx"});  // no temporary left
}

TEST(SettingsMappingFile, RecordsSixToThirtySevenAreTheSettingsArea) {
    const ControllerSettings s = Sample();
    const auto records = MappingFileRecords(s, "ABCDEFGHI");
    ASSERT_EQ(records.size(), 105u);
    const auto area = SettingsAreaWords(s);
    // Settings area word a lands in record a + 6.
    for (std::size_t a = 0; a < area.size(); ++a) EXPECT_EQ(records[a + 6], area[a]) << a;
    for (std::size_t r = 38; r < 105; ++r) EXPECT_EQ(records[r], 0) << r;
    const auto bytes = EncodeMappingFile(s, "ABCDEFGHI");
    for (std::size_t r = 0; r < records.size(); ++r) {
        EXPECT_EQ(bytes[2 * r], records[r] & 0xFF);  // low byte first
        EXPECT_EQ(bytes[2 * r + 1], records[r] >> 8);
    }
}

TEST(SettingsMappingFile, SaveReplacesAnOlderFile) {
    TempDir dir;
    const auto path = dir / "a.Rkx";
    // An older 500-byte file must be replaced in full, not overwritten in place.
    WriteBytes(path, Bytes(500, 0xEE));
    ASSERT_TRUE(SaveMappingFile(path, Sample(), "RKXAAC001"));
    EXPECT_EQ(ReadBytes(path), EncodeMappingFile(Sample(), "RKXAAC001"));
    EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(SettingsMappingFile, FailedSaveReportsAndKeepsWhatWasThere) {
    TempDir dir;
    // No such folder.
    auto save = SaveMappingFile(dir / "missing" / "x.Rkx", Sample(), "RKXAAC001");
    EXPECT_FALSE(save);
    EXPECT_EQ(save.error, mapping_file::kErrorSavingData);
    // The name is taken by a folder with content: it cannot be replaced, and stays as it was.
    const auto blocked = dir / "blocked.Rkx";
    std::filesystem::create_directory(blocked);
    WriteBytes(blocked / "keep", {1, 2, 3});
    // A folder holding a file sits at the target name.
    save = SaveMappingFile(blocked, Sample(), "RKXAAC001");
    EXPECT_FALSE(save);
    EXPECT_EQ(save.error, "Error on saving data");
    EXPECT_EQ(ReadBytes(blocked / "keep"), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"blocked.Rkx"});  // no temporary left
}

// ---- Read-back check ------------------------------------------------------------------------

TEST(SettingsMappingFile, ReadBackCheck) {
    TempDir dir;
    const auto path = dir / "r.Rkx";
    ASSERT_TRUE(SaveMappingFile(path, Sample(), "RKXAAC001"));
    EXPECT_TRUE(CheckMappingFileReadBack(path));
    // 146 bytes are 73 records, indexes 0 to 72, which the check accepts; one byte less fails.
    WriteBytes(path, Bytes(146, 0));  // records 0..72
    EXPECT_TRUE(CheckMappingFileReadBack(path));
    WriteBytes(path, Bytes(145, 0));
    EXPECT_FALSE(CheckMappingFileReadBack(path));
    EXPECT_FALSE(CheckMappingFileReadBack(dir / "none.Rkx"));
    EXPECT_EQ(mapping_file::kErrorBccData, "Error on calculating Bcc data");
}

// ---- Load ---------------------------------------------------------------------------------

TEST(SettingsMappingFile, SavedFileLoadsBackEveryFieldAndTheVersion) {
    TempDir dir;
    const auto path = dir / "round.Rkx";
    ASSERT_TRUE(SaveMappingFile(path, Sample(), "RKXAAC001"));
    const auto load = LoadMappingFile(path);
    ASSERT_TRUE(load) << load.detail;
    EXPECT_EQ(load.file.version, "RKXAAC001");
    EXPECT_EQ(load.file.records.size(), 105u);
    // Applied yields the decoded settings, while ApplyRegions writes them into a record the caller
    // passes in.
    EXPECT_EQ(load.file.Applied(), Sample());
    ControllerSettings editor;  // defaults
    load.file.ApplyRegions(editor);
    EXPECT_EQ(editor, Sample());
}

TEST(SettingsMappingFile, VersionFirstThenRegions) {
    // The caller can take the version, decide to stop, and leave the settings alone.
    TempDir dir;
    const auto path = dir / "newer.Rkx";
    ASSERT_TRUE(SaveMappingFile(path, Sample(), "RKXBAC001"));
    const auto load = LoadMappingFile(path);
    ASSERT_TRUE(load);
    EXPECT_EQ(load.file.version, "RKXBAC001");
    // IsDeviceNewer judges the version string alone, so nothing has been decoded into settings at
    // this point.
    EXPECT_TRUE(IsDeviceNewer(load.file.version));
    // Stopping here: nothing was applied anywhere; LoadMappingFile took no settings.
}

TEST(SettingsMappingFile, ThirtyNineRecordsLoad) {
    auto bytes = EncodeMappingFile(Sample(), "RKXAAC001");
    // 78 bytes are records 0 to 38; record 38 is the last one the PumpCan reply reads.
    bytes.resize(78);
    const auto load = ParseMappingFile(bytes);
    ASSERT_TRUE(load) << load.detail;
    EXPECT_EQ(load.file.Applied(), Sample());
    bytes.push_back(0x55);  // an odd last byte is not a record and is ignored
    EXPECT_TRUE(ParseMappingFile(bytes));

    TempDir dir;
    WriteBytes(dir / "78.Rkx", Bytes(bytes.begin(), bytes.begin() + 78));
    EXPECT_TRUE(LoadMappingFile(dir / "78.Rkx"));
}

TEST(SettingsMappingFile, ShortFileFailsAndChangesNothing) {
    // Mend: the whole file is read and checked before anything is applied.
    const auto full = EncodeMappingFile(Sample(), "RKXAAC001");
    TempDir dir;
    // Every size below 78 bytes fails, including cuts inside the header and inside the settings
    // area.
    for (std::size_t size : {0u, 1u, 12u, 20u, 44u, 76u, 77u}) {
        const auto path = dir / ("short" + std::to_string(size) + ".Rkx");
        WriteBytes(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
        const auto load = LoadMappingFile(path);
        EXPECT_FALSE(load) << size;
        EXPECT_EQ(load.error, "Error on reading file") << size;
        EXPECT_TRUE(load.file.version.empty()) << size;  // not even the version is given
        EXPECT_TRUE(load.file.records.empty()) << size;
    }
}

TEST(SettingsMappingFile, MissingFileFails) {
    TempDir dir;
    const auto load = LoadMappingFile(dir / "nothing.Rkx");
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error, mapping_file::kErrorReadingFile);
    // A folder path fails just as a missing file does.
    EXPECT_FALSE(LoadMappingFile(dir.path()));  // a folder is not a file
}

TEST(SettingsMappingFile, ForeignFamilyIsStillRead) {
    auto bytes = EncodeMappingFile(Sample(), "LTZAAA001");
    const auto load = ParseMappingFile(bytes);
    ASSERT_TRUE(load);
    EXPECT_EQ(load.file.version, "LTZAAA001");
    // The settings decode the same whether or not IsControllerVersion accepts the version.
    EXPECT_FALSE(IsControllerVersion(load.file.version));
    EXPECT_EQ(load.file.Applied(), Sample());
}

TEST(SettingsMappingFile, RegionReplyStringsOfStep4) {
    const auto records = MappingFileRecords(Sample(), "RKXAAC001");
    const auto pump = RegionReplyFromRecords(records, Region::PumpRegion);
    // The pump reply covers records 6 to 22, the region plus one record past it, with no checksum
    // byte.
    ASSERT_EQ(pump.size(), 1u + 2u * 17u);  // records 6-22
    EXPECT_EQ(pump[0], 'Z');
    EXPECT_EQ(pump[1], 1);   // Load_input, high byte of record 6
    EXPECT_EQ(pump[2], 33);  // min pump current, low byte
    EXPECT_EQ(pump[33], 3);  // record 22 (first after the region): preset index
    // RpmCan reads records 22 to 28, InjCan 28 to 33 and PumpCan 33 to 38, each one record past
    // its region.
    EXPECT_EQ(RegionReplyFromRecords(records, Region::RpmCanRegion).size(), 1u + 2u * 7u);
    EXPECT_EQ(RegionReplyFromRecords(records, Region::InjCanRegion).size(), 1u + 2u * 6u);
    EXPECT_EQ(RegionReplyFromRecords(records, Region::PumpCanRegion).size(), 1u + 2u * 6u);
    // With only 38 records, record 38 is missing, so the PumpCan reply comes back empty.
    EXPECT_TRUE(
        RegionReplyFromRecords(std::span(records).first(38), Region::PumpCanRegion).empty());
}

TEST(SettingsMappingFile, LoadedValuesAreClampedLikeTheEditor) {
    auto records = MappingFileRecords(ControllerSettings{}, "RKXAAC001");
    // Record 8 holds Pump_min in the high byte and Pump_max in the low byte; 250 clamps to 100.
    records[6 + 2] = 0x00FA;   // Pump_min 0, Pump_max 250
    // Record 30 is InjCan word 2, holding Length and Factor; both 0 clamp to their minimum 1.
    records[6 + 24] = 0x0000;  // InjCan Length 0, Factor 0
    // The high byte of record 22 is the preset index; 9 is kept as read.
    records[6 + 16] = 0x0900;  // preset index 9, kept
    Bytes bytes;
    // Records go out low byte first, as EncodeMappingFile writes them.
    for (auto r : records) {
        bytes.push_back(static_cast<std::uint8_t>(r & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r >> 8));
    }
    const auto load = ParseMappingFile(bytes);
    ASSERT_TRUE(load);
    const auto s = load.file.Applied();
    EXPECT_EQ(s.Pump_max, 100);
    EXPECT_EQ(s.InjCan.Length, 1);
    EXPECT_EQ(s.InjCan.Factor, 1);
    EXPECT_EQ(s.CAN_Msg_preset_values, 9);
}

TEST(SettingsMappingFile, MessageTexts) {
    // Message texts are compared exactly, including the \n\r pair.
    EXPECT_EQ(mapping_file::kEcuNewerOnSave,
              "ECU is newer then the PC software\n\rplease download newer PC software");
    EXPECT_EQ(mapping_file::kFileNewerOnLoad,
              "The file is newer then the PC software\n\rplease download newer PC software");
    EXPECT_EQ(mapping_file::kFilter, "Velmor R-KX mapping (*.Rkx)|*.Rkx");
    EXPECT_EQ(mapping_file::kInitialSaveName, "noname.Rkx");
}

}  // namespace
}  // namespace rkx
