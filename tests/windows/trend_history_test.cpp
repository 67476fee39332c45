// The trend view's memory and the lines it draws from it, without any window.
#include "windows/trend_history.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rkx {
namespace {

// Only input_voltage is set, in hundredths of a volt. Every other field keeps its default, so one
// signal can be checked on its own.
LiveData Voltage(int centivolts) {
    LiveData d;
    d.input_voltage = centivolts;
    return d;
}

// `count` samples 100 ms apart from `start`, all at 12.00 V.
TrendHistory Steady(std::int64_t start, int count, std::size_t capacity = 100000) {
    // Passing a capacity below count exercises eviction. The default of 100000 keeps every sample
    // these tests add.
    TrendHistory h(capacity);
    for (int i = 0; i < count; ++i) h.add(start + 100 * i, Voltage(1200));
    return h;
}

// Starts at -1e9, so lines with no points return -1e9 rather than failing.
double Highest(const std::vector<std::vector<QPointF>>& lines) {
    double high = -1e9;
    for (const auto& line : lines) {
        for (const QPointF& p : line) high = std::max(high, p.y());
    }
    return high;
}

// Starts at +1e9, the mirror of Highest, so lines with no points return 1e9.
double Lowest(const std::vector<std::vector<QPointF>>& lines) {
    double low = 1e9;
    for (const auto& line : lines) {
        for (const QPointF& p : line) low = std::min(low, p.y());
    }
    return low;
}

TEST(TrendValuesTest, InTheUnitsOfTheDashboard) {
    LiveData d;
    d.input_voltage = 1234;
    d.pump_rpm = 2400;
    d.driver_temp = -10;
    d.input_load = 35;
    d.pump_output = 60;
    d.can_rpm = 850;
    d.can_inj_time = 2900;
    // The array follows the signal order. Voltage is divided by 100 (1234 becomes 12.34) and
    // injection time by 1000 (2900 becomes 2.9). The other five values pass through unchanged,
    // including the negative temperature.
    const auto v = TrendValues(d);
    const std::array<double, kTrendSignalCount> expected = {12.34, 2400, -10, 35, 60, 850, 2.9};
    for (int i = 0; i < kTrendSignalCount; ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]) << i;
}

TEST(TrendHistoryTest, KeepsTheNewestWithinItsCapacity) {
    // 2500 samples 100 ms apart, with room for 1000. The newest is at 2499 × 100 = 249900. The
    // ones kept are samples 1500 to 2499, so the oldest is at 150000.
    TrendHistory h = Steady(0, 2500, 1000);
    EXPECT_EQ(h.size(), 1000u);
    EXPECT_EQ(h.newest(), 249900);
    const auto all = h.between(0, 1'000'000);
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.front().ms, 150000) << "the oldest went first";
}

TEST(TrendHistoryTest, AnHourAtThePollRateAcrossTheRingsSeam) {
    TrendHistory h;  // the window's own size
    LiveData d;
    // 36600 samples against a default capacity of 36000, an hour at ten a second. Samples 0 to 599
    // are dropped, so the oldest kept is at 60000 ms.
    constexpr int kSamples = 61 * 60 * 10;  // a minute more than it keeps
    for (int i = 0; i < kSamples; ++i) {
        // pump_rpm is set to the sample number, so each value read back shows exactly which sample
        // it came from.
        d.pump_rpm = i;
        d.status_word = i & 0xF;
        h.add(100LL * i, d);
    }
    ASSERT_EQ(h.size(), 36'000u);
    const auto hour = h.between(0, 100LL * kSamples);
    ASSERT_EQ(hour.size(), 36'000u);
    EXPECT_EQ(hour.front().ms, 100LL * (kSamples - 36'000)) << "an hour back, no more";
    for (std::size_t i = 0; i < hour.size(); ++i) {
        ASSERT_EQ(hour[i].value(TrendSignal::PumpRpm), kSamples - 36'000 + double(i)) << i;
    }
    // Around sample 36 000, the first written over the oldest: the end of the storage.
    const auto seam = h.between(100LL * 35'995, 100LL * 36'005);
    ASSERT_EQ(seam.size(), 11u);
    for (std::size_t i = 0; i < seam.size(); ++i) {
        EXPECT_EQ(seam[i].value(TrendSignal::PumpRpm), 35'995 + double(i));
        EXPECT_EQ(seam[i].status, (35'995 + i) & 0xF);
    }
    // 36005 leaves 1 when divided by 4, so its 0x2 bit is clear. The last sample must read as fuel
    // pump off.
    EXPECT_EQ(seam.back().fuelPumpOn(), bool(36'005 & 0x2));
}

TEST(TrendHistoryTest, AClockSetBackStartsAfresh) {
    TrendHistory h = Steady(50'000, 10);
    // 10000 ms is earlier than the newest sample, at 50900. The history drops all ten earlier
    // samples instead of keeping samples out of order.
    h.add(10'000, Voltage(1300));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.newest(), 10'000);
    // Past where the ring had been filled before: written over, then added to.
    for (int i = 1; i < 15; ++i) h.add(10'000 + 100 * i, Voltage(1300 + i));
    const auto all = h.between(0, 100'000);
    ASSERT_EQ(all.size(), 15u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].ms, 10'000 + 100 * static_cast<std::int64_t>(i)) << i;
    }
}

TEST(TrendHistoryTest, BetweenIncludesBothEnds) {
    const TrendHistory h = Steady(0, 50);  // 0, 100, ..., 4900
    struct Case {
        std::int64_t from, to;
        std::size_t count;
        std::int64_t first;
    };
    // Cases traced: 101..299 holds only the sample at 200. -500..50 holds only the one at 0.
    // 4950..9000 lies past the last sample, at 4900, and holds none.
    for (const Case& c : {Case{0, 4900, 50, 0}, Case{100, 300, 3, 100}, Case{101, 299, 1, 200},
                          Case{-500, 50, 1, 0}, Case{4950, 9000, 0, 0}}) {
        const auto got = h.between(c.from, c.to);
        ASSERT_EQ(got.size(), c.count) << c.from << ".." << c.to;
        if (c.count > 0) {
            EXPECT_EQ(got.front().ms, c.first) << c.from << ".." << c.to;
        }
    }
}

TEST(NearestSampleTest, PicksTheCloserNeighbour) {
    const TrendHistory h = Steady(1000, 3);  // 1000, 1100, 1200
    const auto samples = h.between(0, 10'000);
    struct Case {
        std::int64_t at;
        std::int64_t expected;
    };
    // 1050 is exactly halfway between 1000 and 1100, and the tie goes to the earlier sample. 1051
    // already picks 1100. Times before the first or after the last clamp to it.
    for (const Case& c : {Case{0, 1000}, Case{1000, 1000}, Case{1049, 1000}, Case{1050, 1000},
                          Case{1051, 1100}, Case{1199, 1200}, Case{99'999, 1200}}) {
        const auto got = NearestSample(samples, c.at);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->ms, c.expected) << "at " << c.at;
    }
    // An empty list has no nearest sample, so the result is empty rather than a default sample.
    EXPECT_FALSE(NearestSample({}, 1000).has_value());
}

TEST(TrendLinesTest, AOneSampleSpikeSurvivesThinningAtEverySpan) {
    struct Case {
        int spanSeconds;
        int buckets;
    };
    // The last case squeezes five minutes into a single bucket. Even then both extremes must
    // remain.
    for (const Case& c : {Case{60, 50}, Case{120, 200}, Case{300, 800}, Case{300, 1}}) {
        const std::int64_t to = c.spanSeconds * 1000LL;
        TrendHistory h(100000);
        for (std::int64_t t = 0; t <= to; t += 100) {
            // For a 60 s span, to = 60000, so the spike is at 20100 ms and the dip at 40100 ms.
            // Each is a single sample among 601.
            const bool spike = t == to / 3 + 100;
            const bool dip = t == 2 * to / 3 + 100;
            h.add(t, Voltage(spike ? 1800 : dip ? 600 : 1200));
        }
        const auto samples = h.between(0, to);
        const auto lines = TrendLines(samples, TrendSignal::InputVoltage, 0, to, c.buckets);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(Highest(lines), 18.0) << c.spanSeconds << " s / " << c.buckets;
        EXPECT_DOUBLE_EQ(Lowest(lines), 6.0) << c.spanSeconds << " s / " << c.buckets;
        // The bound allows two points per bucket plus two. With 50 buckets that is at most 102
        // points, against 601 samples.
        EXPECT_LE(lines[0].size(), static_cast<std::size_t>(2 * c.buckets + 2));
        EXPECT_TRUE(
            std::is_sorted(lines[0].begin(), lines[0].end(),
                           [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }))
            << "the line runs forward in time";
    }
}

TEST(TrendLinesTest, TimeRunsInSecondsUpToTheViewsEnd) {
    const TrendHistory h = Steady(10'000, 11);  // 10.0 s .. 11.0 s
    const auto samples = h.between(0, 100'000);
    // The view runs from 9000 to 11000 with 1000 buckets. That is far more buckets than the 11
    // samples, so nothing is thinned and all 11 come back as points.
    const auto lines = TrendLines(samples, TrendSignal::InputVoltage, 9'000, 11'000, 1000);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 11u);
    // x is seconds relative to the view's end. The first sample, at 10000, is (10000 − 11000) /
    // 1000 = −1.0, and the last, at 11000, is 0.0.
    EXPECT_DOUBLE_EQ(lines[0].front().x(), -1.0);
    EXPECT_DOUBLE_EQ(lines[0].back().x(), 0.0);
    EXPECT_DOUBLE_EQ(lines[0].back().y(), 12.0);
}

TEST(TrendLinesTest, ALinkDropSplitsTheLine) {
    struct Case {
        std::vector<int> breaksBefore;  // sample numbers the link dropped before
        std::size_t lines;
    };
    for (const Case& c :
         {Case{{}, 1}, Case{{10}, 2}, Case{{10, 20}, 3}, Case{{0}, 1}, Case{{10, 10}, 2}}) {
        TrendHistory h;
        for (int i = 0; i < 30; ++i) {
            // std::count is used as a membership test. A number listed twice calls breakLine()
            // twice in a row.
            if (std::count(c.breaksBefore.begin(), c.breaksBefore.end(), i)) h.breakLine();
            h.add(100 * i, Voltage(1200));
        }
        const auto samples = h.between(0, 3000);
        const auto lines = TrendLines(samples, TrendSignal::InputVoltage, 0, 3000, 1000);
        EXPECT_EQ(lines.size(), c.lines) << c.breaksBefore.size() << " breaks";
        std::size_t points = 0;
        for (const auto& l : lines) points += l.size();
        EXPECT_EQ(points, 30u) << "no sample lost at a break";
    }
}

TEST(TrendLinesTest, AValueNotMeasuredIsNoPointAndSplitsTheLine) {
    struct Case {
        // Unmeasured samples store 0 V and carry the voltage bit in absent. So a point at 0 would
        // show that the absent bit was ignored.
        int firstUnmeasured;  // the samples without the voltage, as read 0 V
        int lastUnmeasured;
        std::size_t lines;
    };
    for (const Case& c :
         {Case{-1, -1, 1}, Case{10, 11, 2}, Case{0, 4, 1}, Case{25, 29, 1}, Case{0, 29, 0}}) {
        std::vector<TrendSample> samples;
        std::size_t measured = 0;
        for (int i = 0; i < 30; ++i) {
            const bool unmeasured = i >= c.firstUnmeasured && i <= c.lastUnmeasured;
            samples.push_back(MakeTrendSample(100 * i, Voltage(unmeasured ? 0 : 1200)));
            if (unmeasured) {
                samples.back().absent = 1u << static_cast<unsigned>(TrendSignal::InputVoltage);
            } else {
                ++measured;
            }
        }
        const auto lines = TrendLines(samples, TrendSignal::InputVoltage, 0, 3000, 1000);
        EXPECT_EQ(lines.size(), c.lines) << c.firstUnmeasured << ".." << c.lastUnmeasured;
        std::size_t points = 0;
        for (const auto& l : lines) points += l.size();
        EXPECT_EQ(points, measured) << c.firstUnmeasured << ".." << c.lastUnmeasured;
        if (!lines.empty()) {
            EXPECT_DOUBLE_EQ(Lowest(lines), 12.0) << "no point where nothing was measured";
        }
        // Only the voltage bit is set in absent, so pump rpm from the same samples still draws as
        // one line.
        EXPECT_EQ(TrendLines(samples, TrendSignal::PumpRpm, 0, 3000, 1000).size(), 1u)
            << "the values that were measured draw as ever";
    }
}

TEST(FitAxisTest, HoldsTheDataWithinTheRulesSpan) {
    struct Case {
        std::vector<double> values;
        AxisRule rule;
    };
    const Case cases[] = {
        {{13.8, 13.8, 13.8}, {2.0, false}},  // steady voltage: a band around it
        {{0, 2400}, {500, true}},            // speeds read against zero
        {{850, 2400}, {500, true}},          // zero stays in even when not reached
        {{-10, -4}, {10, false}},            // frost
        {{35, 60}, {100, true}},             // percentages span the whole scale
        {{}, {1.0, true}},                   // nothing yet
        {{-5, -2}, {1, true}},               // below zero only
    };
    for (const Case& c : cases) {
        std::vector<std::vector<QPointF>> lines(1);
        for (double v : c.values) lines[0].emplace_back(0, v);
        const AxisRange r = FitAxis(lines, c.rule);
        // The 1e-9 allows for rounding when the span lands exactly on minimumSpan.
        EXPECT_GE(r.high - r.low, c.rule.minimumSpan - 1e-9);
        for (double v : c.values) {
            EXPECT_LE(r.low, v);
            EXPECT_GE(r.high, v);
        }
        if (c.rule.fromZero) {
            EXPECT_LE(r.low, 0.0);
            EXPECT_GE(r.high, 0.0);
        }
        if (!c.values.empty()) {
            const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
            // Needed span, e.g. {850, 2400} read from zero gives 2400 − 0 = 2400, so the axis must
            // be narrower than 3120. {-5, -2} gives 0 − (−5) = 5, so the bound is 6.5.
            const double needed =
                c.rule.fromZero ? std::max(*hi, 0.0) - std::min(*lo, 0.0) : *hi - *lo;
            EXPECT_LT(r.high - r.low, std::max(c.rule.minimumSpan, needed) * 1.3)
                << "not much wider than needed";
        }
    }
}

TEST(NiceTicksTest, RoundStepsThatCoverTheRangeWithoutCrowding) {
    struct Case {
        AxisRange range;
        int maxIntervals;
        AxisTicks expected;
    };
    // count is the number of ticks, ends included: 0..3000 in steps of 1000 gives 4. For
    // 22.3..32.3 with at most 5 intervals, steps of 2 would need 22..34, six intervals. So steps
    // of 5 are chosen: 20..35, 4 ticks.
    const Case cases[] = {
        {{0, 2592}, 4, {0, 3000, 4}},      // rpm: steps of 1000
        {{22.3, 32.3}, 5, {20, 35, 4}},    // temperatures: 2 would need six steps
        {{22.3, 32.3}, 6, {22, 34, 7}},    // room for more ticks: steps of 2
        {{0, 100}, 5, {0, 100, 6}},        // percentages: 20 each
        {{0, 100}, 3, {0, 100, 3}},        // a low chart: 50 each
        {{12.7, 14.9}, 5, {12.5, 15, 6}},  // volts: half a volt
        {{0, 1.08}, 5, {0, 1.5, 4}},       // milliseconds: 0.2 would need six steps
    };
    for (const Case& c : cases) {
        const AxisTicks t = NiceTicks(c.range, c.maxIntervals);
        EXPECT_DOUBLE_EQ(t.low, c.expected.low) << c.range.low << ".." << c.range.high;
        EXPECT_DOUBLE_EQ(t.high, c.expected.high) << c.range.low << ".." << c.range.high;
        EXPECT_EQ(t.count, c.expected.count) << c.range.low << ".." << c.range.high;
    }
}

}  // namespace
}  // namespace rkx
