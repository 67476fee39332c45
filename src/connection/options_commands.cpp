// What the options controller asks of the connection, and the edits of the settings in the
// editor.
#include "connection/engine.h"

namespace rkx {

void Engine::SendSettings() {
    control_.StartSettingsWrite();
}

void Engine::SetSetting(const SettingsField& field, int value) {
    field.in(settings_) = value;
}

void Engine::LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                            const std::string& serial) {
    settings_ = settings;
    SetEditorVersion(version);
    SetSerialNumber(serial);
}

}  // namespace rkx
