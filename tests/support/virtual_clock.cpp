#include "support/virtual_clock.h"

#include <algorithm>

namespace rkx::test {

void VirtualClock::schedule(std::int64_t at, std::function<void()> action) {
    events_.emplace(std::make_pair(std::max(at, now_), sequence_++), std::move(action));
}

void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        const auto timer = nextTimerDue ? nextTimerDue() : std::nullopt;
        const auto event =
            events_.empty() ? std::nullopt : std::optional(events_.begin()->first.first);
        std::optional<std::int64_t> next;
        if (timer && *timer <= end) next = timer;
        if (event && *event <= end && (!next || *event <= *next)) next = event;
        if (!next) break;
        now_ = *next;
        // Port events first at equal times: bytes that arrived are served before a tick.
        if (event && *event == now_) {
            auto node = events_.extract(events_.begin());
            node.mapped()();
        } else {
            fireTimersDueAt(now_);
        }
    }
    now_ = end;
}

VirtualTimers::VirtualTimers(VirtualClock& clock) : clock_(clock) {
    clock_.nextTimerDue = [this] { return nextDue(); };
    clock_.fireTimersDueAt = [this](std::int64_t t) { fireDueAt(t); };
}

void VirtualTimers::setEnabled(TimerId id, bool enabled) {
    auto& due = due_[static_cast<int>(id)];
    if (!enabled) {
        due.reset();
    } else if (!due) {
        due = clock_.now() + IntervalMs(id);
    }
}

bool VirtualTimers::isEnabled(TimerId id) const {
    return due_[static_cast<int>(id)].has_value();
}

std::optional<std::int64_t> VirtualTimers::nextDue() const {
    std::optional<std::int64_t> next;
    for (const auto& due : due_) {
        if (due && (!next || *due < *next)) next = due;
    }
    return next;
}

void VirtualTimers::fireDueAt(std::int64_t t) {
    // One tick at a time, lowest timer number first, as a message loop serves them.
    for (int i = 0; i < kTimerCount; ++i) {
        auto& due = due_[i];
        if (!due || *due != t) continue;
        due = t + kTimerIntervalMs[i];
        ++ticks[i];
        if (onTick) onTick(static_cast<TimerId>(i));
        return;
    }
}

}  // namespace rkx::test
