/*
 * Drives the options panel and its CAN and scaling groups over the editor's settings. Open
 * snapshots the settings: Cancel writes that snapshot back and resumes polling, while Confirm
 * keeps the edits and sends them when online. The preset table is read from the application
 * folder, and choosing a row writes its values into the settings. RefreshModeControls then redraws
 * the mode controls of the three CAN signals from each signal's flag_Mode.
 */
#include "connection/options_control.h"

#include <filesystem>

#include "connection/messages.h"
#include "settings/field_ranges.h"
#include "settings/small_files.h"
#include "settings/utf8_path.h"

namespace rkx {
namespace {

// Index 0 is RpmCan and 1 is InjCan; every other value, negative or above 2, falls to PumpCan. The
// loops here pass only 0 to 2.
CanSignalSettings& Signal(ControllerSettings& s, int signal) {
    switch (signal) {
        case 0:
            return s.RpmCan;
        case 1:
            return s.InjCan;
        default:
            return s.PumpCan;
    }
}

// The lost-signal reaction means nothing when the load comes from the injector signal.
constexpr int kInjectorLoadInput = 1;

}  // namespace

void OptionsControl::Open() {
    const ChangedOnExit changed{host_};
    host_.SetOptionsButtons(true);
    // The snapshot is cleared before it is captured, so a Cancel restores exactly the values the
    // panel was opened with.
    ClearSnapshot(snapshot_);
    CaptureSnapshot(snapshot_, settings_);
    host_.SetFunctionButtons(false);
    host_.SetOptionsOkCaption();
    // Load_input 1 turns the lost-reaction controls off; for example, Load_input 0 leaves them on.
    panel_.lostReactionEnabled = settings_.Load_input != kInjectorLoadInput;
    panel_.visible = true;
}

void OptionsControl::Confirm() {
    const ChangedOnExit changed{host_};
    panel_.visible = false;
    panel_.pumpSettingsVisible = true;
    // Offline, the edits stay only in the editor and the function buttons come back. Online, the
    // host starts writing the settings to the controller.
    if (!gate_.online()) {
        host_.SetFunctionButtons(true);
    } else {
        host_.SendSettings();
    }
}

void OptionsControl::Cancel() {
    const ChangedOnExit changed{host_};
    // With the scaling group open, Cancel closes only the group.
    if (panel_.scalingGroupVisible) {
        panel_.scalingGroupVisible = false;
        host_.SetOptionsButtons(true);
        panel_.pumpSettingsVisible = true;
        return;
    }
    // Only the full Cancel restores the snapshot and resumes polling; closing the scaling group
    // above keeps every edit.
    RestoreSnapshot(snapshot_, settings_);
    host_.SetFunctionButtons(true);
    panel_.visible = false;
    gate_.ResumePolling();
}

void OptionsControl::MakeRoomForAccessPanels() {
    host_.SetOptionsButtons(false);
    panel_.pumpSettingsVisible = false;
}

void OptionsControl::CloseAfterAccessPanels() {
    panel_.visible = false;
    panel_.pumpSettingsVisible = true;
    host_.SetFunctionButtons(true);
}

void OptionsControl::OpenCanSettings() {
    const ChangedOnExit changed{host_};
    for (int signal = 0; signal < 3; ++signal) RefreshModeControls(signal);
    panel_.canSettingsVisible = true;
}

void OptionsControl::CloseCanSettings() {
    const ChangedOnExit changed{host_};
    panel_.canSettingsVisible = false;
}

void OptionsControl::SelectLoadInput(int selectedIndex) {
    const ChangedOnExit changed{host_};
    // A negative index gets the do-not-edit warning and leaves Load_input unchanged.
    if (selectedIndex < 0) {
        host_.ShowBox(BoxKind::Warning, msg::kDoNotEdit);
    } else {
        settings_.Load_input = selectedIndex;
        panel_.lostReactionEnabled = selectedIndex != kInjectorLoadInput;
    }
}

void OptionsControl::ShowScalingFrom(int ppi) {
    // With ppi 60 the caption reads "Change from 60 PPI to :", and newPpi starts at 60.
    panel_.scalingCaption = "Change from " + std::to_string(ppi) + " PPI to :";
    panel_.newPpi = ppi;
    panel_.scalingGroupVisible = true;
}

void OptionsControl::OpenScaling(int currentPpi) {
    const ChangedOnExit changed{host_};
    host_.SetOptionsButtons(false);
    panel_.pumpSettingsVisible = false;
    ShowScalingFrom(currentPpi);
}

void OptionsControl::RevertScaling(int savedPpi) {
    const ChangedOnExit changed{host_};
    ShowScalingFrom(savedPpi);
    panel_.pumpSettingsVisible = true;
}

void OptionsControl::CloseScaling() {
    const ChangedOnExit changed{host_};
    panel_.scalingGroupVisible = false;
    host_.SetOptionsButtons(true);
    panel_.pumpSettingsVisible = true;
}

bool OptionsControl::SaveScaling(int ppi) {
    const ChangedOnExit changed{host_};
    // sc.ini lives in the application folder. A failed write shows its error, but the group and
    // panel still close and false is returned.
    const bool ok = WriteScIni(PathFromUtf8(appFolder_) / sc_ini::kFileName, ppi);
    if (!ok) host_.ShowBox(BoxKind::Plain, msg::kScIniWriteError);
    panel_.scalingGroupVisible = false;
    panel_.visible = false;
    return ok;
}

void OptionsControl::FillPresetList() {
    const PresetTableLoad load = LoadPresetTable(PathFromUtf8(appFolder_) / preset::kFileName);
    if (!load) {
        host_.ShowBox(BoxKind::Plain, Message{MessageId::PresetTableUnreadable, load.error});
        // Without a table the list stays empty and the CAN fields keep their defaults.
        can_.presetNames.clear();
        return;
    }
    presets_ = load.table;
    can_.presetNames = PresetNames(presets_);
    // An empty table leaves the settings untouched. Otherwise row 0 is stored and applied, so the
    // fields match the first listed preset.
    if (can_.presetNames.empty()) return;
    settings_.CAN_Msg_preset_values = 0;
    ApplyPresetRow(0);
}

void OptionsControl::SelectPreset(int selectedIndex) {
    const ChangedOnExit changed{host_};
    ApplyPresetRow(selectedIndex);
}

void OptionsControl::ApplyPresetRow(int selectedIndex) {
    // On failure, CAN_Msg_preset_values keeps its old index and the mode controls are not redrawn.
    const PresetApply result = ApplyPreset(settings_, presets_, selectedIndex);
    if (!result) {
        // Typed text gets the warning; a cell that is no number the error of its own.
        if (selectedIndex < 0) {
            host_.ShowBox(BoxKind::Warning, Message{MessageId::UseTheList, result.error});
        } else {
            host_.ShowBox(BoxKind::Error, Message{MessageId::PresetCellInvalid, result.error});
        }
        return;
    }
    settings_.CAN_Msg_preset_values = selectedIndex;
    for (int signal = 0; signal < 3; ++signal) RefreshModeControls(signal);
}

void OptionsControl::RefreshModeControls(int signal) {
    auto& m = can_.mode[static_cast<std::size_t>(signal)];
    const ModeControlsLook look = ModeControlsFor(Signal(settings_, signal).flag_Mode);
    m.listWidth = look.modeListWidth;
    m.dropDownVisible = look.dropDownButton;
    m.numberVisible = look.modeNumVisible;
    m.modeFieldsEnabled = look.modeFieldsEnabled;
}

bool OptionsControl::ModeListPressed(int signal) {
    auto& m = can_.mode[static_cast<std::size_t>(signal)];
    // When the drop-down button already shows, the press changes nothing and false is returned.
    if (m.dropDownVisible) return false;
    m.dropDownVisible = true;
    host_.Changed();
    return true;
}

bool OptionsControl::SetPresetCell(int column, int row, const std::string& text) {
    // The cell changes only in the table; the settings take it when a row is next applied.
    return presets_.SetCell(column, row, text);
}

}  // namespace rkx
