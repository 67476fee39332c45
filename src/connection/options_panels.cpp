// The options panel's sub-panels that only change what the operator sees.
#include <filesystem>

#include "connection/engine.h"
#include "connection/messages.h"
#include "settings/small_files.h"

namespace rkx {

void Engine::OpenCanSettings() {
    // The Mode controls of all three CAN signals are brought up to date before the sub-panel
    // shows, so it opens on the current settings.
    for (int signal = 0; signal < 3; ++signal) RefreshModeControls(signal);
    screen_.options.canSettingsVisible = true;
    Changed();
}

void Engine::CloseCanSettings() {
    screen_.options.canSettingsVisible = false;
    Changed();
}

void Engine::SelectLoadInput(int selectedIndex) {
    // A negative index means no list entry is chosen; the operator is warned and Load_input keeps
    // its value.
    if (selectedIndex < 0) {
        ShowBox(BoxKind::Warning, msg::kDoNotEdit);
    } else {
        settings_.Load_input = selectedIndex;
        screen_.options.lostReactionEnabled = selectedIndex != 1;  // "Injector"
    }
    Changed();
}

void Engine::OpenScaling(int currentPpi) {
    SetOptionsButtons(false);
    auto& o = screen_.options;
    o.pumpSettingsVisible = false;
    // With currentPpi 96 the caption reads "Change from 96 PPI to :" and the entry starts at 96.
    o.scalingCaption = "Change from " + std::to_string(currentPpi) + " PPI to :";
    o.newPpi = currentPpi;
    o.scalingGroupVisible = true;
    Changed();
}

// Unlike OpenScaling, this leaves the options buttons as they are and shows the pump settings
// beside the group.
void Engine::RevertScaling(int savedPpi) {
    auto& o = screen_.options;
    o.scalingCaption = "Change from " + std::to_string(savedPpi) + " PPI to :";
    o.newPpi = savedPpi;
    o.scalingGroupVisible = true;
    o.pumpSettingsVisible = true;
    Changed();
}

void Engine::CloseScaling() {
    screen_.options.scalingGroupVisible = false;
    SetOptionsButtons(true);
    screen_.options.pumpSettingsVisible = true;
    Changed();
}

bool Engine::SaveScaling(int ppi) {
    const bool ok = WriteScIni(std::filesystem::path(options_.appFolder) / sc_ini::kFileName, ppi);
    if (!ok) ShowBox(BoxKind::Plain, msg::kScIniWriteError);
    // The whole panel closes whether sc.ini was written or not; only the return value tells the
    // caller which.
    screen_.options.scalingGroupVisible = false;
    screen_.options.visible = false;
    Changed();
    return ok;
}

}  // namespace rkx
