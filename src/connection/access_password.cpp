// What the access controller asks of the link.
#include "connection/engine.h"

namespace rkx {

void Engine::StopLivePoll() {
    timers_.setEnabled(TimerId::LivePoll, false);
}

void Engine::ReturnToPolling() {
    link_.unmute();
    live_.Send();
}

void Engine::AccessGranted() {
    link_.unmute();
    ApplyAccessLevel();
    Emit(EngineEvent::AccessLevelSent);
}

// The access panels sit in the options panel, which they cover and close.
void Engine::MakeRoomForAccessPanels() {
    optionsControl_.MakeRoomForAccessPanels();
}

void Engine::CloseOptionsPanel() {
    optionsControl_.CloseAfterAccessPanels();
}

}  // namespace rkx
