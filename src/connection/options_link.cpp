// The options panel's open, confirm and cancel, as far as they drive the link.
#include "connection/engine.h"

namespace rkx {

void Engine::sBitBtn_options_F4Click() {
    SetOptionsButtons(true);
    ClearSnapshot(snapshot_);
    CaptureSnapshot(snapshot_, settings_);
    SetFunctionButtons(false);
    SetOptionsOkCaption();
    screen_.options.lostReactionEnabled = settings_.Load_input != 1;  // not "Injector"
    screen_.options.visible = true;
    Changed();
}

void Engine::Button_ok_Options_menuClick() {
    screen_.options.visible = false;
    screen_.options.pumpSettingsVisible = true;
    if (!online()) {
        SetFunctionButtons(true);
    } else {
        StartSettingsWrite();
    }
    Changed();
}

void Engine::Button_Cancel_Options_menuClick() {
    auto& o = screen_.options;
    if (o.scalingGroupVisible) {
        o.scalingGroupVisible = false;
        SetOptionsButtons(true);
        o.pumpSettingsVisible = true;
        Changed();
        return;
    }
    RestoreSnapshot(snapshot_, settings_);
    SetFunctionButtons(true);
    o.visible = false;
    ResumePolling();
    Changed();
}

}  // namespace rkx
