// What the parts report back to the engine and ask of it: the pump test's writes, the lock,
// the access dialogue's ends, the options panel's OK online.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::TestWriteNotSent() {
    pumpTest_.TestWritesInterrupted();
    transfer_.MarkStepDone();
}

void Engine::TestWriteAcknowledged() {
    transfer_.MarkStepDone();
    pumpTest_.TestWriteAcknowledged();
}

void Engine::TestWriteResent() {
    if (transfer_.StepPending()) timers_.setEnabled(TimerId::WritePacing, true);
}

void Engine::Locked() {
    screen_.upDownMenu.visible = false;
    SetFunctionButtons(true);
    timers_.setEnabled(TimerId::LivePoll, true);
    Emit(EngineEvent::Locked);
}

void Engine::PasswordChanged() {
    Emit(EngineEvent::PasswordChanged);
}

void Engine::AccessGranted() {
    link_.unmute();
    control_.ApplyAccessLevel();
    Emit(EngineEvent::AccessLevelSent);
}

// The access panels sit in the options panel, which they cover and close.
void Engine::MakeRoomForAccessPanels() {
    optionsControl_.MakeRoomForAccessPanels();
}

void Engine::CloseOptionsPanel() {
    optionsControl_.CloseAfterAccessPanels();
}

void Engine::SendSettings() {
    control_.StartSettingsWrite();
}

}  // namespace rkx
