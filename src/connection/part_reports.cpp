// What the parts report back to the engine: the controller's identity, the end of a connect,
// a lock, a download's end.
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

}  // namespace rkx
