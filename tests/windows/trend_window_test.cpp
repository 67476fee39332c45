// The trend window over the real main window, engine and simulated device.
#include "windows/trend_window.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

// Passed to rig.start, and also waited for, plus a second, after reconnecting in the link-drop
// test.
constexpr std::int64_t kConnectMs = 2000;

// A fixed local moment, so the times that samples are stamped with and printed as do not depend on
// when the test runs.
std::chrono::system_clock::time_point Start() {
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 15, 0));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(start.toMSecsSinceEpoch()));
}

// The window's wall clock becomes the fixed start plus the rig's virtual clock, so stamps advance
// only with rig.run; the lambda holds the rig by reference.
void UseVirtualWallClock(GuiRig& rig) {
    rig.window->liveClock = [&rig] { return Start() + std::chrono::milliseconds(rig.clock.now()); };
}

// Counts the frames written from index from on whose first byte is the command; each written entry
// keeps its bytes and its time.
std::size_t Frames(const GuiRig& rig, Byte command, std::size_t from = 0) {
    std::size_t n = 0;
    for (std::size_t i = from; i < rig.port.written.size(); ++i) {
        n += rig.port.written[i].bytes.front() == command;
    }
    return n;
}

// A move with no button pressed, sent to the chart's viewport through sendEvent, which delivers it
// before returning, so cursorText can be read at once.
void moveMouse(QChartView& chart, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, chart.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.viewport(), &move);
}

// Each test gets a fresh rig whose wall clock is already the virtual one before start is called.
class TrendWindowTest : public ::testing::Test {
  protected:
    TrendWindowTest() { UseVirtualWallClock(rig); }

    TrendWindow& trend() { return rig.window->trendWindow(); }
    // The newest sample, looked up by its time through between over a one-moment range.
    TrendSample newest() {
        const auto at = trend().history().newest();
        EXPECT_TRUE(at.has_value());
        return trend().history().between(*at, *at).at(0);
    }

    GuiRig rig;
};

// Each 'D' poll sent after start should add one sample, but the reply to the last poll may not
// have arrived, so the count is polls or polls - 1.
TEST_F(TrendWindowTest, TakesEveryLiveDataReplyAsTheDashboardShowsIt) {
    rig.start(kConnectMs);
    const std::size_t from = rig.port.written.size();
    const std::size_t before = trend().history().size();
    rig.run(3000);

    const std::size_t polls = Frames(rig, 'D', from);
    ASSERT_GT(polls, 20u);
    const std::size_t samples = trend().history().size() - before;
    EXPECT_GE(samples + 1, polls) << "one reply may still be on its way";
    EXPECT_LE(samples, polls);

    // Converts the newest sample back into device units, volts times 100 and injection time times
    // 1000, so LiveValueTexts must print the same seven texts the dashboard shows.
    const TrendSample s = newest();
    LiveData d;
    d.input_voltage = static_cast<int>(std::lround(s.value(TrendSignal::InputVoltage) * 100));
    d.pump_rpm = static_cast<int>(s.value(TrendSignal::PumpRpm));
    d.driver_temp = static_cast<int>(s.value(TrendSignal::DriverTemp));
    d.input_load = static_cast<int>(s.value(TrendSignal::InputLoad));
    d.pump_output = static_cast<int>(s.value(TrendSignal::PumpOutput));
    d.can_rpm = static_cast<int>(s.value(TrendSignal::CanRpm));
    d.can_inj_time = static_cast<int>(std::lround(s.value(TrendSignal::InjTime) * 1000));
    const auto texts = LiveValueTexts(d, '.');
    for (int i = 0; i < 7; ++i) EXPECT_EQ(texts[i], rig.screen().dashboard.values[i]) << i;
    // The sample's stamp must be within 200 ms of the virtual wall clock.
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
        rig.window->liveClock().time_since_epoch());
    EXPECT_LE(stamp.count() - s.ms, 200) << "stamped with the time it came";
}

// The quiet rig never opens the trend; as both run the same virtual time, every written frame must
// match in time and bytes, so opening, redrawing, the cursor, pausing, resuming and a span change
// add or move no frame.
TEST_F(TrendWindowTest, OpenAndInUseItSendsNotOneFrameMore) {
    GuiRig quiet;
    UseVirtualWallClock(quiet);
    rig.start(kConnectMs);
    quiet.start(kConnectMs);

    rkx::test::PressKey(rig.window.get(), Qt::Key_F6);
    ASSERT_TRUE(trend().isVisible()) << "F6 opens it";
    for (int i = 0; i < 8; ++i) {
        rig.run(500);
        quiet.run(500);
        trend().redraw();
        trend().setCursorTime(trend().history().newest());
        // Pause at the third turn, widen to 300 s at the fifth, resume at the seventh.
        if (i == 2) trend().pauseButton().click();
        if (i == 4) trend().setSpanSeconds(300);
        if (i == 6) trend().pauseButton().click();
    }
    trend().close();
    rig.run(1000);
    quiet.run(1000);

    ASSERT_EQ(rig.port.written.size(), quiet.port.written.size());
    for (std::size_t i = 0; i < rig.port.written.size(); ++i) {
        EXPECT_EQ(rig.port.written[i].timeMs, quiet.port.written[i].timeMs) << i;
        EXPECT_EQ(rig.port.written[i].bytes, quiet.port.written[i].bytes) << i;
    }
}

// While paused, redraw must leave the drawn points as they were while the history keeps growing;
// 3000 ms yields more than 20 samples.
TEST_F(TrendWindowTest, ThePauseHoldsTheViewAndResumeCatchesUp) {
    rig.start(kConnectMs);
    rig.window->trendButton().click();
    rig.run(2000);
    trend().redraw();
    const auto held = trend().shownPoints(TrendSignal::InputVoltage);
    ASSERT_FALSE(held.empty());

    trend().pauseButton().click();
    ASSERT_TRUE(trend().paused());
    EXPECT_EQ(trend().pauseButton().text(), "Resume");
    EXPECT_TRUE(trend().statusLabel().text().startsWith("Paused"));
    const std::size_t collected = trend().history().size();
    rig.run(3000);
    trend().redraw();
    EXPECT_EQ(trend().shownPoints(TrendSignal::InputVoltage), held) << "no point added";
    EXPECT_GT(trend().history().size(), collected + 20) << "the samples go on being kept";

    // No redraw is called after resuming: the click itself must draw the samples kept while
    // paused.
    trend().pauseButton().click();
    EXPECT_FALSE(trend().paused());
    const auto resumed = trend().shownPoints(TrendSignal::InputVoltage);
    EXPECT_GT(resumed.size(), held.size() + 20) << "the paused time is shown, not skipped";
}

// A minimised window must draw nothing, even when its real-time repaint timer fires, yet keep
// collecting; showNormal alone must bring the drawing up to date.
TEST_F(TrendWindowTest, NothingIsDrawnWhileMinimisedAndItCatchesUpWhenBack) {
    rig.start(kConnectMs);
    rig.window->showTrend();
    rig.run(1000);
    trend().redraw();
    const auto before = trend().shownPoints(TrendSignal::InputVoltage);
    ASSERT_FALSE(before.empty());

    trend().showMinimized();
    ASSERT_TRUE(trend().isMinimized());
    rig.run(3000);
    // The window's own repaint timer runs on real time: give it two turns.
    QTest::qWait(2 * TrendWindow::kRepaintMs + 100);
    EXPECT_TRUE(trend().isMinimized());
    EXPECT_EQ(trend().shownPoints(TrendSignal::InputVoltage), before) << "nothing drawn";
    EXPECT_GT(trend().history().size(), 30u) << "the samples go on being kept";

    trend().showNormal();
    EXPECT_GT(trend().shownPoints(TrendSignal::InputVoltage).size(), before.size() + 10)
        << "back, it shows what came meanwhile";
}

TEST_F(TrendWindowTest, ALinkDropEndsTheLinesAndTheyStartAgainWithTheLink) {
    rig.start(kConnectMs);
    rig.run(1000);
    // With no reply to 'D' for five seconds, the dashboard goes offline and the trend reports the
    // link as offline.
    rig.device.faults().noReply = sim::FaultRule::For('D');
    rig.run(5000);
    ASSERT_FALSE(rig.screen().dashboard.online);
    EXPECT_EQ(trend().statusLabel().text(), "Link offline");

    // Clearing the fault, going online again and uploading restart the polls; each signal's
    // samples then split into two lines at the drop.
    rig.device.faults().noReply = {};
    rig.engine->ToggleOnlineFromDashboard();
    rig.engine->transfers().Upload();
    rig.run(kConnectMs + 1000);
    trend().redraw();
    for (TrendSignal s : {TrendSignal::InputVoltage, TrendSignal::CanRpm, TrendSignal::InjTime}) {
        EXPECT_EQ(trend().shownLines(s), 2) << static_cast<int>(s);
    }
    EXPECT_EQ(trend().statusLabel().text(), "\u25cf Live");
}

// The pump output set to 60 must be the last drawn value; x is negative for the past, so a first
// point below -25 shows samples from early in the 30-second run.
TEST_F(TrendWindowTest, FollowsAFlowTest) {
    rig.start(kConnectMs);
    rig.engine->pumpTest().Open();
    rig.engine->pumpTest().SetOutput(60);
    rig.engine->pumpTest().ToggleFlow();
    rig.run(30'000);
    trend().redraw();
    const auto output = trend().shownPoints(TrendSignal::PumpOutput);
    ASSERT_FALSE(output.empty());
    EXPECT_DOUBLE_EQ(output.back().y(), 60.0);
    EXPECT_LT(output.front().x(), -25.0) << "samples all through the test";
}

// One pixel inside the plot's right edge points at the newest sample; the text opens with its time
// as HH:mm:ss, then voltage with two decimals and pump output in the default number form.
TEST_F(TrendWindowTest, TheMouseOverAChartShowsTimeAndValuesThere) {
    rig.start(kConnectMs);
    rig.window->showTrend();
    rig.run(3000);
    trend().redraw();
    auto* chart = trend().findChild<QChartView*>();
    ASSERT_NE(chart, nullptr);
    const QRectF area = chart->chart()->plotArea();

    moveMouse(*chart, QPointF(area.right() - 1, area.center().y()));
    const TrendSample s = newest();
    const QString time = QDateTime::fromMSecsSinceEpoch(s.ms).toString("HH:mm:ss");
    const QString text = trend().cursorText();
    EXPECT_TRUE(text.startsWith(time)) << text.toStdString();
    const QString voltage = QString::number(s.value(TrendSignal::InputVoltage), 'f', 2);
    EXPECT_TRUE(text.contains("Input voltage " + voltage + " V")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("Pump output %1 %").arg(s.value(TrendSignal::PumpOutput))))
        << text.toStdString();

    // The left edge lies before this short run's first sample, and (2, 2) is outside the plot
    // area; both must leave the text empty.
    moveMouse(*chart, QPointF(area.left() + 2, area.center().y()));
    EXPECT_TRUE(trend().cursorText().isEmpty()) << "nothing measured there yet";
    moveMouse(*chart, QPointF(2, 2));
    EXPECT_TRUE(trend().cursorText().isEmpty()) << "off the plot, no cursor";
}

TEST_F(TrendWindowTest, ExportWritesThePictureWhereTheOperatorSays) {
    rig.start(kConnectMs);
    rig.window->showTrend();
    rig.run(3000);
    QString suggested;
    QString answer;
    // Records the suggested path and answers with whatever answer holds; the first answer is a
    // default QString, which the window takes as cancelled.
    rig.files.answer = [&](const FileQuestion& question) {
        suggested = QDir(question.folder).filePath(question.name);
        return answer;
    };

    trend().exportButton().click();  // cancelled
    // The suggested name carries the newest sample's time.
    const QString expectedName =
        "rkx-trend_" +
        QDateTime::fromMSecsSinceEpoch(*trend().history().newest()).toString("yyyyMMdd-HHmmss") +
        ".png";
    EXPECT_EQ(QFileInfo(suggested).fileName(), expectedName);
    EXPECT_FALSE(std::filesystem::exists(rig.file("view.png"))) << "cancelled: nothing written";

    // Answered without an extension, the picture must still be saved as view.png.
    answer = QString::fromStdString(rig.file("view").string());
    trend().exportButton().click();
    const QImage picture(QString::fromStdString(rig.file("view.png").string()));
    ASSERT_FALSE(picture.isNull()) << "saved, with .png added";
    EXPECT_GT(picture.width(), 600);
    EXPECT_GT(picture.height(), 500);
    EXPECT_TRUE(rig.files.failures.isEmpty());

    // A folder that does not exist must be reported once through failures, naming the file.
    answer = QString::fromStdString(rig.file("no such folder/view.png").string());
    trend().exportButton().click();
    ASSERT_EQ(rig.files.failures.size(), 1) << "a picture that cannot be written is told";
    EXPECT_TRUE(rig.files.failures.value(0).startsWith("Cannot write "));
    EXPECT_TRUE(rig.files.failures.value(0).contains("view.png"));
}

}  // namespace
}  // namespace rkx::test
