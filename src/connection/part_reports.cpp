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

void Engine::DownloadEnded() {
    SetFunctionButtons(true);
    live_.Send();
    Emit(EngineEvent::DownloadDone);
}

void Engine::PasswordChanged() {
    Emit(EngineEvent::PasswordChanged);
}

void Engine::ControllerVersionRead(const std::string& version) {
    identity_.controllerVersion = version;
    if (compare_.active()) {
        compare_.TakeVersion(version);
    } else {
        SetEditorVersion(version);
    }
}

void Engine::ControllerSerialRead(const std::string& serial) {
    if (compare_.active()) {
        compare_.TakeSerial(serial);
    } else {
        SetSerialNumber(serial);
    }
}

void Engine::InterfaceVersionRead(const std::string& version) {
    identity_.interfaceVersion = version;
}

void Engine::EndConnection(bool offline) {
    keeper_.StopPolling();
    if (offline) keeper_.SetOnline(false);
    screen_.progress.visible = false;
}

}  // namespace rkx
