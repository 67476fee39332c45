/*
 * Provides virtual time. VirtualClock holds one-shot events ordered by time and then by scheduling
 * order, and advance steps the clock through those events and through timer deadlines up to the
 * requested end. VirtualTimers installs itself into the clock's nextTimerDue and fireTimersDueAt
 * hooks when it is constructed, so a later VirtualTimers on the same clock replaces them. Periodic
 * timers re-arm themselves one interval after each tick. localTime renders the virtual
 * milliseconds as calendar text.
 */
#include "support/virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace rkx::test {

// Renders text as YYYY-MM-DD hh:mm:ss, counted from a fixed starting moment plus now_. For
// example, now_ = 90000 reads 1 min 30 s after that start.
std::string VirtualClock::localTime() const {
    using namespace std::chrono;
    // 2026-03-14 09:30:00 as seconds of a day count; no time zone is involved.
    const auto start = sys_days(year(2026) / March / 14) + hours(9) + minutes(30);
    // floor drops the leftover milliseconds.
    const auto t = floor<seconds>(start + milliseconds(now_));
    const auto day = floor<days>(t);
    const year_month_day date(day);
    const hh_mm_ss clock(t - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

void VirtualClock::schedule(std::int64_t at, std::function<void()> action) {
    // Times in the past are clamped to now. sequence_ keeps events that share a time in their
    // scheduling order.
    events_.emplace(std::make_pair(std::max(at, now_), sequence_++), std::move(action));
}

void VirtualClock::advance(std::int64_t ms) {
    // Each pass asks both sources again, because an action may schedule events or enable timers.
    const std::int64_t end = now_ + ms;
    for (;;) {
        const auto timer = nextTimerDue ? nextTimerDue() : std::nullopt;
        const auto event =
            events_.empty() ? std::nullopt : std::optional(events_.begin()->first.first);
        std::optional<std::int64_t> next;
        if (timer && *timer <= end) next = timer;
        // When an event and a timer fall on the same time, the event wins.
        if (event && *event <= end && (!next || *event <= *next)) next = event;
        if (!next) break;
        now_ = *next;
        // Port events first at equal times: bytes that arrived are served before a tick.
        if (event && *event == now_) {
            // The event is taken out of the queue before it runs, so its action can schedule
            // further events safely.
            auto node = events_.extract(events_.begin());
            node.mapped()();
        } else {
            // Only one timer fires here. Other timers due at the same time fire on later passes of
            // the loop.
            fireTimersDueAt(now_);
        }
    }
    // The clock always ends at end, even when nothing was due there. Events later than end stay
    // queued.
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
        // The next deadline counts from the due time, so a 100 ms timer due at 300 next fires at
        // 400. It is set before onTick, so a handler that disables the timer clears it.
        due = t + kTimerIntervalMs[i];
        ++ticks[i];
        if (onTick) onTick(static_cast<TimerId>(i));
        // At most one tick is delivered per call.
        return;
    }
}

}  // namespace rkx::test
