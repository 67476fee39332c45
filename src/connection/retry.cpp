// Missing and bad replies: the link counts them; here is what a resend of each request
// takes and what a lost link leaves behind.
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
    SendLiveDataRequest();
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
        row->resend(*this, tag);
        return;
    }
    ShowBox(BoxKind::Error, msg::kCommErrorTest2);
    EndAwaited(Outcome::Failed(MessageId::UnknownRequest));
}

// The set-up commands are for the CAN interface, which answers only at SPACE. A stray byte
// after the last acknowledgement (the line already at MARK) would otherwise resend it where
// nobody answers until the link drops.
void Engine::ResendInterfaceSetup(Tag setup) {
    link_.setParity(Parity::Space);
    SendInterfaceSetup(setup);
}

void Engine::ResendTestWrite() {
    ArmLinkStep(LinkStep::WritePumpTest);
    if (transfer_.StepPending()) timers_.setEnabled(TimerId::WritePacing, true);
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
