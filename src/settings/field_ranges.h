// The editor's description of every field of ControllerSettings as data: range,
// caption, unit label, hint, list items, default, and the member it edits. The desktop
// view builds the options editor from these tables; DecodeRegion, RestoreSnapshot and
// ApplyPreset clamp with the same ranges.
//
// Texts are UTF-8. kNbsp is the no-break space that two captions and one unit carry.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "settings/controller_settings.h"

namespace rkx {

inline constexpr std::string_view kNbsp = "\xC2\xA0";

enum class FieldKind {
    Numeric,     // whole number, step 1, clamped into [min, max] by the editor
    List,        // index of the selected item; an index beyond the last item is kept
    PresetList,  // list whose items are the preset names of the preset table
};

struct FieldInfo {
    std::string_view name;     // field name in ControllerSettings / CanSignalSettings
    std::string_view control;  // editor control name (for CAN fields: without the stem)
    std::string_view caption;  // label left of the control ("" when the field has none)
    FieldKind kind;
    int min;                // Numeric: range; List: 0 .. item count - 1
    int max;                //   PresetList: 0 .. -1 here, the real count is the table's
    std::string_view unit;  // unit label right of the control ("" when none)
    std::string_view hint;  // hint shown over the control ("" when none)
    std::span<const std::string_view> items;  // List items in index order
    int defaultValue;

    int itemCount() const { return static_cast<int>(items.size()); }
    // The value the editor shows after being given `v`: numeric fields clamped into
    // [min, max]; list indexes kept as they are.
    constexpr int Clamp(int v) const {
        if (kind != FieldKind::Numeric) return v;
        return v < min ? min : (v > max ? max : v);
    }
};

namespace items {
inline constexpr std::array<std::string_view, 3> kLoadInput = {"PWM", "Injector", "CAN"};
// Item 3 is an empty item of the list, kept so that index 3 still shows.
inline constexpr std::array<std::string_view, 4> kPumpActivateInput = {
    "Enable pin low", "CAN pump relay", "Enable pin high (open)", ""};
inline constexpr std::array<std::string_view, 3> kPrimePuls = {"Enable pin", "CAN pump relay",
                                                               "Powerup"};
inline constexpr std::array<std::string_view, 2> kType = {"Unsigned", "Signed"};
inline constexpr std::array<std::string_view, 2> kByteOrder = {"Motorola", "Intel"};
inline constexpr std::array<std::string_view, 2> kMode = {"Signal", "M="};
}  // namespace items

// ---- Pump settings ------------------------------------------------------------------

struct PumpFieldInfo {
    FieldInfo info;
    int ControllerSettings::*member;
};

// clang-format off
inline constexpr std::array<PumpFieldInfo, 12> kPumpFields = {{
    // name, control, caption, kind, min, max, unit, hint, items, default; member
    {{"Load_input", "ComboBox_Load_input", "Load input :",
      FieldKind::List, 0, 2, "", "", items::kLoadInput, 0},
     &ControllerSettings::Load_input},
    {{"min_pump_current_at_loadinput", "SpinEdit_min_pump_current_at_loadinput", "min pump current at :",
      FieldKind::Numeric, 0, 99, "% load input", "0...99 %", {}, 0},
     &ControllerSettings::min_pump_current_at_loadinput},
    {{"max_pump_current_at_loadinput", "SpinEdit_max_pump_current_at_loadinput", "max pump current at :",
      FieldKind::Numeric, 1, 200, "% load input", "1...200 %", {}, 100},
     &ControllerSettings::max_pump_current_at_loadinput},
    {{"pump_current_decrease", "SpinEdit_pump_current_decrease", "pump current decrease :",
      FieldKind::Numeric, 0, 100, "% in 0,1 sec", "0...100 %", {}, 0},
     &ControllerSettings::pump_current_decrease},
    {{"Pump_min", "SpinEdit_Pump_min", "min pump current\xC2\xA0:",
      FieldKind::Numeric, 0, 99, "%\xC2\xA0 (stall protection)", "0...99 %", {}, 0},
     &ControllerSettings::Pump_min},
    {{"Pump_max", "SpinEdit_Pump_max", "max pump current :",
      FieldKind::Numeric, 1, 100, "%", "1...100 %", {}, 100},
     &ControllerSettings::Pump_max},
    {{"Pump_activate_input", "sComboBox_Pump_activate_input", "Pump activate input :",
      FieldKind::List, 0, 3, "", "", items::kPumpActivateInput, 0},
     &ControllerSettings::Pump_activate_input},
    {{"Prime_puls", "sComboBox_Prime_puls", "Prime puls :",
      FieldKind::List, 0, 2, "", "", items::kPrimePuls, 0},
     &ControllerSettings::Prime_puls},
    {{"Prime_puls_length", "SpinEdit_Prime_puls_length", "Prime puls length :",
      FieldKind::Numeric, 0, 20, "sec", "0...20 sec", {}, 0},
     &ControllerSettings::Prime_puls_length},
    {{"Prime_puls_current", "SpinEdit_Prime_puls_current", "Prime puls current :",
      FieldKind::Numeric, 0, 100, "%", "0...100%", {}, 0},
     &ControllerSettings::Prime_puls_current},
    {{"load_input_lost_reaction", "SpinEdit_load_input_lost_reaction", "load input lost signal\xC2\xA0:",
      FieldKind::Numeric, 0, 100, "%", "0...100%", {}, 0},
     &ControllerSettings::load_input_lost_reaction},
    {{"CAN_Msg_preset_values", "ComboBox_CAN_Msg_preset_values", "Msg preset values :",
      FieldKind::PresetList, 0, -1, "", "", {}, 0},
     &ControllerSettings::CAN_Msg_preset_values},
}};
// clang-format on

// ---- CAN signals ----------------------------------------------------------------------

struct CanFieldInfo {
    FieldInfo info;                  // caption as shown for RpmCan
    std::string_view otherCaption;   // caption for InjCan and PumpCan
    std::string_view controlPrefix;  // "AdvSpinEdit_", "sComboBox_" or "sDecimalSpinEdit_"
    bool visible;                    // false: the control exists but is hidden (Free)
    int CanSignalSettings::*member;
};

// In the editor's order. Full control name: controlPrefix + stem + "_" + control,
// e.g. "sComboBox_" + "RpmCan" + "_" + "flag_Mode".
// clang-format off
inline constexpr std::array<CanFieldInfo, 12> kCanFields = {{
    // {name, control, RpmCan caption, kind, min, max, unit, hint, items, default},
    //  caption for InjCan/PumpCan, control prefix, visible, member
    {{"Id", "Id", "CAN Id :", FieldKind::Numeric, 1, 2047, "", "", {}, 1},
     "CAN Id :", "AdvSpinEdit_", true, &CanSignalSettings::Id},
    {{"flag_Type", "flag_Type", "Type :", FieldKind::List, 0, 1, "", "", items::kType, 0},
     "Type :", "sComboBox_", true, &CanSignalSettings::flag_Type},
    {{"flag_Format", "flag_Format", "Byteorder :", FieldKind::List, 0, 1, "", "", items::kByteOrder, 0},
     "Byteorder :", "sComboBox_", true, &CanSignalSettings::flag_Format},
    {{"flag_Mode", "flag_Mode", "Mode :", FieldKind::List, 0, 1, "", "", items::kMode, 0},
     "Mode :", "sComboBox_", true, &CanSignalSettings::flag_Mode},
    {{"Mode_Num", "Mode_Num", "", FieldKind::Numeric, 0, 255, "", "1...255", {}, 0},
     "", "sDecimalSpinEdit_", true, &CanSignalSettings::Mode_Num},
    {{"Startbit", "Startbit", "Bitpos :", FieldKind::Numeric, 0, 63, "", "0...63", {}, 0},
     "Bitpos :", "sDecimalSpinEdit_", true, &CanSignalSettings::Startbit},
    {{"Length", "Length", "Length :", FieldKind::Numeric, 1, 16, "", "1...16", {}, 1},
     "Length :", "sDecimalSpinEdit_", true, &CanSignalSettings::Length},
    {{"Factor", "Factor", "Factor :", FieldKind::Numeric, 1, 255, "", "1...255", {}, 1},
     "Factor :", "sDecimalSpinEdit_", true, &CanSignalSettings::Factor},
    {{"flag_Mode_Format", "flag_Mode_Format", "Mode Format :", FieldKind::List, 0, 1, "", "", items::kByteOrder, 0},
     "Mode Format :", "sComboBox_", true, &CanSignalSettings::flag_Mode_Format},
    {{"Mode_Startbit", "Mode_Startbit", "Mode Startbit :", FieldKind::Numeric, 0, 63, "", "0...63", {}, 0},
     "M Startbit :", "sDecimalSpinEdit_", true, &CanSignalSettings::Mode_Startbit},
    {{"Mode_Length", "Mode_Length", "Mode Length :", FieldKind::Numeric, 1, 16, "", "1...16", {}, 1},
     "M Length :", "sDecimalSpinEdit_", true, &CanSignalSettings::Mode_Length},
    {{"Free", "Free", "Free :", FieldKind::Numeric, 0, 255, "", "1...255", {}, 0},
     "Free :", "sDecimalSpinEdit_", false, &CanSignalSettings::Free},
}};
// clang-format on

struct CanSignalInfo {
    std::string_view stem;     // "RpmCan", "InjCan", "PumpCan"
    std::string_view caption;  // group caption
    CanSignalSettings ControllerSettings::*member;
};

inline constexpr std::array<CanSignalInfo, 3> kCanSignals = {{
    {"RpmCan", "RPM", &ControllerSettings::RpmCan},
    {"InjCan", "Injection time", &ControllerSettings::InjCan},
    {"PumpCan", "Pump relay", &ControllerSettings::PumpCan},
}};

// ---- User access check boxes (AccessBits) ---------------------------------------------

struct AccessBoxInfo {
    int value;  // bit value in AccessBits
    std::string_view control;
    std::string_view caption;
    bool AccessLevel::*member;
};

inline constexpr std::array<AccessBoxInfo, 5> kAccessBoxes = {{
    {1, "CheckBox_Motor_en_ECU_diagnostics_visible", "Motor + system diagnostics visible",
     &AccessLevel::diagnostics_visible},
    {2, "CheckBox_Motor_en_ECU_diagnostics_resetable", "Motor + system diagnostics resetable",
     &AccessLevel::diagnostics_resetable},
    {4, "CheckBox_ECU_readonly", "ECU settings Readonly", &AccessLevel::readonly},
    {8, "CheckBox_Display_dashboard_only", "Display dashboard only", &AccessLevel::dashboard_only},
    {16, "CheckBox_No_access_to_ECU", "No Access to ECU", &AccessLevel::no_access},
}};

// ---- Mode list look (RefreshModeControls) -------------------------------------

struct ModeControlsLook {
    int modeListWidth;       // pixels
    bool dropDownButton;     // the Mode list's drop-down button shown
    bool modeNumVisible;     // Mode_Num field shown right of the list
    bool modeFieldsEnabled;  // flag_Mode_Format, Mode_Startbit, Mode_Length enabled
};

// flag_Mode 1 ("M="): narrow list, number shown, mode fields enabled; any other index
// (0 "Signal", or an out-of-range index kept from a reply) gives the "Signal" look.
constexpr ModeControlsLook ModeControlsFor(int flagMode) {
    return flagMode == 1 ? ModeControlsLook{50, false, true, true}
                         : ModeControlsLook{97, true, false, false};
}

// Lookups by field name; nullptr when there is no such field.
const PumpFieldInfo* FindPumpField(std::string_view name);
const CanFieldInfo* FindCanField(std::string_view name);

// Clamping with the tables above.
int ClampPumpField(int ControllerSettings::*member, int v);
int ClampCanField(int CanSignalSettings::*member, int v);

}  // namespace rkx
