// The senders of every request: each decides whether it may send and how the port is
// prepared for it; the link sends and times the reply.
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

void Engine::SendIdentifyInterface() {
    link_.aimPortAtPortInUse();
    if (!OpenPort()) {
        if (handshake_.FirstConnectPending()) {
            HaltLink();
            timers_.setEnabled(TimerId::ConnectRetry, true);
            return;
        }
        GoOffline(ports_.OpenFailureMessage(msg::kPortNotAvailable));
        return;
    }
    link_.resetLine(Parity::Space);
    link_.send(tag::kIdentifyInterface, IdentifyFrame());
}

void Engine::SendIdentifyForUpload() {
    if (!link_.isOpen()) {
        link_.aimPortAtPortInUse();
        if (!OpenPort()) {
            GoOffline(ports_.OpenFailureMessage(msg::kPortNotAvailableUpload));
            return;
        }
    }
    link_.purge();
    link_.send(tag::kIdentifyForUpload, IdentifyFrame());
}

void Engine::SendIdentifyForDownload() {
    if (!OpenPortOrReport()) return;
    link_.send(tag::kIdentifyForDownload, IdentifyFrame());
}

void Engine::SendSerialRequest() {
    if (!OpenPortOrReport()) return;
    link_.send(tag::kSerial, SerialRequestFrame());
}

void Engine::SendInterfaceSetup(Byte command) {
    link_.send(command, InterfaceSetupFrame(command));
    RefreshCommErrors();
}

void Engine::SendAccessQuery() {
    if (!OnlineWithPortOpen()) return;
    link_.send(tag::kAccessQuery, AccessQueryFrame());
    RefreshCommErrors();
}

void Engine::SendAccessQueryForDownload() {
    if (!OnlineWithPortOpen()) return;
    link_.send(tag::kAccessQueryForDownload, AccessQueryFrame());
    RefreshCommErrors();
}

void Engine::SendAccessBits() {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.send(tag::kAccessWrite, AccessWriteFrame(EncodeAccessBits(screen_.access)));
    RefreshCommErrors();
}

void Engine::SendBlockRead(int start, int count) {
    if (!OnlineWithPortOpen()) return;
    link_.purge();
    link_.expectBlock(count);
    link_.send(tag::kBlockRead, BlockReadFrame(start, count));
}

void Engine::SendWordWrite(const std::array<Byte, 4>& payload) {
    if (!OnlineWithPortOpen()) {
        transfer_.MarkStepDone();
        return;
    }
    link_.send(tag::kPendingWrite, WordWriteFrame(payload));
}

void Engine::SendDownloadEnd() {
    link_.send(tag::kDownloadEnd, DownloadEndFrame());
}

void Engine::SendPasswordCheck(const std::string& padded) {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.send(tag::kPasswordCheck, PasswordCheckFrame(padded));
    RefreshCommErrors();
}

void Engine::SendNewPassword(const std::string& padded) {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.send(tag::kNewPassword, NewPasswordFrame(padded));
    RefreshCommErrors();
}

}  // namespace rkx
