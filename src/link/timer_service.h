// The seven timers that pace the tool, named by role. Enabling a running timer keeps its
// period; a fresh period needs disable then enable. Ticks come back through Engine::OnTimer.
#pragma once

#include <array>

namespace rkx {

enum class TimerId {
    LivePoll,      // asks for live data while online; queues the pump-test write instead
    ReplyTimeout,  // armed by every send, disarmed by a complete reply
    WritePacing,   // executes one transfer step once the previous one is done
    LinkStep,      // one-shot: executes one step of the link state machine
    ConnectRetry,  // the one delayed retry of the first connection after start
    FlowTestEnd,   // ends the flow test
    FlowCounter,   // advances the flow-test counter
};
inline constexpr int kTimerCount = 7;

// Intervals in milliseconds, by timer: live poll, reply time-out, write sequencer,
// link step (one-shot by the engine's own doing), first-connect retry, flow-test end,
// flow-test counter.
inline constexpr std::array<int, kTimerCount> kTimerIntervalMs = {100, 500,   30,  80,
                                                                  500, 60000, 1000};

inline constexpr int IntervalMs(TimerId id) {
    return kTimerIntervalMs[static_cast<int>(id)];
}

class TimerService {
  public:
    virtual ~TimerService() = default;
    virtual void setEnabled(TimerId id, bool enabled) = 0;
    virtual bool isEnabled(TimerId id) const = 0;
};

}  // namespace rkx
