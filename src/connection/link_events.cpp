// What the link and the port report besides a good reply: bad replies and the errors
// counted, the resends (routed to the request's owner), a lost link, line faults, the port
// gone; and the poll handed back when a panel or a transfer lets go of the link.
#include "connection/engine.h"
#include "connection/messages.h"
#include "connection/password.h"

namespace rkx {

void Engine::StopPolling() {
    timers_.setEnabled(TimerId::LivePoll, false);
    link_.halt();
}

// Another command takes the link from a running download: its gauge goes with it.
void Engine::WritesAbandoned() {
    Emit(EngineEvent::DownloadFailed);
}

void Engine::AbandonTransfer() {
    if (transfer_.Active()) screen_.progress.visible = false;
    transfer_.Stop();
}

bool Engine::LinkSequenceRunning() const {
    return transfer_.Active() || linkSteps_.HoldSequence();
}

// Closing a panel hands the link back to the poll, unless a sequence the operator started
// meanwhile (Alt+S, Alt+P, Alt+L act with a panel open) holds it: the poll would interleave
// with its requests, and the sequence starts the poll itself when it ends.
void Engine::ResumePolling() {
    if (LinkSequenceRunning()) return;
    link_.unmute();
    live_.Send();
}

void Engine::onBadReply() {
    StopPolling();
    ArmLinkStep(LinkStep::Retry);
}

void Engine::onErrorCounted(int) {
    RefreshCommErrors();
}

void Engine::onLinkLost(Tag lastTag) {
    GoOffline(std::nullopt);
    if (lastTag == tag::kSearchProbe) ports_.OnProbeLost();
    // The port opened but the interface never answered: as good as no port at all.
    if (lastTag == tag::kIdentifyInterface) {
        const Message noReply = ports_.NoReplyMessage();
        ShowBox(BoxKind::Error, noReply);
        EndAwaited(Outcome::Failed(MessageId::LinkLost, noReply.detail));
        return;
    }
    EndAwaited(Outcome::Failed(MessageId::LinkLost));
}

void Engine::onBlockBytes(std::size_t count) {
    screen_.progress.progress += static_cast<int>(count);
}

void Engine::onResend(Tag tag) {
    if (const RequestRow* row = RequestTable::Find(tag)) {
        owners_[static_cast<std::size_t>(row->owner)]->Resend(tag);
        return;
    }
    ShowBox(BoxKind::Error, msg::kCommErrorTest2);
    EndAwaited(Outcome::Failed(MessageId::UnknownRequest));
}

void Engine::OnLineBreak() {
    ShowBox(BoxKind::Error, msg::kLineBreak);
    EndAwaited(Outcome::Failed(MessageId::LineBreak));
    Changed();
}

void Engine::OnLineError() {
    ShowBox(BoxKind::Error, msg::kLineError);
    EndAwaited(Outcome::Failed(MessageId::LineError));
    Changed();
}

void Engine::PortVanished() {
    // The port library keeps reporting a pulled cable; one report is enough.
    if (portVanishedHandled_) return;
    portVanishedHandled_ = true;
    GoOffline(msg::kWriteError);
    Changed();
}

}  // namespace rkx
