// The seven timers of the main window. Enabling a running timer keeps its period; a
// fresh period needs disable then enable. Ticks come back through Engine::OnTimer.
#pragma once

#include <array>

namespace rkx {

enum class TimerId { Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7 };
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
