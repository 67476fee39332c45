/*
 * Turns a recorded log into trend samples and keeps the viewport's window onto that log. showLog
 * opens the recording whole; zoom, pan and showWholeLog change the span and end_, and clamp pulls
 * both back inside the recording after every change. The log's bounds live in log_, and leaveLog
 * puts back the live end saved when the log came up. logTimeScale and cursorSample read that state
 * to label the time axis and to decide what the cursor reports, and every search assumes samples
 * in time order.
 */
#include "windows/trend_viewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "connection/live_log_reader.h"

namespace rkx {

namespace {

// Comparator for std::lower_bound: true while a sample lies before `ms`.
bool Earlier(const TrendSample& s, std::int64_t ms) {
    return s.ms < ms;
}

}  // namespace

// Every sample gets the same absent mask; the first sample is compared with itself, so it never
// starts a line.
std::vector<TrendSample> TrendSamplesOfLog(std::span<const LoggedSample> logged,
                                           std::span<const LiveSignal> missing) {
    std::uint8_t absent = 0;
    for (const LiveSignal signal : missing) absent |= 1u << static_cast<unsigned>(signal);
    std::vector<TrendSample> samples;
    samples.reserve(logged.size());
    std::int64_t previous = logged.empty() ? 0 : logged.front().ms;
    for (const LoggedSample& s : logged) {
        samples.push_back(MakeTrendSample(s.ms, s.data, s.ms - previous > kLogGapMs));
        samples.back().absent = absent;
        previous = s.ms;
    }
    return samples;
}

std::span<const TrendSample> SamplesBetween(std::span<const TrendSample> all, std::int64_t from,
                                            std::int64_t to) {
    const auto first = std::lower_bound(all.begin(), all.end(), from, Earlier);
    // Searching for to + 1 keeps samples stamped exactly `to`: with to = 5000, the end is the
    // first sample at 5001 or later.
    const auto last = std::lower_bound(first, all.end(), to + 1, Earlier);
    return {first, last};
}

void TrendViewport::showLog(std::int64_t first, std::int64_t last) {
    // Opening a log while one is shown keeps the live end saved by the first, not the shown log's
    // end.
    const std::int64_t liveEnd = log_ ? log_->liveEnd : end_;
    log_ = Log{first, std::max(first, last), 0, liveEnd};
    showWholeLog();
}

void TrendViewport::leaveLog() {
    if (!log_) return;
    end_ = log_->liveEnd;
    log_.reset();
}

void TrendViewport::showWholeLog() {
    if (!log_) return;
    log_->span = log_->last - log_->first;
    end_ = log_->last;
    clamp();
}

void TrendViewport::clamp() {
    // A whole of at least a second keeps the clamp bounds ordered: a 400 ms log gets span 1000 and
    // end_ = first + 1000.
    const std::int64_t whole = std::max(kClosestLogSpanMs, log_->last - log_->first);
    log_->span = std::clamp(log_->span, kClosestLogSpanMs, whole);
    end_ = std::clamp(end_, log_->first + log_->span, std::max(log_->last, log_->first + whole));
}

void TrendViewport::zoom(double factor, std::int64_t around) {
    if (!log_ || factor <= 0) return;
    // The share of the view before `around`; view 0..10000 and around 2500 give 0.25, so factor
    // 0.5 makes span 5000 and end 6250, leaving `around` a quarter in.
    const double share = log_->span > 0 ? double(around - from()) / double(log_->span) : 1.0;
    log_->span = std::max(static_cast<std::int64_t>(std::llround(double(log_->span) * factor)),
                          kClosestLogSpanMs);
    end_ = around + static_cast<std::int64_t>(std::llround((1.0 - share) * double(log_->span)));
    clamp();
}

void TrendViewport::pan(std::int64_t ms) {
    if (!log_) return;
    end_ += ms;
    clamp();
}

LogTimeScale TrendViewport::logTimeScale(int maxTicks) const {
    LogTimeScale scale;
    if (!log_) return scale;
    // Minutes read better than hundreds of seconds once the view is longer than ten minutes.
    const bool minutes = span() > 10 * 60 * 1000;
    const double unitMs = minutes ? 60000.0 : 1000.0;
    scale.unit = minutes ? "min" : "s";
    scale.low = double(from() - log_->first) / unitMs;
    scale.high = double(end_ - log_->first) / unitMs;
    // The finest round step that keeps the ticks within `maxTicks`.
    static constexpr std::array<double, 15> kSteps = {0.1, 0.2, 0.5, 1,   2,   5,   10,  15,
                                                      20,  30,  60,  120, 300, 600, 1800};
    const double width = scale.high - scale.low;
    scale.step = kSteps.back();
    for (double step : kSteps) {
        // The first step that keeps the intervals within maxTicks - 1: width 90 with maxTicks 10
        // takes step 10.
        if (width / step <= std::max(1, maxTicks - 1)) {
            scale.step = step;
            break;
        }
    }
    scale.decimals = scale.step < 1 ? 1 : 0;
    return scale;
}

std::optional<TrendSample> TrendViewport::cursorSample(std::span<const TrendSample> inView,
                                                       std::span<const TrendSample> all,
                                                       std::int64_t ms) const {
    auto sample = NearestSample(inView, ms);
    if (!sample) return sample;
    // Where nothing was measured (before the first sample, while the link was down) the
    // cursor shows nothing rather than values from elsewhere.
    const std::int64_t reach = std::max<std::int64_t>(1000, span() / 100);
    // The reach grows with the view: a one-hour view allows 36 s.
    if (std::abs(sample->ms - ms) > reach) return std::nullopt;
    // A log knows where its gaps are: inside one, even a wide view shows nothing.
    if (log_ && std::abs(sample->ms - ms) > kLogGapMs / 4) {
        // When the first sample at or after `ms` starts a line, `ms` lies in the gap before it.
        const auto after = std::lower_bound(all.begin(), all.end(), ms, Earlier);
        if (after != all.begin() && after != all.end() && after->startsLine) {
            return std::nullopt;
        }
    }
    return sample;
}

}  // namespace rkx
