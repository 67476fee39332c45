/*
 * Runs the one-shot link step and owns the lock and the pump-test write. Arm stores the step and
 * enables the link-step timer; the tick disables it, unmutes the link and does what the step's row
 * says: send through the gate, count an error, start the dashboard poll or probe the next port.
 * HoldSequence tells the keeper whether a sequence still holds the link.
 */
#include "connection/link_steps.h"

#include "connection/request_table.h"

namespace rkx {
namespace {

using enum StepAction;

constexpr std::array<LinkStepRow, kLinkStepCount> kLinkSteps = {{
    {LinkStep::IdentifyInterface, Send, tag::kIdentifyInterface, true},
    // The pump-test write and the poll after it are no sequence.
    {LinkStep::WritePumpTest, Send, tag::kTestWrite, false},
    {LinkStep::RequestLiveData, Send, tag::kLiveData, false},
    // A retry resends whatever was sent, which may belong to a sequence or not.
    {LinkStep::Retry, CountError, tag::kNone, false},
    {LinkStep::Lock, Send, tag::kLock, true},
    {LinkStep::StartDashboardPoll, StartDashboardPoll, tag::kNone, true},
    {LinkStep::ProbeNextPort, ProbeNextPort, tag::kNone, true},
    {LinkStep::IdentifyForUpload, Send, tag::kIdentifyForUpload, true},
    {LinkStep::IdentifyForDownload, Send, tag::kIdentifyForDownload, true},
}};

// Execute indexes the table by the step's value, so row i must be step i; a missing or misplaced
// row fails the build here.
constexpr bool InStepOrder() {
    for (std::size_t i = 0; i < kLinkSteps.size(); ++i) {
        if (static_cast<std::size_t>(kLinkSteps[i].step) != i) return false;
    }
    return true;
}
static_assert(InStepOrder(), "one row per link step, in the order of LinkStep");

}  // namespace

const std::array<LinkStepRow, kLinkStepCount>& LinkStepTable() {
    return kLinkSteps;
}

void LinkSteps::Arm(LinkStep step) {
    vars_.linkStep = step;
    timers_.setEnabled(TimerId::LinkStep, true);
}

// Disabling the timer first makes each arming fire once; a step armed from within Execute gets a
// fresh tick.
void LinkSteps::OnTick() {
    timers_.setEnabled(TimerId::LinkStep, false);
    link_.unmute();
    Execute();
}

void LinkSteps::Execute() {
    const LinkStepRow& row = kLinkSteps[static_cast<std::size_t>(vars_.linkStep)];
    switch (row.action) {
        case Send:
            gate_.SendRequest(row.request);
            break;
        case CountError:
            link_.countError();
            break;
        case StartDashboardPoll:
            gate_.StartDashboardPoll();
            break;
        case ProbeNextPort:
            host_.ProbeNextPort();
            break;
    }
}

// The word is built now and sent when the step fires; a second call before then replaces both, so
// only the latest percent is written.
void LinkSteps::QueueTestWrite(int percent) {
    vars_.testWrite = WordWritePayload(kPumpTestAddress, percent);
    Arm(LinkStep::WritePumpTest);
}

// Two ways to hold: an armed sequence step such as Lock, or a sequence request, judged by the
// link's last command, whose reply is awaited or whose Retry step is armed.
bool LinkSteps::HoldSequence() const {
    const bool isArmed = armed();
    if (isArmed && kLinkSteps[static_cast<std::size_t>(vars_.linkStep)].sequence) return true;
    const bool retry = vars_.linkStep == LinkStep::Retry;
    const bool awaiting = link_.timeoutArmed() || (isArmed && retry);
    return awaiting && IsSequenceRequest(link_.lastCommand());
}

// The lock needs only online, the test write an open port too; a refused test write is reported to
// the host, a lock while offline is dropped silently.
void LinkSteps::SendRequest(Tag tag) {
    if (tag == tag::kLock) {
        if (!gate_.online()) return;
        // The link arms the time-out when the frame goes out; a refused send arms none.
        link_.send(tag::kLock, LockFrame());
        gate_.RefreshCommErrors();
        return;
    }
    if (!gate_.OnlineWithPortOpen()) {
        host_.TestWriteNotSent();
        return;
    }
    link_.send(tag::kTestWrite, WordWriteFrame(vars_.testWrite));
}

// The reply's bytes are not checked, so it never counts as bad; an acknowledged test write arms
// the live-data request so the poll follows it.
bool LinkSteps::OnReply(Tag tag, const Bytes&) {
    link_.clearErrors();
    if (tag == tag::kLock) {
        host_.Locked();
        return true;
    }
    host_.TestWriteAcknowledged();
    Arm(LinkStep::RequestLiveData);
    return true;
}

// The test write re-arms its step, so that the output written is the latest.
void LinkSteps::Resend(Tag tag) {
    if (tag == tag::kLock) {
        SendRequest(tag);
        return;
    }
    Arm(LinkStep::WritePumpTest);
    host_.TestWriteResent();
}

}  // namespace rkx
