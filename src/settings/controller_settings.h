// The controller's settings as one record, with the word layout of its 32-word settings
// memory, the packed CAN flags and access bits, and the snapshot behind the editor's Cancel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rkx {

struct CanSignalSettings {
    int Id = 1;
    int flag_Type = 0;
    int flag_Format = 0;
    int flag_Mode = 0;
    int Mode_Num = 0;
    int Startbit = 0;
    int Length = 1;
    int Factor = 1;
    int flag_Mode_Format = 0;
    int Mode_Startbit = 0;
    int Mode_Length = 1;
    int Free = 0;

    bool operator==(const CanSignalSettings&) const = default;
};

struct ControllerSettings {
    int Load_input = 0;
    int min_pump_current_at_loadinput = 0;
    int max_pump_current_at_loadinput = 100;
    int pump_current_decrease = 0;
    int Pump_min = 0;
    int Pump_max = 100;
    int Pump_activate_input = 0;
    int Prime_puls = 0;
    int Prime_puls_length = 0;
    int Prime_puls_current = 0;
    int load_input_lost_reaction = 0;
    int CAN_Msg_preset_values = 0;
    CanSignalSettings RpmCan;
    CanSignalSettings InjCan;
    CanSignalSettings PumpCan;

    bool operator==(const ControllerSettings&) const = default;
};

enum class Region { PumpRegion, RpmCanRegion, InjCanRegion, PumpCanRegion };
inline constexpr std::array<Region, 4> kRegions = {Region::PumpRegion, Region::RpmCanRegion,
                                                   Region::InjCanRegion, Region::PumpCanRegion};

// Words of the controller's settings memory (addresses 0-31).
inline constexpr std::size_t kSettingsAreaWords = 32;

// Size of a region in the controller's memory: 16, 6, 5, 5 words (reserved words included).
int RegionWordCount(Region region);
// First word address of a region: 0, 16, 22, 27.
int RegionStartAddress(Region region);

// The words a download writes for `region`, in address order (6, 6, 5, 5 words).
// A word is high * 256 + low; each byte field contributes its low eight bits.
std::vector<std::uint16_t> RegionWords(const ControllerSettings& s, Region region);

// The whole settings memory as the record gives it: RegionWords at their addresses,
// the reserved words 6-15 zero.
std::array<std::uint16_t, kSettingsAreaWords> SettingsAreaWords(const ControllerSettings& s);

// The block-read reply a controller holding `s` sends for `region`: "Z", RegionWordCount
// words high byte first (reserved words 0), checksum. For tests and the simulator.
std::vector<std::uint8_t> EncodeRegionReply(const ControllerSettings& s, Region region);

// Applies a complete block-read reply ("Z", two bytes per word high first, checksum) of
// `region`. Numeric fields are clamped into their ranges as the editor does; list indexes
// beyond the last item are kept. A reply too short for the region's bytes changes nothing
// and returns false. "Too short" means fewer than 1 + 2 * RegionWordCount(region) bytes;
// the checksum byte is not required and neither the first byte nor the checksum is
// checked here (the dispatcher has done that). Setting CAN_Msg_preset_values applies no
// preset.
bool DecodeRegion(ControllerSettings& s, Region region, std::span<const std::uint8_t> reply);

int EncodeCanFlags(const CanSignalSettings& signal);
void DecodeCanFlags(CanSignalSettings& signal, int v);

// The five user-access check boxes.
struct AccessLevel {
    bool diagnostics_visible = true;     // bit 0; checked in the window's design
    bool diagnostics_resetable = false;  // bit 1
    bool readonly = false;               // bit 2
    bool dashboard_only = false;         // bit 3
    bool no_access = false;              // bit 4

    bool restricted() const { return dashboard_only || no_access; }
    bool operator==(const AccessLevel&) const = default;
};

int EncodeAccessBits(const AccessLevel& level);
AccessLevel DecodeAccessBits(int word);

// 40 slots: the eleven pump fields, the preset index, a reserved zero, then nine fields
// (Id, CanFlags, Startbit, Length, Factor, Mode_Startbit, Mode_Length, Mode_Num, Free)
// for each of the three CAN signals.
using SettingsSnapshot = std::array<std::int32_t, 40>;
void ClearSnapshot(SettingsSnapshot& snapshot);
void CaptureSnapshot(SettingsSnapshot& snapshot, const ControllerSettings& s);
// Writes the slots back in slot order: list fields by index, CanFlags through
// DecodeCanFlags, numeric fields clamped into their ranges as the editor does. Slot 12 is
// not used. Applies no preset.
void RestoreSnapshot(const SettingsSnapshot& snapshot, ControllerSettings& s);

// One editable field of the record: a pump field, or a field of one CAN signal.
struct SettingsField {
    int ControllerSettings::*pump = nullptr;
    CanSignalSettings ControllerSettings::*signal = nullptr;
    int CanSignalSettings::*can = nullptr;

    int& in(ControllerSettings& s) const { return signal != nullptr ? (s.*signal).*can : s.*pump; }
    int in(const ControllerSettings& s) const {
        return signal != nullptr ? (s.*signal).*can : s.*pump;
    }
};

}  // namespace rkx
