// The one-shot link step: a caller stores the wanted step and arms the link-step timer;
// 80 ms later the tick executes that one step. Each step is a row of its table: the request
// it sends, or the other thing it does.
#pragma once

#include <array>

#include "connection/link_gate.h"
#include "connection/request_owner.h"
#include "connection/steps.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/timer_service.h"

namespace rkx {

struct StepVars {
    LinkStep linkStep = LinkStep::IdentifyInterface;
    std::array<Byte, 4> testWrite{};  // the pump-test output word, sent at the next link step
};

// What a link step does when its tick comes.
enum class StepAction {
    Send,                // sends the row's request
    CountError,          // a bad reply was seen: count it, which resends or drops the link
    StartDashboardPoll,  // a dashboard-only level reads no settings, it only polls
    ProbeNextPort,       // the automatic port search moves on
};

struct LinkStepRow {
    LinkStep step;
    StepAction action;
    Tag request;    // for StepAction::Send
    bool sequence;  // an armed step of a connect, upload, download, lock or port search
};

// The rows in the order of LinkStep, one each.
const std::array<LinkStepRow, kLinkStepCount>& LinkStepTable();

class LinkSteps : public RequestOwner {
  public:
    class Host {
      public:
        virtual void ProbeNextPort() = 0;
        // The lock was acknowledged.
        virtual void Locked() = 0;
        // The pump test's write went nowhere (offline), was acknowledged, or is sent again.
        virtual void TestWriteNotSent() = 0;
        virtual void TestWriteAcknowledged() = 0;
        virtual void TestWriteResent() = 0;

      protected:
        ~Host() = default;
    };

    // A step's request goes through the gate, which routes it to the part that owns it.
    LinkSteps(Host& host, LinkGate& gate, Link& link, TimerService& timers)
        : host_(host), gate_(gate), link_(link), timers_(timers) {}

    void Arm(LinkStep step);
    // The step to execute at the next tick, without arming it.
    void SetNext(LinkStep step) { vars_.linkStep = step; }
    void Cancel() { timers_.setEnabled(TimerId::LinkStep, false); }
    bool armed() const { return timers_.isEnabled(TimerId::LinkStep); }
    // The link-step timer's tick.
    void OnTick();
    // The pump-test output to write at the next link step.
    void QueueTestWrite(int percent);
    // An armed step of a sequence holds the link, and so does a request of one that is
    // awaiting its reply or its retry.
    bool HoldSequence() const;
    const StepVars& vars() const { return vars_; }

    // The lock and the pump test's write, as the request table routes them.
    void SendRequest(Tag tag) override;
    bool OnReply(Tag tag, const Bytes& reply) override;
    void Resend(Tag tag) override;

  private:
    void Execute();

    Host& host_;
    LinkGate& gate_;
    Link& link_;
    TimerService& timers_;
    StepVars vars_;
};

}  // namespace rkx
