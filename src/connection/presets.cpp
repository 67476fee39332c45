// The CAN preset list and the Mode lists of the three signals.
#include <filesystem>

#include "connection/engine.h"
#include "settings/field_ranges.h"

namespace rkx {
namespace {

// Maps a signal index to its CAN settings: 0 is RpmCan, 1 is InjCan, and any other value is
// PumpCan. This is the same order as screen_.can.mode, so index i in RefreshModeControls reads and
// writes one signal.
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

}  // namespace

bool Engine::SetPresetCell(int column, int row, const std::string& text) {
    return presets_.SetCell(column, row, text);
}

void Engine::UsePresetTable(PresetTable table) {
    presets_ = std::move(table);
}

void Engine::SetSetting(const SettingsField& field, int value) {
    field.in(settings_) = value;
}

void Engine::EditSettings(const std::function<void(ControllerSettings&)>& edit) {
    edit(settings_);
}

// The whole settings block is replaced. The version and serial then go through the same setters a
// controller read uses when no compare is active.
void Engine::LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                            const std::string& serial) {
    settings_ = settings;
    SetEditorVersion(version);
    SetSerialNumber(serial);
}

// When the read fails, presets_ keeps whatever table it held before, and only the list is emptied.
// An empty table leaves the settings untouched. Otherwise the stored index is set to 0 before the
// first row is applied, so it reads 0 even if that row is refused.
void Engine::FillPresetList() {
    const PresetTableLoad load =
        LoadPresetTable(std::filesystem::path(options_.appFolder) / preset::kFileName);
    if (!load) {
        ShowBox(BoxKind::Plain, Message{MessageId::PresetTableUnreadable, load.error});
        // Without a table the list stays empty and the CAN fields keep their defaults.
        screen_.can.presetNames.clear();
        Changed();
        return;
    }
    presets_ = load.table;
    screen_.can.presetNames = PresetNames(presets_);
    if (screen_.can.presetNames.empty()) {
        Changed();
        return;
    }
    settings_.CAN_Msg_preset_values = 0;
    SelectPreset(0);
}

// The stored index moves only when ApplyPreset succeeds, so a refused choice leaves the previous
// index in place. A negative index means typed text rather than a list row.
void Engine::SelectPreset(int selectedIndex) {
    const PresetApply result = ApplyPreset(settings_, presets_, selectedIndex);
    if (!result) {
        // Typed text gets the warning; a cell that is no number the error of its own.
        if (selectedIndex < 0) {
            ShowBox(BoxKind::Warning, Message{MessageId::UseTheList, result.error});
        } else {
            ShowBox(BoxKind::Error, Message{MessageId::PresetCellInvalid, result.error});
        }
    } else {
        settings_.CAN_Msg_preset_values = selectedIndex;
        // All three Mode lists are redrawn, because the preset wrote the settings that hold each
        // signal's flag_Mode.
        for (int signal = 0; signal < 3; ++signal) RefreshModeControls(signal);
    }
    Changed();
}

// Width and visibility come only from ModeControlsFor of this signal's flag_Mode. The drop-down
// that ModeListPressed showed may be hidden again here.
void Engine::RefreshModeControls(int signal) {
    auto& m = screen_.can.mode[static_cast<std::size_t>(signal)];
    const ModeControlsLook look = ModeControlsFor(Signal(settings_, signal).flag_Mode);
    m.listWidth = look.modeListWidth;
    m.dropDownVisible = look.dropDownButton;
    m.numberVisible = look.modeNumVisible;
    m.modeFieldsEnabled = look.modeFieldsEnabled;
}

// Changed is raised only when the drop-down actually turns visible, so repeated presses add no
// notifications.
void Engine::ModeListPressed(int signal) {
    auto& m = screen_.can.mode[static_cast<std::size_t>(signal)];
    if (!m.dropDownVisible) {
        m.dropDownVisible = true;
        Changed();
    }
}

}  // namespace rkx
