// What a good reply does, by the tag of the request it answers. The link has already
// checked its first byte, its length and its checksum.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

// Looks up the tag's row and hands the engine, the tag and the link's current reply to the row's
// reply handler. A tag with no row is dropped without any effect.
void Engine::onReply(Tag tag) {
    if (const RequestRow* row = RequestTable::Find(tag)) row->reply(*this, tag, link_.reply());
}

// Turning LivePoll off and on again restarts its interval from this answer, so the next poll comes
// one full interval after the reply.
void Engine::OnLiveDataReply() {
    timers_.setEnabled(TimerId::LivePoll, false);
    timers_.setEnabled(TimerId::LivePoll, true);
    ShowLiveData();
    link_.clearErrors();
    link_.clearReply();
}

void Engine::OnWordWriteAcknowledged() {
    link_.clearErrors();
    transfer_.OnWordAcknowledged();
}

// The acknowledgement counts toward the run being driven. Arming a live-data request afterwards
// keeps the dashboard updating while the test writes.
void Engine::OnTestWriteAcknowledged() {
    link_.clearErrors();
    transfer_.MarkStepDone();
    pumpTest_.TestWriteAcknowledged();
    ArmLinkStep(LinkStep::RequestLiveData);
}

void Engine::OnLocked() {
    link_.clearErrors();
    screen_.upDownMenu.visible = false;
    SetFunctionButtons(true);
    timers_.setEnabled(TimerId::LivePoll, true);
    Emit(EngineEvent::Locked);
}

void Engine::OnDownloadEndAcknowledged() {
    SetFunctionButtons(true);
    transfer_.OnEndAcknowledged();
    SendLiveDataRequest();
    Emit(EngineEvent::DownloadDone);
}

// An answer that Access refuses goes the bad-reply way: polling stops and a retry step is armed.
// Only an Ok verdict emits PasswordChanged.
void Engine::OnNewPasswordAnswer(const Bytes& reply) {
    const Verdict verdict = ReplyVerdict(reply);
    if (!access_.OnPasswordAnswer(tag::kNewPassword, verdict)) {
        onBadReply();
    } else if (verdict == Verdict::Ok) {
        Emit(EngineEvent::PasswordChanged);
    }
}

// identity_ always keeps the version. During a compare, the editor's version stays as it was and
// the comparison gets the value.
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
    StopPolling();
    if (offline) SetOnline(false);
    screen_.progress.visible = false;
}

}  // namespace rkx
