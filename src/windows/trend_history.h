// What the trend view remembers of the live data: a bounded ring of samples in display
// units, and the moments the link dropped, so that no line is drawn across time in which
// nothing was measured. Pure values; the window turns them into chart lines.
#pragma once

#include <QPointF>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "settings/live_data.h"

namespace rkx {

// The seven live values in dashboard order.
using TrendSignal = LiveSignal;
inline constexpr int kTrendSignalCount = static_cast<int>(kLiveSignalCount);
static_assert(kTrendSignalCount <= 8, "a sample's absent values are the bits of one byte");

struct TrendSample {
    std::int64_t ms = 0;  // wall-clock time, milliseconds since the epoch
    std::array<double, kTrendSignalCount> values{};
    std::uint16_t status = 0;  // the status word, for its four bits
    bool startsLine = false;   // the link dropped before this sample
    // Bit i set: signal i was not measured (a log written before it was logged); its value
    // is then no reading and is neither drawn nor read out.
    std::uint8_t absent = 0;
    double value(TrendSignal s) const { return values[static_cast<std::size_t>(s)]; }
    bool has(TrendSignal s) const { return (absent & (1u << static_cast<unsigned>(s))) == 0; }
    bool isSet(StatusBit bit) const { return IsSet(status, bit); }
    bool error() const { return isSet(StatusBit::Error); }
    bool fuelPumpOn() const { return isSet(StatusBit::FuelPumpOn); }
};

TrendSample MakeTrendSample(std::int64_t ms, const LiveData& data, bool startsLine = false);

// The live values in the units the dashboard shows: V, rpm, degrees C, %, %, rpm, ms.
std::array<double, kTrendSignalCount> TrendValues(const LiveData& data);

class TrendHistory {
  public:
    // An hour at the ten replies a second of the poll. The ring is allocated once: a burst
    // of fast replies can shorten the hour it reaches back, never grow the memory.
    static constexpr std::size_t kDefaultCapacity = 60 * 60 * 10;

    explicit TrendHistory(std::size_t capacity = kDefaultCapacity);

    void add(std::int64_t ms, const LiveData& data);
    // The next sample begins a new line.
    void breakLine() { breakPending_ = true; }
    void clear();

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::optional<std::int64_t> newest() const;
    // The samples with from <= ms <= to, in time order.
    std::vector<TrendSample> between(std::int64_t from, std::int64_t to) const;

  private:
    // The i-th oldest sample.
    const TrendSample& at(std::size_t i) const { return ring_[(head_ + i) % capacity_]; }
    // The first sample at or after `ms`.
    std::size_t firstFrom(std::int64_t ms) const;

    std::size_t capacity_;
    std::vector<TrendSample> ring_;
    std::size_t head_ = 0;  // the oldest sample
    std::size_t size_ = 0;
    bool breakPending_ = false;
};

// The sample nearest in time to `ms`, if any; `samples` are in time order.
std::optional<TrendSample> NearestSample(std::span<const TrendSample> samples, std::int64_t ms);

// One signal's lines between `from` and `to`, x in seconds relative to `to`, split where the
// link dropped or the signal was not measured, and thinned to `buckets` time slices by
// keeping each slice's lowest and highest value, so that a short spike survives however long
// the span.
std::vector<std::vector<QPointF>> TrendLines(std::span<const TrendSample> samples,
                                             TrendSignal signal, std::int64_t from, std::int64_t to,
                                             int buckets);

// How a chart's value axis follows its data.
struct AxisRule {
    double minimumSpan;  // never narrower, so that noise does not fill the chart
    bool fromZero;       // speeds, loads and times are read against zero
};

struct AxisRange {
    double low;
    double high;
};

// A range holding every value of `lines` with a little room above and below.
AxisRange FitAxis(std::span<const std::vector<QPointF>> lines, AxisRule rule);

struct AxisTicks {
    double low;
    double high;
    int count;  // ticks, both ends included
};

// Round numbers around `range`: a step of 1, 2 or 5 times a power of ten, no more than
// `maxIntervals` of them, so that the labels never crowd each other out.
AxisTicks NiceTicks(AxisRange range, int maxIntervals);

}  // namespace rkx
