/*
 * Checks how ControllerSettings maps to the controller's 16-bit words. RegionWords packs one
 * region, SettingsAreaWords lays out the whole area, and EncodeWord and EncodeRegionReply produce
 * wire bytes. DecodeRegion reads a 'Z' block reply back into the record, clamping numeric fields
 * to the editor's ranges while keeping list indexes as read, and it leaves the record untouched
 * when a reply is too short. The flag and access helpers pack booleans into bit masks. The
 * snapshot functions copy the editable fields into a fixed slot array so they can be put back on
 * cancel.
 */
#include "settings/controller_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/protocol.h"
#include "settings/field_ranges.h"
#include "settings/version.h"

namespace rkx {
namespace {

using Words = std::vector<std::uint16_t>;

// A settings record with every field away from its default and inside its range.
ControllerSettings SampleSettings() {
    ControllerSettings s;
    s.Load_input = 2;
    s.min_pump_current_at_loadinput = 20;
    s.max_pump_current_at_loadinput = 200;
    s.pump_current_decrease = 5;
    s.Pump_min = 12;
    s.Pump_max = 95;
    s.Pump_activate_input = 3;
    s.Prime_puls = 2;
    s.Prime_puls_length = 20;
    s.Prime_puls_current = 77;
    s.load_input_lost_reaction = 55;
    s.CAN_Msg_preset_values = 2;
    // Signal braces follow the order Id, flag_Type, flag_Format, flag_Mode, Mode_Num, Startbit,
    // Length, Factor, flag_Mode_Format, Mode_Startbit, Mode_Length, Free, as the expected words in
    // EveryWordOfTheLayout bear out.
    s.RpmCan = {0x123, 1, 0, 1, 7, 8, 16, 3, 1, 56, 8, 9};
    s.InjCan = {2047, 0, 1, 0, 255, 63, 1, 255, 0, 0, 16, 255};
    s.PumpCan = {1, 1, 1, 1, 1, 33, 12, 200, 1, 63, 1, 128};
    return s;
}

// A block-read reply carrying `data` (first byte "Z", checksum last).
std::vector<std::uint8_t> Reply(const std::vector<std::uint8_t>& data) {
    // One byte for 'Z', then the data, then one checksum byte computed over everything before it.
    std::vector<std::uint8_t> reply(data.size() + 2);
    reply[0] = 'Z';
    std::copy(data.begin(), data.end(), reply.begin() + 1);
    reply.back() = FrameChecksum(std::span(reply).first(reply.size() - 1));
    return reply;
}

TEST(SettingsRecord, DefaultsGiveThePartExampleWords) {
    const ControllerSettings s;
    // Defaults put 100 in two places: max pump current (0x64, high byte of word 1) and Pump_max
    // (low byte of word 2). Every other pump byte is zero.
    EXPECT_EQ(RegionWords(s, Region::PumpRegion),
              (Words{0x0000, 0x6400, 0x0064, 0x0000, 0x0000, 0x0000}));
    ControllerSettings c = s;
    c.Load_input = 2;  // "CAN"
    c.min_pump_current_at_loadinput = 20;
    // Word 0 packs Load_input in the high byte and min pump current in the low byte: 2 << 8 | 20 =
    // 0x0214.
    EXPECT_EQ(RegionWords(c, Region::PumpRegion)[0], 0x0214);
}

TEST(SettingsRecord, RegionWordCountsAndAddressesMatchTheRegionBounds) {
    const ControllerSettings s;
    EXPECT_EQ(RegionWords(s, Region::PumpRegion).size(), 6u);
    EXPECT_EQ(RegionWords(s, Region::RpmCanRegion).size(), 6u);
    EXPECT_EQ(RegionWords(s, Region::InjCanRegion).size(), 5u);
    EXPECT_EQ(RegionWords(s, Region::PumpCanRegion).size(), 5u);
    // Each region starts at its bound and ends where the next one begins, so kRkxRegionBounds
    // needs one entry more than kRegions.
    for (std::size_t k = 0; k < kRegions.size(); ++k) {
        EXPECT_EQ(RegionStartAddress(kRegions[k]), kRkxRegionBounds[k]);
        EXPECT_EQ(RegionStartAddress(kRegions[k]) + RegionWordCount(kRegions[k]),
                  kRkxRegionBounds[k + 1]);
    }
}

TEST(SettingsRecord, WordExamplesAndWireBytes) {
    ControllerSettings s;
    s.max_pump_current_at_loadinput = 200;
    s.pump_current_decrease = 5;
    const auto word = RegionWords(s, Region::PumpRegion)[1];
    // 200 = 0xC8 goes in the high byte and 5 in the low byte; EncodeWord sends the high byte
    // first.
    EXPECT_EQ(word, 0xC805);
    EXPECT_EQ(EncodeWord(word), (std::array<Byte, 2>{0xC8, 0x05}));

    ControllerSettings back;
    ASSERT_TRUE(DecodeRegion(back, Region::PumpRegion, EncodeRegionReply(s, Region::PumpRegion)));
    EXPECT_EQ(back.max_pump_current_at_loadinput, 200);
    EXPECT_EQ(back.pump_current_decrease, 5);

    s.InjCan.Id = 2047;
    s.InjCan.Mode_Num = 255;
    s.InjCan.Free = 255;
    const auto inj = RegionWords(s, Region::InjCanRegion);
    // Id takes the whole first word, so 2047 shows as 0x07FF; word 4 holds Mode_Num and Free, both
    // 255.
    EXPECT_EQ(inj[0], 0x07FF);
    EXPECT_EQ(inj[4], 0xFFFF);
}

TEST(SettingsRecord, EveryWordOfTheLayout) {
    const ControllerSettings s = SampleSettings();
    const auto area = SettingsAreaWords(s);
    // Pump words pack two fields each, high byte first. For example, 0x0C5F is Pump_min 12 with
    // Pump_max 95, 0x144D is prime length 20 with prime current 77, and 0x3700 is lost-signal
    // reaction 55 with a zero low byte. Ten zero words then fill the pump area before RpmCan
    // starts with its preset word.
    const Words expected = {
        0x0214, 0xC805, 0x0C5F, 0x0302, 0x144D, 0x3700, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // RpmCan: preset index, Id, flags(Format 0, Type 1, Mode 1, ModeFormat 1 = 14) / Startbit,
        // Length / Factor, Mode_Startbit / Mode_Length, Mode_Num / Free
        0x0200, 0x0123, 0x0E08, 0x1003, 0x3808, 0x0709,
        // InjCan: flags Format 1 = 1
        0x07FF, 0x013F, 0x01FF, 0x0010, 0xFFFF,
        // PumpCan: flags 15
        0x0001, 0x0F21, 0x0CC8, 0x3F01, 0x0180};
    EXPECT_EQ(Words(area.begin(), area.end()), expected);
}

TEST(SettingsRecord, EncodeDecodeRoundTripOfEveryRegion) {
    const ControllerSettings s = SampleSettings();
    ControllerSettings back;
    for (Region region : kRegions) {
        const auto reply = EncodeRegionReply(s, region);
        // A reply is 'Z', then two bytes per word, then a checksum.
        EXPECT_EQ(reply.size(), 2u + 2u * static_cast<std::size_t>(RegionWordCount(region)));
        EXPECT_TRUE(ChecksumMatches(reply));
        ASSERT_TRUE(DecodeRegion(back, region, reply));
    }
    // Decoding all four regions into one default record rebuilds every field of the sample.
    EXPECT_EQ(back, s);
}

TEST(SettingsRecord, PumpRegionBytesFromOffset12AreIgnored) {
    // Reply offsets 1 to 11 carry the eleven pump fields; the data index is the offset minus one
    // because Reply puts 'Z' in front.
    std::vector<std::uint8_t> data(32, 0xAB);
    for (int k = 0; k < 11; ++k) data[k] = static_cast<std::uint8_t>(k + 1);
    ControllerSettings s = SampleSettings();
    const ControllerSettings before = s;
    // Offset 12 and everything after it (0xAB) must reach no field, neither the preset index nor
    // any CAN signal.
    ASSERT_TRUE(DecodeRegion(s, Region::PumpRegion, Reply(data)));
    EXPECT_EQ(s.Load_input, 1);
    EXPECT_EQ(s.min_pump_current_at_loadinput, 2);
    EXPECT_EQ(s.max_pump_current_at_loadinput, 3);
    EXPECT_EQ(s.pump_current_decrease, 4);
    EXPECT_EQ(s.Pump_min, 5);
    EXPECT_EQ(s.Pump_max, 6);
    EXPECT_EQ(s.Pump_activate_input, 7);  // out-of-range list index kept
    EXPECT_EQ(s.Prime_puls, 8);
    EXPECT_EQ(s.Prime_puls_length, 9);
    EXPECT_EQ(s.Prime_puls_current, 10);
    EXPECT_EQ(s.load_input_lost_reaction, 11);
    EXPECT_EQ(s.CAN_Msg_preset_values, before.CAN_Msg_preset_values);
    EXPECT_EQ(s.RpmCan, before.RpmCan);
    EXPECT_EQ(s.InjCan, before.InjCan);
    EXPECT_EQ(s.PumpCan, before.PumpCan);
}

TEST(SettingsRecord, RpmCanRegionIgnoresOffset2AndSetsThePresetIndexOnly) {
    // Offset 1 preset index, 2 ignored, 3-4 Id, then flags and the byte fields.
    const std::vector<std::uint8_t> data = {2, 0x99, 0x01, 0x23, 0x06, 7, 8, 9, 10, 11, 12, 13};
    ControllerSettings s;
    // The 0x99 at offset 2 is dropped. Flags 6 sets bits 1 and 2, so Type and Mode become 1 while
    // Format and Mode Format stay 0.
    ASSERT_TRUE(DecodeRegion(s, Region::RpmCanRegion, Reply(data)));
    EXPECT_EQ(s.CAN_Msg_preset_values, 2);
    EXPECT_EQ(s.RpmCan.Id, 0x123);
    EXPECT_EQ(s.RpmCan.flag_Format, 0);
    EXPECT_EQ(s.RpmCan.flag_Type, 1);
    EXPECT_EQ(s.RpmCan.flag_Mode, 1);
    EXPECT_EQ(s.RpmCan.flag_Mode_Format, 0);
    EXPECT_EQ(s.RpmCan.Startbit, 7);
    EXPECT_EQ(s.RpmCan.Length, 8);
    EXPECT_EQ(s.RpmCan.Factor, 9);
    EXPECT_EQ(s.RpmCan.Mode_Startbit, 10);
    EXPECT_EQ(s.RpmCan.Mode_Length, 11);
    EXPECT_EQ(s.RpmCan.Mode_Num, 12);
    EXPECT_EQ(s.RpmCan.Free, 13);
    EXPECT_EQ(s.InjCan, CanSignalSettings{});  // other signals untouched
}

// One decode case: either pumpField names a pump member, or signal and canField together name a
// member of one CAN signal; expected is the value after decoding.
struct ClampCase {
    const char* what;
    Region region;
    std::vector<std::uint8_t> data;
    int ControllerSettings::*pumpField;  // or nullptr
    CanSignalSettings ControllerSettings::*signal;
    int CanSignalSettings::*canField;
    int expected;
};

std::vector<std::uint8_t> PumpData(int offset, std::uint8_t v) {
    // Thirty-two zero bytes, with max pump current and Pump_max set to 1 so that only the byte
    // under test is out of range.
    std::vector<std::uint8_t> d(32, 0);
    d[0] = 0;
    d[2] = 1;  // max pump current at: 1 (in range)
    d[5] = 1;  // Pump_max 1
    // offset counts reply bytes after 'Z', so the data index is the offset minus one.
    d[static_cast<std::size_t>(offset - 1)] = v;
    return d;
}

std::vector<std::uint8_t> InjData(std::vector<std::uint8_t> tenBytes) {
    // The ten bytes are the five words of a CAN region that has no preset word: Id high, Id low,
    // flags, Startbit, Length, Factor, Mode_Startbit, Mode_Length, Mode_Num, Free.
    return tenBytes;
}

TEST(SettingsRecord, DecodedValuesShowAsTheEditorShowsThem) {
    // Numeric fields clamp into their ranges (Length 1 to 16, Startbit and Mode_Startbit 0 to 63,
    // Id 1 to 2047, Factor 1 to 255). The Load_input list index 9 stays as read.
    const ClampCase cases[] = {
        ClampCase{"Pump_max 250 shows 100", Region::PumpRegion, PumpData(6, 250),
                  &ControllerSettings::Pump_max, nullptr, nullptr, 100},
        ClampCase{"max at 0 shows 1", Region::PumpRegion, PumpData(3, 0),
                  &ControllerSettings::max_pump_current_at_loadinput, nullptr, nullptr, 1},
        ClampCase{"min at 255 shows 99", Region::PumpRegion, PumpData(2, 255),
                  &ControllerSettings::min_pump_current_at_loadinput, nullptr, nullptr, 99},
        ClampCase{"Prime length 21 shows 20", Region::PumpRegion, PumpData(9, 21),
                  &ControllerSettings::Prime_puls_length, nullptr, nullptr, 20},
        ClampCase{"Load_input 9 kept", Region::PumpRegion, PumpData(1, 9),
                  &ControllerSettings::Load_input, nullptr, nullptr, 9},
        ClampCase{"Length 0 shows 1", Region::InjCanRegion, InjData({0, 1, 0, 0, 0, 1, 0, 1, 0, 0}),
                  nullptr, &ControllerSettings::InjCan, &CanSignalSettings::Length, 1},
        ClampCase{"Length 200 shows 16", Region::InjCanRegion,
                  InjData({0, 1, 0, 0, 200, 1, 0, 1, 0, 0}), nullptr, &ControllerSettings::InjCan,
                  &CanSignalSettings::Length, 16},
        ClampCase{"Startbit 64 shows 63", Region::PumpCanRegion,
                  InjData({0, 1, 0, 64, 1, 1, 0, 1, 0, 0}), nullptr, &ControllerSettings::PumpCan,
                  &CanSignalSettings::Startbit, 63},
        ClampCase{"Factor 0 shows 1", Region::PumpCanRegion,
                  InjData({0, 1, 0, 0, 1, 0, 0, 1, 0, 0}), nullptr, &ControllerSettings::PumpCan,
                  &CanSignalSettings::Factor, 1},
        ClampCase{"Id 0 shows 1", Region::InjCanRegion, InjData({0, 0, 0, 0, 1, 1, 0, 1, 0, 0}),
                  nullptr, &ControllerSettings::InjCan, &CanSignalSettings::Id, 1},
        ClampCase{"Id 0xFFFF shows 2047", Region::InjCanRegion,
                  InjData({0xFF, 0xFF, 0, 0, 1, 1, 0, 1, 0, 0}), nullptr,
                  &ControllerSettings::InjCan, &CanSignalSettings::Id, 2047},
        ClampCase{"Mode_Length 17 shows 16", Region::InjCanRegion,
                  InjData({0, 1, 0, 0, 1, 1, 0, 17, 0, 0}), nullptr, &ControllerSettings::InjCan,
                  &CanSignalSettings::Mode_Length, 16},
        ClampCase{"Mode_Startbit 100 shows 63", Region::InjCanRegion,
                  InjData({0, 1, 0, 0, 1, 1, 100, 1, 0, 0}), nullptr, &ControllerSettings::InjCan,
                  &CanSignalSettings::Mode_Startbit, 63},
        ClampCase{"Mode_Num 255 kept", Region::InjCanRegion,
                  InjData({0, 1, 0, 0, 1, 1, 0, 1, 255, 0}), nullptr, &ControllerSettings::InjCan,
                  &CanSignalSettings::Mode_Num, 255}};
    for (const auto& c : cases) {
        ControllerSettings s;
        ASSERT_TRUE(DecodeRegion(s, c.region, Reply(c.data))) << c.what;
        // Reads through whichever member pointer the case filled in.
        const int value = c.pumpField ? s.*c.pumpField : (s.*c.signal).*c.canField;
        EXPECT_EQ(value, c.expected) << c.what;
    }
}

TEST(SettingsRecord, OutOfRangeListIndexGoesBackUnchanged) {
    ControllerSettings s;
    std::vector<std::uint8_t> data(32, 0);
    // Load_input 5 lies past its three list items and is kept as read.
    data[0] = 5;  // Load_input
    // 100 keeps max pump current and Pump_max inside their ranges, so only the list indexes are
    // out of range.
    data[2] = 100;
    data[5] = 100;
    data[6] = 4;  // Pump_activate_input: beyond its 4 items
    ASSERT_TRUE(DecodeRegion(s, Region::PumpRegion, Reply(data)));
    EXPECT_EQ(s.Load_input, 5);
    EXPECT_EQ(s.Pump_activate_input, 4);
    // Kept indexes are written back unchanged in the high bytes of words 0 and 3.
    const auto words = RegionWords(s, Region::PumpRegion);
    EXPECT_EQ(words[0] >> 8, 5);
    EXPECT_EQ(words[3] >> 8, 4);

    ControllerSettings p;
    ASSERT_TRUE(
        DecodeRegion(p, Region::RpmCanRegion, Reply({200, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0})));
    EXPECT_EQ(p.CAN_Msg_preset_values, 200);
    // The preset index sits in the high byte of RpmCan word 0: 200 * 256 = 0xC800.
    EXPECT_EQ(RegionWords(p, Region::RpmCanRegion)[0], 200 * 256);
}

TEST(SettingsRecord, ListIndexMinusOneIsStoredAsFF) {
    ControllerSettings s;
    s.Load_input = -1;  // the user typed into the list
    // -1 goes out as the byte 0xFF in the high byte of word 0.
    EXPECT_EQ(RegionWords(s, Region::PumpRegion)[0], 0xFF00);
}

TEST(SettingsRecord, ReplyTooShortChangesNothing) {
    const ControllerSettings sample = SampleSettings();
    for (Region region : kRegions) {
        ControllerSettings s;
        auto reply = EncodeRegionReply(sample, region);
        // needed counts 'Z' plus two bytes per word; the checksum byte is not required.
        const std::size_t needed = 1 + 2 * static_cast<std::size_t>(RegionWordCount(region));
        // One byte short must fail and leave the record at its defaults.
        reply.resize(needed - 1);
        EXPECT_FALSE(DecodeRegion(s, region, reply));
        EXPECT_EQ(s, ControllerSettings{});
        EXPECT_FALSE(DecodeRegion(s, region, {}));
        EXPECT_EQ(s, ControllerSettings{});
        // Without the checksum the reply is still complete enough.
        reply = EncodeRegionReply(sample, region);
        reply.resize(needed);
        EXPECT_TRUE(DecodeRegion(s, region, reply));
    }
}

// ---- CanFlags and AccessBits ---------------------------------------------------------------

TEST(SettingsRecord, CanFlagsExamples) {
    CanSignalSettings c;
    c.flag_Type = 1;
    c.flag_Format = 1;
    c.flag_Mode = 1;
    c.flag_Mode_Format = 1;
    // Format is bit 0, Type bit 1, Mode bit 2 and Mode Format bit 3, so all four set give 15.
    EXPECT_EQ(EncodeCanFlags(c), 15);
    EXPECT_EQ(EncodeCanFlags(CanSignalSettings{}), 0);

    CanSignalSettings d;
    // 6 sets bits 1 and 2 only.
    DecodeCanFlags(d, 6);
    EXPECT_EQ(d.flag_Format, 0);  // Motorola
    EXPECT_EQ(d.flag_Type, 1);    // Signed
    EXPECT_EQ(d.flag_Mode, 1);    // M=
    EXPECT_EQ(d.flag_Mode_Format, 0);
}

TEST(SettingsRecord, CanFlagsTable) {
    for (int v = 0; v <= 15; ++v) {
        CanSignalSettings c;
        DecodeCanFlags(c, v);
        EXPECT_EQ(c.flag_Format, v & 1 ? 1 : 0) << v;
        EXPECT_EQ(c.flag_Type, v & 2 ? 1 : 0) << v;
        EXPECT_EQ(c.flag_Mode, v & 4 ? 1 : 0) << v;
        EXPECT_EQ(c.flag_Mode_Format, v & 8 ? 1 : 0) << v;
        EXPECT_EQ(EncodeCanFlags(c), v);
    }
    // Each of these values above 15 decodes with all four flags set, so it encodes back as 15.
    for (int v : {16, 17, 100, 255}) {
        CanSignalSettings c;
        DecodeCanFlags(c, v);
        EXPECT_EQ(EncodeCanFlags(c), 15) << v;
    }
    CanSignalSettings odd;  // list indexes other than 1 contribute nothing
    // Only a flag value of exactly 1 sets its bit.
    odd.flag_Type = 2;
    odd.flag_Format = 3;
    EXPECT_EQ(EncodeCanFlags(odd), 0);
}

TEST(SettingsRecord, AccessBitsExamples) {
    AccessLevel level{};
    level.diagnostics_visible = true;
    level.readonly = true;
    // diagnostics_visible is bit 0 and readonly bit 2: 1 + 4 = 5.
    EXPECT_EQ(EncodeAccessBits(level), 5);
    EXPECT_EQ(DecodeAccessBits(5), level);

    for (int v = 0; v <= 31; ++v) {
        const AccessLevel l = DecodeAccessBits(v);
        EXPECT_EQ(l.diagnostics_visible, (v & 1) != 0) << v;
        EXPECT_EQ(l.diagnostics_resetable, (v & 2) != 0) << v;
        EXPECT_EQ(l.readonly, (v & 4) != 0) << v;
        EXPECT_EQ(l.dashboard_only, (v & 8) != 0) << v;
        EXPECT_EQ(l.no_access, (v & 16) != 0) << v;
        EXPECT_EQ(EncodeAccessBits(l), v);
    }
    // Each of these values above 31 decodes with all five bits set, so it encodes back as 31.
    for (int v : {32, 33, 1000, 0xFFFF}) EXPECT_EQ(EncodeAccessBits(DecodeAccessBits(v)), 31) << v;
}

// ---- Snapshot ------------------------------------------------------------------------------

TEST(SettingsRecord, SnapshotSlotOrder) {
    const ControllerSettings s = SampleSettings();
    SettingsSnapshot snap;
    // Filling with -7 first shows that CaptureSnapshot writes every slot, including 0 in reserved
    // slot 12.
    snap.fill(-7);
    CaptureSnapshot(snap, s);
    // Slots 0 to 10 hold the pump fields, 11 the preset index and 12 a reserved slot. Each signal
    // then takes nine slots (Id, packed flags, Startbit, Length, Factor, Mode_Startbit,
    // Mode_Length, Mode_Num, Free), so RpmCan, InjCan and PumpCan start at slots 13, 22 and 31.
    const SettingsSnapshot expected = {2,     20, 200, 5,  12,  95, 3,  2,   20,
                                       77,    55,  // pump fields
                                       2,     0,   // preset index, reserved
                                       0x123, 14, 8,   16, 3,   56, 8,  7,   9,     // RpmCan
                                       2047,  1,  63,  1,  255, 0,  16, 255, 255,   // InjCan
                                       1,     15, 33,  12, 200, 63, 1,  1,   128};  // PumpCan
    EXPECT_EQ(snap, expected);
    // ClearSnapshot sets every slot to zero.
    ClearSnapshot(snap);
    EXPECT_EQ(snap, SettingsSnapshot{});
}

TEST(SettingsRecord, CancelRestoresTheEditedFieldsWithoutApplyingAPreset) {
    ControllerSettings s = SampleSettings();
    SettingsSnapshot snap;
    ClearSnapshot(snap);
    CaptureSnapshot(snap, s);
    const ControllerSettings before = s;
    s.Pump_max = 40;
    s.RpmCan.flag_Format = 1;  // byte order changed
    s.CAN_Msg_preset_values = 0;
    // Restore puts the preset index back to 2 and every edited field back to its captured value,
    // so the whole record matches before.
    RestoreSnapshot(snap, s);
    EXPECT_EQ(s, before);
    EXPECT_EQ(s.CAN_Msg_preset_values, 2);
}

TEST(SettingsRecord, RestoreIgnoresSlot12AndClampsLikeTheEditor) {
    SettingsSnapshot snap{};
    CaptureSnapshot(snap, ControllerSettings{});
    // Slot 12 maps to no field, so any value there is dropped.
    snap[12] = 1234;
    ControllerSettings s;
    RestoreSnapshot(snap, s);
    EXPECT_EQ(s, ControllerSettings{});

    // An all-zero snapshot (as before the menu was ever opened) shows as the editor clamps.
    SettingsSnapshot zero{};
    // Zero is below the minimum of 1 for these numeric fields, so each comes back as 1; Load_input
    // is a list index and stays 0.
    RestoreSnapshot(zero, s);
    EXPECT_EQ(s.max_pump_current_at_loadinput, 1);
    EXPECT_EQ(s.Pump_max, 1);
    EXPECT_EQ(s.RpmCan.Id, 1);
    EXPECT_EQ(s.RpmCan.Length, 1);
    EXPECT_EQ(s.PumpCan.Factor, 1);
    EXPECT_EQ(s.InjCan.Mode_Length, 1);
    EXPECT_EQ(s.Load_input, 0);
}

}  // namespace
}  // namespace rkx
