/*
 * Keeps a fixed-capacity ring of timestamped samples in time order and turns runs of them into
 * plottable lines. add appends a sample and overwrites the oldest once full. It also clears
 * everything when time goes backwards, so firstFrom and between can binary-search on ms.
 * TrendLines reduces a window to at most a low and a high point per bucket, split into separate
 * lines where a sample starts a line or the signal was missing. FitAxis and NiceTicks then turn
 * those points into a padded value range with round ticks.
 */
#include "windows/trend_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rkx {

// Only the first kLiveSignalCount entries come from the live data, and any entries past that stay
// 0 from the value-initialisation.
std::array<double, kTrendSignalCount> TrendValues(const LiveData& d) {
    std::array<double, kTrendSignalCount> values{};
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) values[i] = InUnits(d, kLiveSignals[i]);
    return values;
}

// Only the low 16 bits of status_word are kept.
TrendSample MakeTrendSample(std::int64_t ms, const LiveData& data, bool startsLine) {
    return {ms, TrendValues(data), static_cast<std::uint16_t>(data.status_word & 0xFFFF),
            startsLine};
}

// A capacity of 0 is raised to 1, so the modulo in add never divides by zero.
TrendHistory::TrendHistory(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {
    // Reserved, not filled: the hour's pages are touched as samples come, not at start.
    ring_.reserve(capacity_);
}

void TrendHistory::add(std::int64_t ms, const LiveData& data) {
    // A clock set back would fold the time axis onto itself; what came before cannot be
    // placed any more.
    if (size_ > 0 && ms < at(size_ - 1).ms) clear();
    // The pending break marks this sample as the start of a new line and is then consumed.
    const TrendSample sample = MakeTrendSample(ms, data, breakPending_);
    breakPending_ = false;
    if (size_ < capacity_) {
        // Until the ring first fills, the oldest sample stays at the front.
        const std::size_t slot = (head_ + size_) % capacity_;
        if (slot < ring_.size()) {
            ring_[slot] = sample;
        } else {
            ring_.push_back(sample);
        }
        ++size_;
    } else {
        // head_ moves past the slot just overwritten, so it names the oldest sample again.
        ring_[head_] = sample;  // over the oldest
        head_ = (head_ + 1) % capacity_;
    }
}

void TrendHistory::clear() {
    head_ = 0;
    size_ = 0;
    breakPending_ = false;
}

std::optional<std::int64_t> TrendHistory::newest() const {
    if (size_ == 0) return std::nullopt;
    return at(size_ - 1).ms;
}

// Returns the first position whose ms is not below ms, or size_ when every sample is earlier. It
// relies on add keeping times non-decreasing.
std::size_t TrendHistory::firstFrom(std::int64_t ms) const {
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (at(mid).ms < ms) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::vector<TrendSample> TrendHistory::between(std::int64_t from, std::int64_t to) const {
    const std::size_t first = firstFrom(from);
    // firstFrom(to + 1) is the first position past to, so a sample at to is included. The max
    // turns from > to into an empty result.
    const std::size_t last = std::max(first, firstFrom(to + 1));
    std::vector<TrendSample> out;
    out.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) out.push_back(at(i));
    return out;
}

// Returns whichever neighbour of ms is closer, and the earlier one on a tie. With samples at 1000
// and 1200, ms 1100 gives 1000 and ms 1101 gives 1200. Times beyond either end give the first or
// last sample.
std::optional<TrendSample> NearestSample(std::span<const TrendSample> samples, std::int64_t ms) {
    if (samples.empty()) return std::nullopt;
    const auto after =
        std::lower_bound(samples.begin(), samples.end(), ms,
                         [](const TrendSample& s, std::int64_t t) { return s.ms < t; });
    if (after == samples.begin()) return *after;
    if (after == samples.end()) return samples.back();
    const auto before = std::prev(after);
    return (ms - before->ms) <= (after->ms - ms) ? *before : *after;
}

std::vector<std::vector<QPointF>> TrendLines(std::span<const TrendSample> samples,
                                             TrendSignal signal, std::int64_t from, std::int64_t to,
                                             int buckets) {
    std::vector<std::vector<QPointF>> lines;
    // An empty or reversed window, or fewer than one bucket, gives no lines.
    if (to <= from || buckets < 1) return lines;
    const double span = static_cast<double>(to - from);
    const auto seconds = [to](const TrendSample& s) { return (s.ms - to) / 1000.0; };

    // The current slice's lowest and highest sample, emitted in the order they came.
    std::optional<long> slice;
    const TrendSample* low = nullptr;
    const TrendSample* high = nullptr;
    // Emits the slice's lowest and highest samples in time order, so a bucket with a spike keeps
    // both extremes. When one sample is both, it emits a single point.
    const auto flush = [&] {
        if (low == nullptr) return;
        const TrendSample* a = low->ms <= high->ms ? low : high;
        const TrendSample* b = a == low ? high : low;
        lines.back().emplace_back(seconds(*a), a->value(signal));
        if (b != a) lines.back().emplace_back(seconds(*b), b->value(signal));
        low = high = nullptr;
    };

    bool unmeasured = false;  // the signal had no value since the last line's end
    for (const TrendSample& s : samples) {
        // The span need not be cut to the window in advance, because samples outside it are
        // skipped here.
        if (s.ms < from || s.ms > to) continue;
        // Where the signal was not measured there is no point, and no line across it.
        if (!s.has(signal)) {
            unmeasured = true;
            continue;
        }
        // A new line begins at the first measured sample, at a sample flagged to start a line, or
        // after any unmeasured stretch. Resetting slice makes the new line open its own bucket.
        if (lines.empty() || s.startsLine || unmeasured) {
            flush();
            lines.emplace_back();
            slice.reset();
            unmeasured = false;
        }
        // Gives the sample's bucket across the window: with from 0, to 60000 and 600 buckets, a
        // sample at 30050 ms lands in bucket 300.
        const long index = static_cast<long>((s.ms - from) / span * buckets);
        if (slice != index) {
            flush();
            slice = index;
        }
        if (low == nullptr || s.value(signal) < low->value(signal)) low = &s;
        if (high == nullptr || s.value(signal) > high->value(signal)) high = &s;
    }
    flush();
    return lines;
}

// Example with fromZero and data from 2 to 10: low becomes 0 and room is 0.8. low stays 0 because
// it is not below zero, and high becomes 10.8. A minimumSpan of 20 then grows only the top, giving
// 0 to 20.
AxisRange FitAxis(std::span<const std::vector<QPointF>> lines, AxisRule rule) {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const auto& line : lines) {
        for (const QPointF& p : line) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    // Low is above high only when no point was seen at all.
    if (low > high) {  // no data: show the rule's own span
        low = 0;
        high = rule.minimumSpan;
    }
    if (rule.fromZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    const double room = (high - low) * 0.08;
    low -= (rule.fromZero && low >= 0) ? 0 : room;
    high += (rule.fromZero && high <= 0) ? 0 : room;
    if (high - low < rule.minimumSpan) {
        const double grow = rule.minimumSpan - (high - low);
        if (rule.fromZero && low >= 0) {
            high += grow;
        } else if (rule.fromZero && high <= 0) {
            low -= grow;
        } else {
            low -= grow / 2;
            high += grow / 2;
        }
    }
    return {low, high};
}

// Tries steps of 1, 2, 5, 10 and 20 times the power of ten at or below span / maxIntervals,
// widening the range outward to whole steps. It returns the first step needing at most
// maxIntervals intervals, with one more tick than intervals. For 0 to 10.8 with 4 intervals, step
// 1 needs 11 intervals and step 2 needs 6, while step 5 gives 0 to 15 in 3, so 4 ticks.
AxisTicks NiceTicks(AxisRange range, int maxIntervals) {
    maxIntervals = std::max(1, maxIntervals);
    // A zero or reversed range counts as a span of 1, which keeps the logarithm defined.
    const double span = range.high > range.low ? range.high - range.low : 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(span / maxIntervals)));
    // A little slack, so that a bound already on a step is not pushed one step further.
    constexpr double kSlack = 1e-9;
    for (double factor : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        const double step = factor * decade;
        const double low = std::floor(range.low / step + kSlack) * step;
        const double high = std::ceil(range.high / step - kSlack) * step;
        const int intervals = std::max(1, static_cast<int>(std::lround((high - low) / step)));
        if (intervals <= maxIntervals) return {low, low + intervals * step, intervals + 1};
    }
    // Used when even 20 times the decade needs too many intervals: the range is returned as given,
    // with two ticks.
    return {range.low, range.high, 2};
}

}  // namespace rkx
