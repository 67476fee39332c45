/*
 * Checks that QtTimerService keeps one QTimer per TimerId, reached through timer(id), and set up
 * from kTimerCount and kTimerIntervalMs. It also checks that setEnabled is idempotent and that a
 * timeout reaches onTick with the timer's id.
 */
#include "platform/qt_timer_service.h"

#include <gtest/gtest.h>

#include "platform/qt_test_app.h"

namespace rkx {
namespace {

class QtTimerServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { test::QtTestApp(); }
    QtTimerService timers;
};

TEST_F(QtTimerServiceTest, SevenPreciseTimersWithTheirIntervalsAllStopped) {
    // Each index from 0 to kTimerCount - 1 is cast to a TimerId and checked against the interval
    // at the same index.
    for (int i = 0; i < kTimerCount; ++i) {
        const auto id = static_cast<TimerId>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(timers.timer(id).interval(), kTimerIntervalMs[i]);
        EXPECT_EQ(timers.timer(id).timerType(), Qt::PreciseTimer);
        EXPECT_FALSE(timers.timer(id).isSingleShot());
        EXPECT_FALSE(timers.isEnabled(id));
    }
}

TEST_F(QtTimerServiceTest, EnablingARunningTimerKeepsItsPeriod) {
    timers.setEnabled(TimerId::ReplyTimeout, true);
    ASSERT_TRUE(timers.isEnabled(TimerId::ReplyTimeout));
    // A restarted QTimer gets a new timer id; a kept period keeps the old one.
    const int running = timers.timer(TimerId::ReplyTimeout).timerId();
    // A second enable must not restart the timer, which would shift its next tick.
    timers.setEnabled(TimerId::ReplyTimeout, true);
    EXPECT_EQ(timers.timer(TimerId::ReplyTimeout).timerId(), running);

    timers.setEnabled(TimerId::ReplyTimeout, false);
    EXPECT_FALSE(timers.isEnabled(TimerId::ReplyTimeout));
    // Disabling a stopped timer changes nothing.
    timers.setEnabled(TimerId::ReplyTimeout, false);
    EXPECT_FALSE(timers.isEnabled(TimerId::ReplyTimeout));
}

TEST_F(QtTimerServiceTest, TicksReportTheirTimer) {
    std::vector<TimerId> ticks;
    timers.onTick = [&](TimerId id) { ticks.push_back(id); };
    // Fires the timeout signal directly instead of waiting out the interval. const_cast is needed
    // because timer() hands back a const reference.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&timers.timer(TimerId::ConnectRetry)), "timeout");
    EXPECT_EQ(ticks, std::vector<TimerId>{TimerId::ConnectRetry});
}

}  // namespace
}  // namespace rkx
