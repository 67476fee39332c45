// The operator's switch between online and offline: F10, the dashboard's switch and the
// up/down menu's way out.
#include "connection/engine.h"
#include "connection/messages.h"
#include "settings/live_data.h"

namespace rkx {

void Engine::ToggleOnlineFromDashboard() {
    if (screen_.access.no_access) return;
    if (!keeper_.online()) {
        optionsControl_.Hide();
        access_.HidePanels();
    }
    ToggleOnline();
    Changed();
}

void Engine::ToggleOnline() {
    if (screen_.access.no_access) return;
    if (keeper_.online()) {
        keeper_.SetOnline(false);
        keeper_.StopPolling();
        // A download taken offline runs through its remaining steps without sending. The
        // write whose answer the closed port will never bring counts as done, or the
        // sequencer would wait for it for ever.
        if (transfer_.StepPending()) transfer_.MarkStepDone();
        return;
    }
    keeper_.SetOnline(true);
    // Until a connection brings live values, the dashboard's values and lamps say they are
    // not live, as during any handshake.
    live_.SetValuesLive(false);
    keeper_.StopPolling();
    // The port opens with the operator's choice.
    control_.OfferUpDownChoice();
}

}  // namespace rkx
