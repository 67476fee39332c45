// The link going online and offline: the dashboard's look of it, the one teardown of a
// lost link (GoOffline), and the operator's switch between the two.
#include "connection/engine.h"
#include "connection/messages.h"
#include "settings/live_data.h"

namespace rkx {
void Engine::SetOnline(bool on) {
    auto& d = screen_.dashboard;
    d.visible = true;
    screen_.functions.f7.visible = on;
    d.elementsVisible = on;
    d.offlineLabelVisible = !on;
    if (on) {
        online_ = d.online = true;
        d.caption.clear();
        return;
    }
    const bool wasOnline = online();
    pumpTest_.TestWritesInterrupted();
    link_.close();
    live_.ClearValues();
    online_ = d.online = false;
    d.caption = std::string(msg::kOffline);
    screen_.progress.visible = false;
    if (wasOnline) Emit(EngineEvent::WentOffline);
}

void Engine::ToggleOnlineFromDashboard() {
    if (screen_.access.no_access) return;
    if (!online()) {
        optionsControl_.Hide();
        access_.HidePanels();
    }
    ToggleOnline();
    Changed();
}

void Engine::ToggleOnline() {
    if (screen_.access.no_access) return;
    if (online()) {
        SetOnline(false);
        StopPolling();
        // A download taken offline runs through its remaining steps without sending. The
        // write whose answer the closed port will never bring counts as done, or the
        // sequencer would wait for it for ever.
        if (transfer_.StepPending()) transfer_.MarkStepDone();
        return;
    }
    SetOnline(true);
    // Until a connection brings live values, the dashboard's values and lamps say they are
    // not live, as during any handshake.
    live_.SetValuesLive(false);
    StopPolling();
    SetFunctionButtons(false);
    // The operator now chooses Up-load, Down-load or to stay offline; the port opens with
    // that choice.
    auto& menu = screen_.upDownMenu;
    menu.visible = true;
    menu.cancelVisible = false;
    menu.stayOfflineVisible = true;
}

// Everything that runs on the link stops: the poll, a request's time-out, an armed link
// step and the write sequencer.
void Engine::HaltLink() {
    StopPolling();
    transfer_.Stop();
    linkSteps_.Cancel();
}

void Engine::GoOffline(const std::optional<Message>& why) {
    HaltLink();
    SetOnline(false);
    if (!why) return;
    ShowBox(BoxKind::Error, *why);
    EndAwaited(Outcome::Failed(why->id, why->detail));
}

void Engine::StayOffline() {
    screen_.upDownMenu.visible = false;
    SetFunctionButtons(true);
    SetOnline(false);
    // The menu can be on screen while a request or a poll is under way.
    HaltLink();
    link_.close();
    Changed();
}

}  // namespace rkx
