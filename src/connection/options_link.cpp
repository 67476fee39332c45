// The options panel's open, confirm and cancel, as far as they drive the link.
#include "connection/engine.h"

namespace rkx {

// Cleared and refilled here, the snapshot is what a full Cancel puts back: the settings as they
// stood when the panel opened.
void Engine::OpenOptions() {
    SetOptionsButtons(true);
    ClearSnapshot(snapshot_);
    CaptureSnapshot(snapshot_, settings_);
    SetFunctionButtons(false);
    SetOptionsOkCaption();
    screen_.options.lostReactionEnabled = settings_.Load_input != 1;  // not "Injector"
    screen_.options.visible = true;
    Changed();
}

void Engine::ConfirmOptions() {
    screen_.options.visible = false;
    screen_.options.pumpSettingsVisible = true;
    if (!online()) {
        SetFunctionButtons(true);
    } else {
        // Online, the function buttons are left off here while the settings are written.
        StartSettingsWrite();
    }
    Changed();
}

void Engine::CancelOptions() {
    auto& o = screen_.options;
    // Cancel with the scaling group up closes only that group; the panel, its edits and the
    // snapshot all stay.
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
