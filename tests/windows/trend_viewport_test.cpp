// The trend's time window on its own: following the live data, zooming and panning a log
// within its ends, the log's time scale, and what the cursor may read.
#include "windows/trend_viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "connection/live_log_reader.h"

namespace rkx {
namespace {

// Log times are in milliseconds, and every expected value below is counted from this start, so a
// from of kFirst means the view opens at the first sample.
constexpr std::int64_t kFirst = 1'000'000;
constexpr std::int64_t kLast = kFirst + 600'000;  // a ten-minute log

// The constructor's 120 is the live span in seconds (endAt below gives a from 120'000 before the
// end); showLog then replaces it with the whole ten-minute log, so from is kFirst and span is
// 600'000.
TrendViewport LogView() {
    TrendViewport v(120);
    v.showLog(kFirst, kLast);
    return v;
}

// While live, the end is pinned by endAt and from is the end minus the span, 5'000'000 - 120'000;
// zoom and pan must leave it untouched, and leaveLog must restore both the held end and the 300 s
// span set before showLog.
TEST(TrendViewportTest, LiveFollowsTheNewestAndComesBackAfterALog) {
    TrendViewport v(120);
    v.endAt(5'000'000);
    EXPECT_EQ(v.from(), 5'000'000 - 120'000);
    // The live span is given in seconds and read back in milliseconds: 300 becomes 300'000.
    v.setLiveSpan(300);
    EXPECT_EQ(v.span(), 300'000);
    EXPECT_FALSE(v.reviewing());
    v.zoom(0.5, 4'990'000);
    v.pan(-10'000);
    EXPECT_EQ(v.end(), 5'000'000) << "zoom and pan belong to a log";

    v.showLog(kFirst, kLast);
    EXPECT_TRUE(v.reviewing());
    EXPECT_EQ(v.from(), kFirst);
    EXPECT_EQ(v.end(), kLast);
    v.leaveLog();
    EXPECT_EQ(v.end(), 5'000'000) << "a held live view comes back where it was";
    EXPECT_EQ(v.span(), 300'000);
}

// One zoom-then-pan step on the ten-minute log and the window it must leave behind.
struct MoveCase {
    const char* what;
    double zoom;            // applied first about the middle (1: none)
    std::int64_t pan;       // then this
    std::int64_t wantFrom;  // relative to kFirst
    std::int64_t wantSpan;
};

// Worked cases: zoom 0.5 about the middle keeps the middle, so span 300'000 and from 150'000; a
// pan of 400'000 stops with the end on the last sample, from 300'000; zoom 4 is capped at the
// whole log; zoom 1e-6 would give 0.6 ms but is held at 1'000 and centred, 300'000 - 500 =
// 299'500; a view already showing everything cannot pan.
TEST(TrendViewportTest, ZoomAndPanStayWithinTheRecording) {
    const MoveCase cases[] = {
        {"closer, about the middle", 0.5, 0, 150'000, 300'000},
        {"closer, then later", 0.5, 75'000, 225'000, 300'000},
        {"closer, then past the end", 0.5, 400'000, 300'000, 300'000},
        {"closer, then before the start", 0.5, -400'000, 0, 300'000},
        {"farther than the whole", 4.0, 0, 0, 600'000},
        {"never closer than a second", 1e-6, 0, 299'500, 1'000},
        {"pan of the whole view", 1.0, 50'000, 0, 600'000},
    };
    for (const MoveCase& c : cases) {
        TrendViewport v = LogView();
        // A zoom of 1 is skipped so the last case tests a pan alone on the full view.
        if (c.zoom != 1.0) v.zoom(c.zoom, kFirst + 300'000);
        v.pan(c.pan);
        EXPECT_EQ(v.from() - kFirst, c.wantFrom) << c.what;
        EXPECT_EQ(v.span(), c.wantSpan) << c.what;
        // Whatever the case, the window never leaves the recording's two ends.
        EXPECT_GE(v.from(), kFirst) << c.what;
        EXPECT_LE(v.end(), kLast) << c.what;
    }
}

// The moment a sixth into the full view must stay a sixth into the zoomed one: span 150'000, so
// from moves to around - 25'000.
TEST(TrendViewportTest, ZoomKeepsTheMomentUnderTheMouse) {
    TrendViewport v = LogView();
    const std::int64_t around = kFirst + 100'000;  // a sixth into the view
    const double share = double(around - v.from()) / double(v.span());
    v.zoom(0.25, around);
    EXPECT_NEAR(double(around - v.from()) / double(v.span()), share, 0.001);
}

// The labels a scale gives, as the axis prints them.
std::vector<std::string> Labels(const LogTimeScale& s) {
    std::vector<std::string> out;
    // The first multiple of the step at or above low; taking off 1e-9 stops a low that is a
    // multiple, but slightly over it from rounding, from skipping its own tick.
    const double first = std::ceil(s.low / s.step - 1e-9) * s.step;
    // The 1e-9 keeps a tick that falls on high even after t += step has gathered rounding error.
    for (double t = first; t <= s.high + 1e-9; t += s.step) {
        char text[32];
        // The scale chooses the decimals; for example, decimals 1, t 2.5 and unit "s" print "2.5
        // s".
        std::snprintf(text, sizeof text, "%.*f %s", s.decimals, t, s.unit);
        out.emplace_back(text);
    }
    return out;
}

// The expected unit and the maxTicks given to logTimeScale for one view of a log.
struct ScaleCase {
    const char* what;
    std::int64_t logMs;  // the recording's length
    double zoom;         // applied about the middle
    std::int64_t pan;
    const char* unit;
    int maxTicks;
};

// Labels must be distinct strings, so the scale's step and decimals must fit together: a step
// finer than the last printed digit would print one label twice.
TEST(TrendViewportTest, ALogsTimeScaleMovesWithTheViewAndNeverRepeatsALabel) {
    const ScaleCase cases[] = {
        {"a two-second log", 2'000, 1, 0, "s", 8},
        {"a three-second log", 3'000, 1, 0, "s", 8},
        {"the closest view", 60'000, 1e-6, 0, "s", 8},
        {"a seven-second view dragged", 60'000, 7.0 / 60, 20'000, "s", 8},
        {"twenty minutes", 1'200'000, 1, 0, "min", 8},
        {"twenty minutes, few ticks", 1'200'000, 1, 0, "min", 3},
        {"an hour, closer", 3'600'000, 0.1, -100'000, "s", 10},
    };
    for (const ScaleCase& c : cases) {
        TrendViewport v(120);
        v.showLog(kFirst, kFirst + c.logMs);
        v.zoom(c.zoom, kFirst + c.logMs / 2);
        v.pan(c.pan);
        const LogTimeScale s = v.logTimeScale(c.maxTicks);
        EXPECT_STREQ(s.unit, c.unit) << c.what;
        // Only the two units the cases use are converted: minutes as 60'000 ms, seconds as 1'000
        // ms.
        const double unitMs = std::string(c.unit) == "min" ? 60'000.0 : 1'000.0;
        // low and high are the view's ends counted from the log's start; the seven-second case
        // shows 26'500 to 33'500, is dragged 20'000 and reads 46.5 to 53.5 s.
        EXPECT_NEAR(s.low, double(v.from() - kFirst) / unitMs, 1e-9) << c.what;
        EXPECT_NEAR(s.high, double(v.end() - kFirst) / unitMs, 1e-9) << c.what;
        const auto labels = Labels(s);
        EXPECT_GE(labels.size(), 2u) << c.what;
        EXPECT_LE(static_cast<int>(labels.size()), c.maxTicks) << c.what;
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size())
            << c.what << ": " << labels.front() << " .. " << labels.back();
    }
}

// A seven-second view moved 20'000 ms later must read exactly 20 units later, and its first label
// must change with it.
TEST(TrendViewportTest, ADraggedViewReadsLaterTimes) {
    TrendViewport v(120);
    v.showLog(kFirst, kFirst + 60'000);
    v.zoom(7.0 / 60, kFirst + 3'500);
    const LogTimeScale before = v.logTimeScale(8);
    v.pan(20'000);
    const LogTimeScale after = v.logTimeScale(8);
    EXPECT_NEAR(after.low - before.low, 20.0, 1e-9);
    EXPECT_NE(Labels(before).front(), Labels(after).front());
}

TEST(TrendViewportTest, TheCursorReadsNothingWhereNothingWasMeasured) {
    // Samples each 100 ms from 0 to 10 s, then a gap to 40 s, then on to 50 s.
    std::vector<LoggedSample> logged;
    // Samples every 100 ms, so 0 to 10'000 gives indices 0 to 100 and index 101 is the sample at
    // 40'000, the first after the gap.
    for (std::int64_t t = 0; t <= 50'000; t += 100) {
        if (t > 10'000 && t < 40'000) continue;
        logged.push_back({kFirst + t, LiveData{}});
    }
    const auto samples = TrendSamplesOfLog(logged, {});
    ASSERT_TRUE(samples[101].startsLine) << "the gap starts a line";
    TrendViewport v(120);
    v.showLog(samples.front().ms, samples.back().ms);
    struct Case {
        std::int64_t at;
        std::optional<std::int64_t> reads;
    };
    // A time near a sample reads that sample; a time in the gap reads nothing, even though the
    // gap's two sides have samples.
    const Case cases[] = {
        {kFirst + 5'040, kFirst + 5'000},  // the nearest sample
        {kFirst + 10'600, std::nullopt},   // just inside the gap, within the view's reach
        {kFirst + 25'000, std::nullopt},   // deep in the gap
        {kFirst + 40'020, kFirst + 40'000},
    };
    for (const Case& c : cases) {
        // cursorSample is given the samples in view, the whole series and the mouse's time.
        const auto s = v.cursorSample(SamplesBetween(samples, v.from(), v.end()), samples, c.at);
        ASSERT_EQ(s.has_value(), c.reads.has_value()) << c.at - kFirst;
        if (s) {
            EXPECT_EQ(s->ms, *c.reads);
        }
    }
    // Live, a sample farther than a second (or a hundredth of the view) is not read.
    TrendViewport live(60);
    live.endAt(kFirst + 10'000);
    const auto first = SamplesBetween(samples, live.from(), live.end());
    EXPECT_FALSE(live.cursorSample(first, first, kFirst + 12'000).has_value());
    EXPECT_TRUE(live.cursorSample(first, first, kFirst + 10'900).has_value());
}

}  // namespace
}  // namespace rkx
