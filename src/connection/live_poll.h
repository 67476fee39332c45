// The poll of the controller's live values, whenever nothing else holds the link, and what
// its replies show: the dashboard's values and lamps and the power notice.
#pragma once

#include <functional>

#include "connection/link_gate.h"
#include "connection/request_owner.h"
#include "connection/screen_model.h"
#include "link/link.h"
#include "link/timer_service.h"
#include "settings/live_data.h"

namespace rkx {

class LivePoll : public RequestOwner {
  public:
    // Writes the dashboard's values, their look, its lamps and voltage display, and the power
    // notice; the dashboard's online look is the engine's. `decimalSeparator` and
    // `onLiveData` are read at each reply, so they may be set after construction.
    LivePoll(LinkGate& gate, Link& link, TimerService& timers, DashboardModel& dashboard,
             PowerNoticeModel& powerNotice, const char& decimalSeparator,
             const std::function<void(const LiveData&)>& onLiveData)
        : gate_(gate),
          link_(link),
          timers_(timers),
          dashboard_(dashboard),
          powerNotice_(powerNotice),
          decimalSeparator_(decimalSeparator),
          onLiveData_(onLiveData) {}

    // Asks for the live values now, and keeps asking at the poll's period.
    void Send();
    // The values look live (a reply came) or stale (none is coming).
    void SetValuesLive(bool live);
    void ClearValues() { dashboard_.values.fill("0"); }
    void HidePowerNotice() { powerNotice_.visible = false; }

    void SendRequest(Tag) override { Send(); }
    bool OnReply(Tag tag, const Bytes& reply) override;

  private:
    void ShowStatusWord(int word);

    LinkGate& gate_;
    Link& link_;
    TimerService& timers_;
    DashboardModel& dashboard_;
    PowerNoticeModel& powerNotice_;
    const char& decimalSeparator_;
    const std::function<void(const LiveData&)>& onLiveData_;
};

}  // namespace rkx
