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

namespace {
// Requests that belong to a connect, upload, download or lock sequence rather than to the
// live poll or to a panel.
bool IsSequenceTag(Tag t) {
    switch (t) {
        case tag::kIdentifyInterface:
        case tag::kIdentifyForUpload:
        case tag::kIdentifyForDownload:
        case tag::kSetup1:
        case tag::kSetup2:
        case tag::kSetup3:
        case tag::kSerial:
        case tag::kAccessQuery:
        case tag::kAccessQueryForDownload:
        case tag::kBlockRead:
        case tag::kPendingWrite:
        case tag::kDownloadEnd:
        case tag::kLock:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool Engine::LinkSequenceRunning() const {
    if (transfer_.Active()) return true;
    const bool armed = timers_.isEnabled(TimerId::LinkStep);
    const LinkStep step = steps_.LinkStep;
    // The pump-test write and the poll after it are no sequence; a retry resends whatever
    // was sent, which may be one.
    const bool retry = step == LinkStep::Retry;
    if (armed && step != LinkStep::WritePumpTest && step != LinkStep::RequestLiveData && !retry) {
        return true;
    }
    const bool awaiting = timers_.isEnabled(TimerId::ReplyTimeout) || (armed && retry);
    return awaiting && IsSequenceTag(link_.lastCommand());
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
    StopPolling();
    transfer_.Stop();
    SetOnline(false);
    if (lastTag == tag::kSearchProbe) ports_.OnProbeLost();
    // The port opened but the interface never answered: as good as no port at all.
    if (lastTag == tag::kIdentifyInterface) ShowBox(BoxKind::Error, ports_.NoReplyMessage());
}

void Engine::onBlockBytes(std::size_t count) {
    screen_.progress.progress += static_cast<int>(count);
}

void Engine::onResend(Tag tag) {
    switch (tag) {
        case tag::kSearchProbe:
            ports_.Probe();
            break;
        case tag::kIdentifyInterface:
            SendIdentifyInterface();
            break;
        case tag::kIdentifyForUpload:
            SendIdentifyForUpload();
            break;
        case tag::kIdentifyForDownload:
            SendIdentifyForDownload();
            break;
        case tag::kSerial:
            SendSerialRequest();
            break;
        case tag::kSetup1:
        case tag::kSetup2:
        case tag::kSetup3:
            // The set-up commands are for the CAN interface, which answers only at SPACE.
            // A stray byte after the last acknowledgement (the line already at MARK) would
            // otherwise resend it where nobody answers until the link drops.
            link_.setParity(Parity::Space);
            SendInterfaceSetup(tag);
            break;
        case tag::kAccessQuery:
            SendAccessQuery();
            break;
        // The download's access query is resent like the upload's rather than left to
        // raise a box at every time-out.
        case tag::kAccessQueryForDownload:
            SendAccessQueryForDownload();
            break;
        case tag::kAccessWrite:
            SendAccessBits();
            break;
        case tag::kLiveData:
            SendLiveDataRequest();
            break;
        case tag::kBlockRead:
            transfer_.ResendBlockRead();
            break;
        case tag::kPendingWrite:
            transfer_.ResendWrite();
            break;
        case tag::kTestWrite:
            ArmLinkStep(LinkStep::WritePumpTest);
            if (transfer_.StepPending()) timers_.setEnabled(TimerId::WritePacing, true);
            break;
        case tag::kLock:
            SendLock();
            break;
        case tag::kDownloadEnd:
            link_.resend();
            break;
        case tag::kPasswordCheck:
            SendPasswordCheck(access_.PaddedEntry());
            break;
        case tag::kNewPassword:
            SendNewPassword(access_.PaddedEntry());
            break;
        default:
            ShowBox(BoxKind::Error, msg::kCommErrorTest2);
            break;
    }
}

void Engine::OnLineBreak() {
    ShowBox(BoxKind::Error, msg::kLineBreak);
    Changed();
}

void Engine::OnLineError() {
    ShowBox(BoxKind::Error, msg::kLineError);
    Changed();
}

void Engine::PortVanished() {
    // The port library keeps reporting a pulled cable; one report is enough.
    if (portVanishedHandled_) return;
    portVanishedHandled_ = true;
    StopPolling();
    transfer_.Stop();
    timers_.setEnabled(TimerId::LinkStep, false);
    SetOnline(false);
    ShowBox(BoxKind::Error, msg::kWriteError);
    Changed();
}

}  // namespace rkx
