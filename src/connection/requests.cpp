// How requests reach the link: the port opened as a request needs it, the link taken from a
// running download for a panel's request, each request routed to the part that owns it.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::onSendFailed(SendFailure why) {
    if (why == SendFailure::PortClosed) {
        ShowBox(BoxKind::Error, msg::kSendOnClosedPort);
        EndAwaited(Outcome::Failed(MessageId::SendOnClosedPort));
        return;
    }
    GoOffline(msg::kWriteError);
}

bool Engine::OpenPort() {
    if (!link_.open()) return false;
    portVanishedHandled_ = false;
    return true;
}

bool Engine::ReopenPort(const Message& ifNot, bool retryQuietly) {
    link_.aimPortAtPortInUse();
    if (OpenPort()) return true;
    if (retryQuietly) {
        HaltLink();
        timers_.setEnabled(TimerId::ConnectRetry, true);
        return false;
    }
    GoOffline(ports_.OpenFailureMessage(ifNot));
    return false;
}

bool Engine::OpenPortOrReport() {
    if (link_.isOpen()) return true;
    link_.aimPortAtPortInUse();
    if (OpenPort()) return true;
    // Nothing is sent and no time-out armed; the operator sees why.
    ShowBox(BoxKind::Error,
            ports_.OpenFailureMessage(Message{MessageId::PortOpenFailed, link_.openError()}));
    EndAwaited(Outcome::Failed(MessageId::PortOpenFailed, link_.openError()));
    return false;
}

// A request sent from a panel: a dropped link may have muted the receiver, and its answer
// must still be read; a download started with Alt+P leaves the panels usable, and its
// sequencer would take this request's answer for its own acknowledgement, so the download
// gives the link up.
void Engine::TakeLinkForPanel() {
    link_.unmute();
    AbandonTransfer();
}

void Engine::SendRequest(Tag tag) {
    if (const RequestRow* row = RequestTable::Find(tag)) {
        owners_[static_cast<std::size_t>(row->owner)]->SendRequest(tag);
    }
}

void Engine::ArmLinkStep(LinkStep step) {
    linkSteps_.Arm(step);
}

// A dashboard-only connection reads no settings; it goes straight to live polling so that
// the dashboard it shows is live.
void Engine::StartDashboardPoll() {
    transfer_.ForgetBlockReads();
    if (OnlineWithPortOpen()) timers_.setEnabled(TimerId::LivePoll, true);
}

void Engine::ProbeNextPort() {
    ports_.ProbeStep();
}

}  // namespace rkx
