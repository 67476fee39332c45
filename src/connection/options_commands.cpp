// The options panel's commands, what the options controller asks of the connection, and the
// edits of the settings in the editor.
#include "connection/engine.h"

namespace rkx {

void Engine::OpenOptions() {
    optionsControl_.Open();
    Changed();
}

void Engine::ConfirmOptions() {
    optionsControl_.Confirm();
    Changed();
}

void Engine::CancelOptions() {
    optionsControl_.Cancel();
    Changed();
}

void Engine::OpenCanSettings() {
    optionsControl_.OpenCanSettings();
    Changed();
}

void Engine::CloseCanSettings() {
    optionsControl_.CloseCanSettings();
    Changed();
}

void Engine::SelectLoadInput(int selectedIndex) {
    optionsControl_.SelectLoadInput(selectedIndex);
    Changed();
}

void Engine::OpenScaling(int currentPpi) {
    optionsControl_.OpenScaling(currentPpi);
    Changed();
}

void Engine::CloseScaling() {
    optionsControl_.CloseScaling();
    Changed();
}

void Engine::RevertScaling(int savedPpi) {
    optionsControl_.RevertScaling(savedPpi);
    Changed();
}

bool Engine::SaveScaling(int ppi) {
    const bool ok = optionsControl_.SaveScaling(ppi);
    Changed();
    return ok;
}

void Engine::SelectPreset(int selectedIndex) {
    optionsControl_.SelectPreset(selectedIndex);
    Changed();
}

void Engine::RefreshModeControls(int signal) {
    optionsControl_.RefreshModeControls(signal);
}

void Engine::ModeListPressed(int signal) {
    if (optionsControl_.ModeListPressed(signal)) Changed();
}

bool Engine::SetPresetCell(int column, int row, const std::string& text) {
    return optionsControl_.SetPresetCell(column, row, text);
}

void Engine::UsePresetTable(PresetTable table) {
    optionsControl_.UsePresetTable(std::move(table));
}

void Engine::SendSettings() {
    StartSettingsWrite();
}

void Engine::SetSetting(const SettingsField& field, int value) {
    field.in(settings_) = value;
}

void Engine::EditSettings(const std::function<void(ControllerSettings&)>& edit) {
    edit(settings_);
}

void Engine::LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                            const std::string& serial) {
    settings_ = settings;
    SetEditorVersion(version);
    SetSerialNumber(serial);
}

}  // namespace rkx
