// The keeper of the link: whether it is up, the port opened as each request needs it, the
// link taken from the poll and handed back, the one teardown of a lost link, and the link's
// events routed to the part that owns each request.
#pragma once

#include <array>
#include <optional>

#include "connection/dialogs.h"
#include "connection/link_gate.h"
#include "connection/link_steps.h"
#include "connection/live_poll.h"
#include "connection/outcome.h"
#include "connection/port_selection.h"
#include "connection/pump_test.h"
#include "connection/request_owner.h"
#include "connection/request_table.h"
#include "connection/screen_model.h"
#include "connection/transfer_sequence.h"
#include "link/link.h"
#include "link/timer_service.h"

namespace rkx {

class LinkKeeper : public LinkGate, public LinkListener {
  public:
    // Where a lost link and a failed open are told.
    class Host : public BoxSink {
      public:
        // The command a program waits for ends with `outcome`.
        virtual void EndAwaited(const Outcome& outcome) = 0;
        virtual void Emit(EngineEvent event, const Outcome& outcome) = 0;

      protected:
        ~Host() = default;
    };

    // What runs on the link, which the keeper stops and hands the link between.
    struct Parts {
        TransferSequence& transfer;
        LinkSteps& steps;
        LivePoll& live;
        PumpTest& pumpTest;
        PortSelection& ports;
        // The part that holds each conversation, in the order of Conversation.
        std::array<RequestOwner*, kConversationCount> owners;
    };
    // The slices of the screen that show the link: the dashboard's online look, the F7
    // button and the error count, the gauge a lost link takes away.
    struct View {
        DashboardModel& dashboard;
        FunctionColumnModel& functions;
        ProgressGauge& progress;
    };

    LinkKeeper(Host& host, Link& link, TimerService& timers, Parts parts, View view)
        : host_(host), link_(link), timers_(timers), parts_(parts), view_(view) {}

    // LinkGate
    bool online() const override { return online_; }
    bool OnlineWithPortOpen() const override { return online_ && link_.isOpen(); }
    void SetOnline(bool on) override;
    bool OpenPort() override;
    bool OpenPortOrReport() override;
    bool ReopenPort(const Message& ifNot, bool retryQuietly) override;
    void TakeLinkForPanel() override;
    void TakeLinkForTest() override;
    void TakeLinkForSearch() override;
    void DropLinkAfterOpenFailure() override { GoOffline(std::nullopt); }
    void StopLivePoll() override { timers_.setEnabled(TimerId::LivePoll, false); }
    void ResumePolling() override;
    void ReturnToPolling() override;
    void StartDashboardPoll() override;
    void RefreshCommErrors() override;
    void SendRequest(Tag tag) override;

    // Everything that runs on the link stops: the poll, a request's time-out, an armed link
    // step and the write sequencer.
    void HaltLink();
    // The poll and a request's time-out stop; the receiver is muted.
    void StopPolling();
    // Another command takes the link from a running download; its gauge goes with it.
    void AbandonTransfer();
    // Every way the link is lost ends here: everything on it stops, the dashboard shows
    // offline and the port is closed; `why`, when given, is shown in an error box and ends
    // the command waiting.
    void GoOffline(const std::optional<Message>& why);
    // The cable was pulled: handled like a failed write, once.
    void PortVanished();

    // LinkListener
    void onReply(Tag tag) override;
    void onBlockBytes(std::size_t count) override;
    void onBadReply() override;
    void onSendFailed(SendFailure why) override;
    void onErrorCounted(int count) override;
    void onResend(Tag tag) override;
    void onLinkLost(Tag lastTag) override;

  private:
    bool SequenceRunning() const;
    RequestOwner* OwnerOf(Tag tag) const;

    Host& host_;
    Link& link_;
    TimerService& timers_;
    Parts parts_;
    View view_;
    // Starts online, before any port is open, so that the first connect may send.
    bool online_ = true;
    bool portVanishedHandled_ = false;
};

}  // namespace rkx
