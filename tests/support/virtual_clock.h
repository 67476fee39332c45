// Virtual time for the engine: timers and port deliveries fire in time order, as the
// window's message loop would serve them, without any real waiting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "link/timer_service.h"

namespace rkx::test {

class VirtualClock {
  public:
    std::int64_t now() const { return now_; }
    // The wall clock on virtual time: 2026-03-14 09:30:00 plus the time run so far, as the
    // engine's local-time source formats it.
    std::string localTime() const;

    // Runs `action` at `at` (not before now); events at the same time keep their order.
    void schedule(std::int64_t at, std::function<void()> action);

    // Fires everything due up to now + ms, in time order, then sets the time to now + ms.
    void advance(std::int64_t ms);

    // Called with the due time of the earliest timer, if any; the timers register here.
    std::function<std::optional<std::int64_t>()> nextTimerDue;
    std::function<void(std::int64_t)> fireTimersDueAt;

  private:
    std::int64_t now_ = 0;
    std::uint64_t sequence_ = 0;
    std::map<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> events_;
};

// The seven timers on the virtual clock, with the semantics of the window's timers:
// enabling a running timer keeps its period, a tick schedules the next one period later.
class VirtualTimers : public TimerService {
  public:
    explicit VirtualTimers(VirtualClock& clock);

    void setEnabled(TimerId id, bool enabled) override;
    bool isEnabled(TimerId id) const override;

    std::function<void(TimerId)> onTick;
    // How often each timer fired.
    std::array<int, kTimerCount> ticks{};

  private:
    std::optional<std::int64_t> nextDue() const;
    void fireDueAt(std::int64_t t);

    VirtualClock& clock_;
    std::array<std::optional<std::int64_t>, kTimerCount> due_{};
};

}  // namespace rkx::test
