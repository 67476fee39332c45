// The access panel's and the password dialogue's commands, and what the access controller
// asks of the link.
#include "connection/engine.h"

namespace rkx {

void Engine::OpenAccessLevels() {
    access_.OpenAccessLevels();
    Changed();
}

void Engine::SetAccessBox(bool AccessLevel::*box, bool ticked) {
    access_.SetAccessBox(box, ticked);
    Changed();
}

void Engine::SetAccessBoxes(const AccessLevel& level) {
    access_.SetAccessBoxes(level);
    Changed();
}

void Engine::SendAccessLevel() {
    access_.SendAccessLevel();
    Changed();
}

void Engine::CloseAccessPanels() {
    access_.CloseAccessPanels();
    Changed();
}

void Engine::StartPasswordChange() {
    access_.StartPasswordChange();
    Changed();
}

void Engine::SubmitPassword() {
    access_.SubmitPassword();
    Changed();
}

void Engine::PasswordEnterPressed() {
    access_.PasswordEnterPressed();
    Changed();
}

void Engine::SetPasswordEntry(const std::string& text) {
    access_.SetPasswordEntry(text);
}

void Engine::StopLivePoll() {
    timers_.setEnabled(TimerId::LivePoll, false);
}

void Engine::ReturnToPolling() {
    link_.unmute();
    SendLiveDataRequest();
}

void Engine::AccessGranted() {
    link_.unmute();
    ApplyAccessLevel();
    Emit(EngineEvent::AccessLevelSent);
}

}  // namespace rkx
