/*
 * Pins down the field tables behind the settings editor. kPumpFields and kCanFields give each
 * field's name, kind, range, caption, unit, hint and list items, and each entry's member pointer
 * ties the table default to the record default. FindPumpField and FindCanField look entries up by
 * name, and ClampPumpField and ClampCanField apply the ranges. kAccessBoxes maps check boxes to
 * access bits, and ModeControlsFor picks how the mode controls look.
 */
#include "settings/field_ranges.h"

#include <gtest/gtest.h>

#include <string>

namespace rkx {
namespace {

TEST(SettingsFieldRanges, PumpFieldsHaveTheirCaptionsRangesAndUnits) {
    struct Row {
        const char* name;
        FieldKind kind;
        int min, max;
        const char* caption;
        const char* unit;
        const char* hint;
        int items;
    };
    // Rows follow the order of kPumpFields, which the loop checks index by index. The last row is
    // the preset list, with max -1 and no items of its own.
    const Row rows[] = {
        {"Load_input", FieldKind::List, 0, 2, "Load input :", "", "", 3},
        {"min_pump_current_at_loadinput", FieldKind::Numeric, 0, 99,
         "min pump current at :", "% load input", "0...99 %", 0},
        {"max_pump_current_at_loadinput", FieldKind::Numeric, 1, 200,
         "max pump current at :", "% load input", "1...200 %", 0},
        {"pump_current_decrease", FieldKind::Numeric, 0, 100,
         "pump current decrease :", "% in 0,1 sec", "0...100 %", 0},
        {"Pump_min", FieldKind::Numeric, 0, 99,
         "min pump current\xC2\xA0:", "%\xC2\xA0 (stall protection)", "0...99 %", 0},
        {"Pump_max", FieldKind::Numeric, 1, 100, "max pump current :", "%", "1...100 %", 0},
        {"Pump_activate_input", FieldKind::List, 0, 3, "Pump activate input :", "", "", 4},
        {"Prime_puls", FieldKind::List, 0, 2, "Prime puls :", "", "", 3},
        {"Prime_puls_length", FieldKind::Numeric, 0, 20, "Prime puls length :", "sec", "0...20 sec",
         0},
        {"Prime_puls_current", FieldKind::Numeric, 0, 100, "Prime puls current :", "%", "0...100%",
         0},
        {"load_input_lost_reaction", FieldKind::Numeric, 0, 100,
         "load input lost signal\xC2\xA0:", "%", "0...100%", 0},
        {"CAN_Msg_preset_values", FieldKind::PresetList, 0, -1, "Msg preset values :", "", "", 0},
    };
    // The counts must match first, so indexing rows by the table index stays in bounds.
    ASSERT_EQ(std::size(rows), kPumpFields.size());
    for (std::size_t i = 0; i < kPumpFields.size(); ++i) {
        const FieldInfo& f = kPumpFields[i].info;
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(f.name, rows[i].name);
        EXPECT_EQ(f.kind, rows[i].kind);
        EXPECT_EQ(f.min, rows[i].min);
        EXPECT_EQ(f.max, rows[i].max);
        EXPECT_EQ(f.caption, rows[i].caption);
        EXPECT_EQ(f.unit, rows[i].unit);
        EXPECT_EQ(f.hint, rows[i].hint);
        EXPECT_EQ(f.itemCount(), rows[i].items);
        if (f.kind == FieldKind::List) {
            // List ranges run from 0 to the last item, so a list with n items has max n - 1.
            EXPECT_EQ(f.itemCount(), f.max + 1);
        }
        // The table's default is the record's default.
        EXPECT_EQ(ControllerSettings{}.*kPumpFields[i].member, f.defaultValue);
        // Lookup by name returns the address of the table entry itself.
        EXPECT_EQ(FindPumpField(f.name), &kPumpFields[i]);
    }
    // An unknown name gives nullptr.
    EXPECT_EQ(FindPumpField("nope"), nullptr);
}

TEST(SettingsFieldRanges, ListItems) {
    const auto& load = FindPumpField("Load_input")->info.items;
    EXPECT_EQ(std::vector<std::string_view>(load.begin(), load.end()),
              (std::vector<std::string_view>{"PWM", "Injector", "CAN"}));
    // Pump_activate_input has four items, the last one empty, matching its range 0 to 3.
    const auto& act = FindPumpField("Pump_activate_input")->info.items;
    EXPECT_EQ(std::vector<std::string_view>(act.begin(), act.end()),
              (std::vector<std::string_view>{"Enable pin low", "CAN pump relay",
                                             "Enable pin high (open)", ""}));
    const auto& prime = FindPumpField("Prime_puls")->info.items;
    EXPECT_EQ(std::vector<std::string_view>(prime.begin(), prime.end()),
              (std::vector<std::string_view>{"Enable pin", "CAN pump relay", "Powerup"}));
    EXPECT_EQ(FindCanField("flag_Type")->info.items[1], "Signed");
    EXPECT_EQ(FindCanField("flag_Format")->info.items[0], "Motorola");
    EXPECT_EQ(FindCanField("flag_Format")->info.items[1], "Intel");
    EXPECT_EQ(FindCanField("flag_Mode")->info.items[0], "Signal");
    EXPECT_EQ(FindCanField("flag_Mode")->info.items[1], "M=");
    EXPECT_EQ(FindCanField("flag_Mode_Format")->info.items[1], "Intel");
}

TEST(SettingsFieldRanges, CanFieldsHaveTheirCaptionsRangesAndItems) {
    struct Row {
        const char* name;
        int min, max;
        const char* hint;
        const char* rpmCaption;
        const char* otherCaption;
    };
    // The rpmCaption column is checked against info.caption and the otherCaption column against
    // otherCaption; the two differ only for Mode_Startbit and Mode_Length.
    const Row rows[] = {
        {"Id", 1, 2047, "", "CAN Id :", "CAN Id :"},
        {"flag_Type", 0, 1, "", "Type :", "Type :"},
        {"flag_Format", 0, 1, "", "Byteorder :", "Byteorder :"},
        {"flag_Mode", 0, 1, "", "Mode :", "Mode :"},
        {"Mode_Num", 0, 255, "1...255", "", ""},
        {"Startbit", 0, 63, "0...63", "Bitpos :", "Bitpos :"},
        {"Length", 1, 16, "1...16", "Length :", "Length :"},
        {"Factor", 1, 255, "1...255", "Factor :", "Factor :"},
        {"flag_Mode_Format", 0, 1, "", "Mode Format :", "Mode Format :"},
        {"Mode_Startbit", 0, 63, "0...63", "Mode Startbit :", "M Startbit :"},
        {"Mode_Length", 1, 16, "1...16", "Mode Length :", "M Length :"},
        {"Free", 0, 255, "1...255", "Free :", "Free :"},
    };
    ASSERT_EQ(std::size(rows), kCanFields.size());
    for (std::size_t i = 0; i < kCanFields.size(); ++i) {
        const auto& f = kCanFields[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(f.info.name, rows[i].name);
        EXPECT_EQ(f.info.min, rows[i].min);
        EXPECT_EQ(f.info.max, rows[i].max);
        EXPECT_EQ(f.info.hint, rows[i].hint);
        EXPECT_EQ(f.info.caption, rows[i].rpmCaption);
        EXPECT_EQ(f.otherCaption, rows[i].otherCaption);
        // Each CAN table default must equal the matching member of a default CanSignalSettings.
        EXPECT_EQ(CanSignalSettings{}.*f.member, f.info.defaultValue);
    }
    // Free stays in the table but is marked not visible.
    EXPECT_FALSE(FindCanField("Free")->visible);
    // A control name is built from controlPrefix, then the signal prefix, then the field's control
    // name.
    EXPECT_EQ(std::string(FindCanField("Id")->controlPrefix) + "RpmCan_" +
                  std::string(FindCanField("Id")->info.control),
              "AdvSpinEdit_RpmCan_Id");
    EXPECT_EQ(std::string(FindCanField("Mode_Num")->controlPrefix) + "InjCan_" +
                  std::string(FindCanField("Mode_Num")->info.control),
              "sDecimalSpinEdit_InjCan_Mode_Num");
    EXPECT_EQ(kCanSignals[0].caption, "RPM");
    EXPECT_EQ(kCanSignals[1].caption, "Injection time");
    EXPECT_EQ(kCanSignals[2].caption, "Pump relay");
}

TEST(SettingsFieldRanges, ClampNumericKeepList) {
    // Numeric fields clamp to their range: Length 0 rises to 1, and Id 5000 falls to 2047.
    EXPECT_EQ(ClampCanField(&CanSignalSettings::Length, 0), 1);
    EXPECT_EQ(ClampCanField(&CanSignalSettings::Id, 5000), 2047);
    // List and preset fields pass through unchanged, even 7, -1 or 42.
    EXPECT_EQ(ClampCanField(&CanSignalSettings::flag_Type, 7), 7);
    EXPECT_EQ(ClampPumpField(&ControllerSettings::Pump_max, 250), 100);
    EXPECT_EQ(ClampPumpField(&ControllerSettings::Pump_min, -3), 0);
    EXPECT_EQ(ClampPumpField(&ControllerSettings::Load_input, -1), -1);
    EXPECT_EQ(ClampPumpField(&ControllerSettings::CAN_Msg_preset_values, 42), 42);
}

TEST(SettingsFieldRanges, AccessBoxes) {
    int sum = 0;
    for (const auto& box : kAccessBoxes) {
        AccessLevel only{};
        // diagnostics_visible is cleared explicitly so that only the box's own member is set.
        only.diagnostics_visible = false;
        only.*box.member = true;
        EXPECT_EQ(EncodeAccessBits(only), box.value) << box.caption;
        sum += box.value;
    }
    // Together the box values add up to 31, all five access bits.
    EXPECT_EQ(sum, 31);
    EXPECT_EQ(kAccessBoxes[4].caption, "No Access to ECU");
}

TEST(SettingsFieldRanges, ModeControlsLook) {
    // Index 1 gives a 50-wide mode list with no drop-down button and shows Mode_Num with the mode
    // fields enabled. Index 0 gives a 97-wide list with a drop-down, hides Mode_Num and disables
    // the mode fields.
    const auto m = ModeControlsFor(1);
    EXPECT_EQ(m.modeListWidth, 50);
    EXPECT_FALSE(m.dropDownButton);
    EXPECT_TRUE(m.modeNumVisible);
    EXPECT_TRUE(m.modeFieldsEnabled);
    const auto s = ModeControlsFor(0);
    EXPECT_EQ(s.modeListWidth, 97);
    EXPECT_TRUE(s.dropDownButton);
    EXPECT_FALSE(s.modeNumVisible);
    EXPECT_FALSE(s.modeFieldsEnabled);
}

}  // namespace
}  // namespace rkx
