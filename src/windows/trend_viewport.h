// The stretch of time a trend view shows: the last minutes of the live data, following the
// newest sample or held still, or a part of a recorded log that the operator zooms and
// pans. Plain values; the window draws what it says. Times are milliseconds since the epoch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "windows/trend_history.h"

namespace rkx {

struct LoggedSample;

// A log's samples as the trend draws them; a line starts again after each gap. The signals
// `missing` (the log has no column for them) are absent from every sample, not zero.
std::vector<TrendSample> TrendSamplesOfLog(std::span<const LoggedSample> logged,
                                           std::span<const LiveSignal> missing);

// The samples of `all` (in time order) with from <= ms <= to.
std::span<const TrendSample> SamplesBetween(std::span<const TrendSample> all, std::int64_t from,
                                            std::int64_t to);

// How the time axis under a log reads: time since the log's first sample, ticks on round
// steps of it so that no two labels read the same, moving with the view.
struct LogTimeScale {
    double low = 0;  // the view's start and end, in `unit`s since the log's first sample
    double high = 0;
    double step = 1;  // between ticks, in `unit`s; ticks lie on whole multiples of it
    int decimals = 0;
    const char* unit = "s";  // "s" or "min"
    bool operator==(const LogTimeScale&) const = default;
};

class TrendViewport {
  public:
    // A log is never shown closer than this.
    static constexpr std::int64_t kClosestLogSpanMs = 1000;

    explicit TrendViewport(int liveSpanSeconds) : liveSpanMs_(liveSpanSeconds * 1000LL) {}

    // ---- live ----
    void setLiveSpan(int seconds) { liveSpanMs_ = seconds * 1000LL; }
    int liveSpanSeconds() const { return static_cast<int>(liveSpanMs_ / 1000); }
    // Live and not held, the view ends at the newest sample.
    void endAt(std::int64_t ms) { end_ = ms; }

    // ---- a log ----
    // Shows the recording from `first` to `last`, the whole of it.
    void showLog(std::int64_t first, std::int64_t last);
    // Back to the live span, the view's end where it was before the log.
    void leaveLog();
    bool reviewing() const { return log_.has_value(); }
    // Zoom by `factor` (below 1 closer) keeping `around` where it is on the screen.
    void zoom(double factor, std::int64_t around);
    // Move by `ms`, positive later; never past the recording's ends.
    void pan(std::int64_t ms);
    void showWholeLog();
    // The time scale a log's axis reads in; only while reviewing.
    LogTimeScale logTimeScale(int maxTicks) const;

    std::int64_t end() const { return end_; }
    std::int64_t span() const { return log_ ? log_->span : liveSpanMs_; }
    std::int64_t from() const { return end_ - span(); }

    // The sample the cursor at `ms` reads: the nearest of `inView`, unless nothing was
    // measured there (farther than a hundredth of the view or a second), or, in a log,
    // `ms` lies in a gap of the whole recording `all`.
    std::optional<TrendSample> cursorSample(std::span<const TrendSample> inView,
                                            std::span<const TrendSample> all,
                                            std::int64_t ms) const;

  private:
    struct Log {
        std::int64_t first;
        std::int64_t last;
        std::int64_t span;
        std::int64_t liveEnd;  // where the live view ended when the log came up
    };
    void clamp();

    std::int64_t liveSpanMs_;
    std::int64_t end_ = 0;
    std::optional<Log> log_;
};

}  // namespace rkx
