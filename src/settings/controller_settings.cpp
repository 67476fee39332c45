/*
 * Converts ControllerSettings to and from the controller's settings memory, four regions of 16-bit
 * words at fixed word addresses. RegionWords packs two byte-sized fields per word,
 * EncodeRegionReply frames a region's words as a reply, and DecodeRegion reads such a reply back,
 * storing each value through SetPump or SetCan. A snapshot array holds the same fields one per
 * slot, filled by CaptureSnapshot and read back by RestoreSnapshot through the same helpers.
 */
#include "settings/controller_settings.h"

#include "settings/field_ranges.h"

namespace rkx {
namespace {

// Two byte fields packed as high * 256 + low. Each field contributes its low eight bits,
// so a list index of -1 (no selected item) becomes 0xFF, which decodes back to an index
// beyond the list's items and is kept.
std::uint16_t Pack(int high, int low) {
    // Example: Pack(3, 200) = 3 * 256 + 200 = 968 (0x03C8); Pack(-1, 0) = 0xFF00.
    return static_cast<std::uint16_t>(((high & 0xFF) << 8) | (low & 0xFF));
}

void SetPump(ControllerSettings& s, int ControllerSettings::*member, int v) {
    s.*member = ClampPumpField(member, v);
}

void SetCan(CanSignalSettings& c, int CanSignalSettings::*member, int v) {
    c.*member = ClampCanField(member, v);
}

std::vector<std::uint16_t> CanWords(const CanSignalSettings& c) {
    // Five words: the whole 16-bit Id, then the eight byte fields in pairs, flags first.
    return {static_cast<std::uint16_t>(c.Id & 0xFFFF), Pack(EncodeCanFlags(c), c.Startbit),
            Pack(c.Length, c.Factor), Pack(c.Mode_Startbit, c.Mode_Length),
            Pack(c.Mode_Num, c.Free)};
}

// The ten bytes Id high, Id low, CanFlags, Startbit, Length, Factor, Mode_Startbit,
// Mode_Length, Mode_Num, Free starting at b[0].
void ApplyCanBytes(CanSignalSettings& c, std::span<const std::uint8_t> b) {
    SetCan(c, &CanSignalSettings::Id, b[0] * 256 + b[1]);
    DecodeCanFlags(c, b[2]);
    SetCan(c, &CanSignalSettings::Startbit, b[3]);
    SetCan(c, &CanSignalSettings::Length, b[4]);
    SetCan(c, &CanSignalSettings::Factor, b[5]);
    SetCan(c, &CanSignalSettings::Mode_Startbit, b[6]);
    SetCan(c, &CanSignalSettings::Mode_Length, b[7]);
    SetCan(c, &CanSignalSettings::Mode_Num, b[8]);
    SetCan(c, &CanSignalSettings::Free, b[9]);
}

}  // namespace

// The regions lie back to back at words 0-15, 16-21, 22-26 and 27-31; a value outside the enum
// gives 0.
int RegionWordCount(Region region) {
    switch (region) {
        case Region::PumpRegion:
            return 16;
        case Region::RpmCanRegion:
            return 6;
        case Region::InjCanRegion:
            return 5;
        case Region::PumpCanRegion:
            return 5;
    }
    return 0;
}

int RegionStartAddress(Region region) {
    switch (region) {
        case Region::PumpRegion:
            return 0;
        case Region::RpmCanRegion:
            return 16;
        case Region::InjCanRegion:
            return 22;
        case Region::PumpCanRegion:
            return 27;
    }
    return 0;
}

std::vector<std::uint16_t> RegionWords(const ControllerSettings& s, Region region) {
    switch (region) {
        case Region::PumpRegion:
            // Six words for a sixteen-word region; the rest stay zero in SettingsAreaWords and are
            // zero-padded by EncodeRegionReply.
            return {Pack(s.Load_input, s.min_pump_current_at_loadinput),
                    Pack(s.max_pump_current_at_loadinput, s.pump_current_decrease),
                    Pack(s.Pump_min, s.Pump_max),
                    Pack(s.Pump_activate_input, s.Prime_puls),
                    Pack(s.Prime_puls_length, s.Prime_puls_current),
                    Pack(s.load_input_lost_reaction, 0)};
        case Region::RpmCanRegion: {
            // The preset index plus five CAN words fill the region's six words.
            std::vector<std::uint16_t> words{Pack(s.CAN_Msg_preset_values, 0)};
            const auto can = CanWords(s.RpmCan);
            words.insert(words.end(), can.begin(), can.end());
            return words;
        }
        case Region::InjCanRegion:
            return CanWords(s.InjCan);
        case Region::PumpCanRegion:
            return CanWords(s.PumpCan);
    }
    return {};
}

std::array<std::uint16_t, kSettingsAreaWords> SettingsAreaWords(const ControllerSettings& s) {
    // Zero-initialised, so words no region fills stay 0.
    std::array<std::uint16_t, kSettingsAreaWords> area{};
    for (Region region : kRegions) {
        const auto words = RegionWords(s, region);
        for (std::size_t k = 0; k < words.size(); ++k) {
            area[RegionStartAddress(region) + k] = words[k];
        }
    }
    return area;
}

bool DecodeRegion(ControllerSettings& s, Region region, std::span<const std::uint8_t> reply) {
    // Byte 0 is skipped and each word takes two bytes; the trailing sum byte is neither required
    // nor checked here. Example: the pump region needs 1 + 32 = 33 bytes.
    const std::size_t needed = 1 + 2 * static_cast<std::size_t>(RegionWordCount(region));
    if (reply.size() < needed) return false;
    const auto b = reply;
    switch (region) {
        case Region::PumpRegion:
            // One byte per field in RegionWords' order: b[1] and b[2] are the first word's high
            // and low bytes.
            SetPump(s, &ControllerSettings::Load_input, b[1]);
            SetPump(s, &ControllerSettings::min_pump_current_at_loadinput, b[2]);
            SetPump(s, &ControllerSettings::max_pump_current_at_loadinput, b[3]);
            SetPump(s, &ControllerSettings::pump_current_decrease, b[4]);
            SetPump(s, &ControllerSettings::Pump_min, b[5]);
            SetPump(s, &ControllerSettings::Pump_max, b[6]);
            SetPump(s, &ControllerSettings::Pump_activate_input, b[7]);
            SetPump(s, &ControllerSettings::Prime_puls, b[8]);
            SetPump(s, &ControllerSettings::Prime_puls_length, b[9]);
            SetPump(s, &ControllerSettings::Prime_puls_current, b[10]);
            SetPump(s, &ControllerSettings::load_input_lost_reaction, b[11]);
            break;
        case Region::RpmCanRegion:
            // Selects the list entry only; the preset is not applied.
            s.CAN_Msg_preset_values = b[1];
            // b[2] is the preset word's low byte, always packed as 0, so the CAN bytes start at
            // b[3].
            ApplyCanBytes(s.RpmCan, b.subspan(3, 10));
            break;
        case Region::InjCanRegion:
            ApplyCanBytes(s.InjCan, b.subspan(1, 10));
            break;
        case Region::PumpCanRegion:
            ApplyCanBytes(s.PumpCan, b.subspan(1, 10));
            break;
    }
    return true;
}

std::vector<std::uint8_t> EncodeRegionReply(const ControllerSettings& s, Region region) {
    // Reply layout: 'Z', each word high byte first, then one byte holding the sum of all earlier
    // bytes, 'Z' included, modulo 256.
    std::vector<std::uint8_t> reply{'Z'};
    auto words = RegionWords(s, region);
    words.resize(static_cast<std::size_t>(RegionWordCount(region)), 0);  // reserved words
    for (std::uint16_t w : words) {
        reply.push_back(static_cast<std::uint8_t>(w >> 8));
        reply.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    std::uint8_t sum = 0;
    for (std::uint8_t byte : reply) sum = static_cast<std::uint8_t>(sum + byte);
    reply.push_back(sum);
    return reply;
}

int EncodeCanFlags(const CanSignalSettings& c) {
    // Bits 0-3 are Format, Type, Mode, Mode_Format; a flag counts only when it is exactly 1.
    return (c.flag_Format == 1 ? 1 : 0) + (c.flag_Type == 1 ? 2 : 0) + (c.flag_Mode == 1 ? 4 : 0) +
           (c.flag_Mode_Format == 1 ? 8 : 0);
}

void DecodeCanFlags(CanSignalSettings& c, int v) {
    // Peels off the weights from the highest; for v = 13: Mode_Format 1, leaving 5 for Mode 1,
    // leaving 1 for Type 0 and Format 1.
    c.flag_Mode_Format = v >= 8 ? 1 : 0;
    if (v >= 8) v -= 8;
    c.flag_Mode = v >= 4 ? 1 : 0;
    if (v >= 4) v -= 4;
    c.flag_Type = v >= 2 ? 1 : 0;
    if (v >= 2) v -= 2;
    c.flag_Format = v >= 1 ? 1 : 0;
}

int EncodeAccessBits(const AccessLevel& level) {
    return (level.diagnostics_visible ? 1 : 0) + (level.diagnostics_resetable ? 2 : 0) +
           (level.readonly ? 4 : 0) + (level.dashboard_only ? 8 : 0) + (level.no_access ? 16 : 0);
}

AccessLevel DecodeAccessBits(int v) {
    AccessLevel level;
    // Same scheme over five bits; v = 21 = 16 + 4 + 1 sets no_access, readonly and
    // diagnostics_visible.
    level.no_access = v >= 16;
    if (v >= 16) v -= 16;
    level.dashboard_only = v >= 8;
    if (v >= 8) v -= 8;
    level.readonly = v >= 4;
    if (v >= 4) v -= 4;
    level.diagnostics_resetable = v >= 2;
    if (v >= 2) v -= 2;
    level.diagnostics_visible = v >= 1;
    return level;
}

void ClearSnapshot(SettingsSnapshot& snapshot) {
    snapshot.fill(0);
}

namespace {

// Each CAN signal takes nine slots from its base, ending at 21, 30 and 39; bases pair with
// kCanSignals by index.
constexpr std::size_t kCanSlotBase[3] = {13, 22, 31};

void CaptureCan(SettingsSnapshot& snap, std::size_t base, const CanSignalSettings& c) {
    // The Id is kept whole here, not split into two bytes as in CanWords.
    snap[base + 0] = c.Id;
    snap[base + 1] = EncodeCanFlags(c);
    snap[base + 2] = c.Startbit;
    snap[base + 3] = c.Length;
    snap[base + 4] = c.Factor;
    snap[base + 5] = c.Mode_Startbit;
    snap[base + 6] = c.Mode_Length;
    snap[base + 7] = c.Mode_Num;
    snap[base + 8] = c.Free;
}

void RestoreCan(const SettingsSnapshot& snap, std::size_t base, CanSignalSettings& c) {
    SetCan(c, &CanSignalSettings::Id, snap[base + 0]);
    DecodeCanFlags(c, snap[base + 1]);
    SetCan(c, &CanSignalSettings::Startbit, snap[base + 2]);
    SetCan(c, &CanSignalSettings::Length, snap[base + 3]);
    SetCan(c, &CanSignalSettings::Factor, snap[base + 4]);
    SetCan(c, &CanSignalSettings::Mode_Startbit, snap[base + 5]);
    SetCan(c, &CanSignalSettings::Mode_Length, snap[base + 6]);
    SetCan(c, &CanSignalSettings::Mode_Num, snap[base + 7]);
    SetCan(c, &CanSignalSettings::Free, snap[base + 8]);
}

}  // namespace

void CaptureSnapshot(SettingsSnapshot& snap, const ControllerSettings& s) {
    // Slots 0-11 follow the order of kPumpFields (eleven pump fields, then the preset index).
    for (std::size_t i = 0; i < kPumpFields.size(); ++i) snap[i] = s.*kPumpFields[i].member;
    snap[12] = 0;
    for (std::size_t k = 0; k < kCanSignals.size(); ++k) {
        CaptureCan(snap, kCanSlotBase[k], s.*kCanSignals[k].member);
    }
}

void RestoreSnapshot(const SettingsSnapshot& snap, ControllerSettings& s) {
    // Every value goes back through ClampPumpField, as with a decoded reply.
    for (std::size_t i = 0; i < kPumpFields.size(); ++i) {
        SetPump(s, kPumpFields[i].member, snap[i]);  // list fields are kept as they are
    }
    // Slot 12 is reserved and not used.
    for (std::size_t k = 0; k < kCanSignals.size(); ++k) {
        RestoreCan(snap, kCanSlotBase[k], s.*kCanSignals[k].member);
    }
}

}  // namespace rkx
