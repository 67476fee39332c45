#include "connection/link_keeper.h"

#include "connection/messages.h"

namespace rkx {

void LinkKeeper::SetOnline(bool on) {
    auto& d = view_.dashboard;
    d.visible = true;
    view_.functions.f7.visible = on;
    d.elementsVisible = on;
    d.offlineLabelVisible = !on;
    if (on) {
        online_ = d.online = true;
        d.caption.clear();
        return;
    }
    const bool wasOnline = online_;
    parts_.pumpTest.TestWritesInterrupted();
    link_.close();
    parts_.live.ClearValues();
    online_ = d.online = false;
    d.caption = std::string(msg::kOffline);
    view_.progress.Hide();
    if (wasOnline) host_.Emit(EngineEvent::WentOffline, Outcome::Done());
}

bool LinkKeeper::OpenPort() {
    if (!link_.open()) return false;
    portVanishedHandled_ = false;
    return true;
}

bool LinkKeeper::OpenPortOrReport() {
    if (link_.isOpen()) return true;
    link_.aimPortAtPortInUse();
    if (OpenPort()) return true;
    // Nothing is sent and no time-out armed; the operator sees why.
    const Message why =
        parts_.ports.OpenFailureMessage(Message{MessageId::PortOpenFailed, link_.openError()});
    host_.ShowBox(BoxKind::Error, why);
    host_.EndAwaited(Outcome::Failed(MessageId::PortOpenFailed, link_.openError()));
    return false;
}

bool LinkKeeper::ReopenPort(const Message& ifNot, bool retryQuietly) {
    link_.aimPortAtPortInUse();
    if (OpenPort()) return true;
    if (retryQuietly) {
        HaltLink();
        timers_.setEnabled(TimerId::ConnectRetry, true);
        return false;
    }
    GoOffline(parts_.ports.OpenFailureMessage(ifNot));
    return false;
}

// A dropped link may have muted the receiver, and the panel's answer must still be read; a
// download started with Alt+P leaves the panels usable, and its sequencer would take this
// request's answer for its own acknowledgement, so the download gives the link up.
void LinkKeeper::TakeLinkForPanel() {
    link_.unmute();
    AbandonTransfer();
}

void LinkKeeper::TakeLinkForTest() {
    TakeLinkForPanel();
    StopPolling();
}

void LinkKeeper::TakeLinkForSearch() {
    HaltLink();
    if (online_) SetOnline(false);
}

// Closing a panel hands the link back to the poll, unless a sequence the operator started
// meanwhile (Alt+S, Alt+P, Alt+L act with a panel open) holds it: the poll would interleave
// with its requests, and the sequence starts the poll itself when it ends.
void LinkKeeper::ResumePolling() {
    if (SequenceRunning()) return;
    ReturnToPolling();
}

void LinkKeeper::ReturnToPolling() {
    link_.unmute();
    parts_.live.Send();
}

void LinkKeeper::StartDashboardPoll() {
    parts_.transfer.ForgetBlockReads();
    if (OnlineWithPortOpen()) timers_.setEnabled(TimerId::LivePoll, true);
}

void LinkKeeper::RefreshCommErrors() {
    view_.functions.commErrors =
        std::string(msg::kCommErrorsPrefix) + std::to_string(link_.errorCount());
}

RequestOwner* LinkKeeper::OwnerOf(Tag tag) const {
    const RequestRow* row = RequestTable::Find(tag);
    return row == nullptr ? nullptr : parts_.owners[static_cast<std::size_t>(row->owner)];
}

void LinkKeeper::SendRequest(Tag tag) {
    if (RequestOwner* owner = OwnerOf(tag)) owner->SendRequest(tag);
}

void LinkKeeper::HaltLink() {
    StopPolling();
    parts_.transfer.Stop();
    parts_.steps.Cancel();
}

void LinkKeeper::StopPolling() {
    timers_.setEnabled(TimerId::LivePoll, false);
    link_.halt();
}

void LinkKeeper::AbandonTransfer() {
    if (parts_.transfer.Active()) view_.progress.Hide();
    parts_.transfer.Stop();
}

bool LinkKeeper::SequenceRunning() const {
    return parts_.transfer.Active() || parts_.steps.HoldSequence();
}

void LinkKeeper::GoOffline(const std::optional<Message>& why) {
    HaltLink();
    SetOnline(false);
    if (!why) return;
    host_.ShowBox(BoxKind::Error, *why);
    host_.EndAwaited(Outcome::Failed(why->id, why->detail));
}

void LinkKeeper::PortVanished() {
    // The port library keeps reporting a pulled cable; one report is enough.
    if (portVanishedHandled_) return;
    portVanishedHandled_ = true;
    GoOffline(msg::kWriteError);
}

void LinkKeeper::onReply(Tag tag) {
    RequestOwner* owner = OwnerOf(tag);
    if (owner != nullptr && !owner->OnReply(tag, link_.reply())) onBadReply();
}

void LinkKeeper::onBlockBytes(std::size_t count) {
    view_.progress.Advance(static_cast<int>(count));
}

void LinkKeeper::onBadReply() {
    StopPolling();
    parts_.steps.Arm(LinkStep::Retry);
}

void LinkKeeper::onSendFailed(SendFailure why) {
    if (why == SendFailure::PortClosed) {
        host_.ShowBox(BoxKind::Error, msg::kSendOnClosedPort);
        host_.EndAwaited(Outcome::Failed(MessageId::SendOnClosedPort));
        return;
    }
    GoOffline(msg::kWriteError);
}

void LinkKeeper::onErrorCounted(int) {
    RefreshCommErrors();
}

void LinkKeeper::onResend(Tag tag) {
    if (RequestOwner* owner = OwnerOf(tag)) {
        owner->Resend(tag);
        return;
    }
    host_.ShowBox(BoxKind::Error, msg::kCommErrorTest2);
    host_.EndAwaited(Outcome::Failed(MessageId::UnknownRequest));
}

void LinkKeeper::onLinkLost(Tag lastTag) {
    GoOffline(std::nullopt);
    if (lastTag == tag::kSearchProbe) parts_.ports.OnProbeLost();
    // The port opened but the interface never answered: as good as no port at all.
    if (lastTag == tag::kIdentifyInterface) {
        const Message noReply = parts_.ports.NoReplyMessage();
        host_.ShowBox(BoxKind::Error, noReply);
        host_.EndAwaited(Outcome::Failed(MessageId::LinkLost, noReply.detail));
        return;
    }
    host_.EndAwaited(Outcome::Failed(MessageId::LinkLost));
}

}  // namespace rkx
