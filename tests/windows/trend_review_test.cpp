// Reviewing a recorded live-data log in the trend view: opening it (button, drop, start-up
// option), zoom and pan, the cursor, gaps, refusing what is not a log, and back to live.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QUrl>
#include <QWheelEvent>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "connection/live_log.h"
#include "platform/qt_test_app.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"
#include "windows/trend_chart.h"
#include "windows/trend_window.h"

namespace rkx::test {
namespace {

namespace fs = std::filesystem;

// A link-down interval in seconds from the trip's start. It covers fromSecond but not toSecond, as
// the test in WriteTripLog shows.
struct Pause {
    int fromSecond;
    int toSecond;
};

// The moment is built in local time, so the clock readings the cursor prints match it. 620 s later
// reads 08:25:20.0.
std::int64_t TripStart() {
    return QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)).toMSecsSinceEpoch();
}

// A drive of `minutes` at the ten replies a second of the poll, the link down in `pauses`:
// the pump follows the load, the voltage sags with it, the error lamp lights for a while.
void WriteTripLog(const fs::path& file, int minutes, std::initializer_list<Pause> pauses) {
    LiveDataLog log;
    // ASSERT in a void function only returns from this function. The calling test still carries
    // the failure and goes on.
    ASSERT_TRUE(log.start(file)) << log.error();
    for (int tenth = 0; tenth < minutes * 600; ++tenth) {
        const double t = tenth / 10.0;
        bool offline = false;
        // A sample is skipped when t falls in any pause, from fromSecond up to but not including
        // toSecond. The last sample before a 300–330 pause is at 299.9 s and the next is at 330.0
        // s.
        for (const Pause& p : pauses) offline |= t >= p.fromSecond && t < p.toSecond;
        if (offline) continue;
        // Load swings between about 7 and 83 around 45. Pump output, pump rpm, injection time and
        // voltage all follow it, so every signal changes across the trip.
        const double load = 45 + 30 * std::sin(t / 40) + 8 * std::sin(t / 3.1);
        LiveData d;
        d.input_load = static_cast<int>(load);
        d.pump_output = static_cast<int>(load * 0.9 + 5);
        d.pump_rpm = static_cast<int>(900 + load * 28);
        d.can_rpm = static_cast<int>(800 + 1500 * (0.5 + 0.5 * std::sin(t / 25)));
        d.can_inj_time = static_cast<int>(1500 + load * 40);
        // Voltage in hundredths of a volt falls by 1.5 per unit of load. A load of 45 gives 1322,
        // which reads as 13.22 V.
        d.input_voltage = static_cast<int>(1390 - load * 1.5);
        d.driver_temp = static_cast<int>(25 + t / 40);
        const bool error = t > 600 && t < 640;
        // Bit 0x1 is always set. 0x2 is set while load is above 20. 0x4 is set only between 600 s
        // and 640 s, the period the cursor tests read.
        d.status_word = 0x1 | (load > 20 ? 0x2 : 0) | (error ? 0x4 : 0);
        // The time point counts milliseconds from the clock's epoch, matching toMSecsSinceEpoch in
        // TripStart.
        const auto when =
            LiveDataLog::Clock::time_point(std::chrono::milliseconds(TripStart() + tenth * 100));
        ASSERT_TRUE(log.append(when, d));
    }
}

// generic_u16string uses forward slashes and UTF-16, so paths that are not ASCII reach Qt intact.
QString Q(const fs::path& p) {
    return QString::fromStdU16String(p.generic_u16string());
}

// Declared as the fixture's first member, so QtTestApp() runs before the members after it are
// built. Members are constructed in declaration order, so the window is built after it.
struct WithApplication {
    WithApplication() { QtTestApp(); }
};

class TrendReviewTest : public ::testing::Test {
  protected:
    TrendReviewTest() {
        // The process id in the folder name keeps test processes that run at the same time from
        // writing over each other's logs.
        dir = fs::temp_directory_path() /
              ("rkx_trend_review_" + std::to_string(QCoreApplication::applicationPid()));
        fs::create_directories(dir);
        trip = dir / "rkx-live_20260302-081500_SN4711.csv";
        // A 20-minute trip with the link down for 300–330 s and 780–900 s. Every test in this
        // fixture starts from this log.
        WriteTripLog(trip, 20, {{300, 330}, {780, 900}});
        window.setFileChooser(files);
        window.show();
    }
    ~TrendReviewTest() override { fs::remove_all(dir); }

    TrendChart* firstChart() { return window.findChild<TrendChart*>(); }

    WithApplication app;
    fs::path dir;
    fs::path trip;
    FakeFileChooser files;
    TrendWindow window;
    // A reference to the chooser's failure list, which is declared just above. Every refusal a
    // test provokes lands here.
    QStringList& problems = files.failures;
};

// 20 minutes at ten samples a second gives 12000 samples. The last one is (12000 − 1) × 100 =
// 1199900 ms after the start, and this holds even with the gaps.
constexpr std::int64_t kTripEnd = (20 * 600 - 1) * 100;

TEST_F(TrendReviewTest, ShowsTheWholeRecordingWithItsGapsAsBreaks) {
    ASSERT_TRUE(window.openLog(Q(trip))) << problems.join("\n").toStdString();
    EXPECT_TRUE(window.reviewing());
    EXPECT_TRUE(window.windowTitle().contains("rkx-live_20260302-081500_SN4711.csv"))
        << window.windowTitle().toStdString();
    EXPECT_EQ(window.viewFrom(), TripStart());
    EXPECT_EQ(window.viewEnd(), TripStart() + kTripEnd);
    for (TrendSignal s : {TrendSignal::InputVoltage, TrendSignal::PumpRpm, TrendSignal::InjTime}) {
        EXPECT_EQ(window.shownLines(s), 3) << "two gaps, three pieces: " << static_cast<int>(s);
    }
    // Nothing is drawn inside a gap: every point lies where the drive was recorded.
    for (const QPointF& p : window.shownPoints(TrendSignal::PumpRpm)) {
        // x counts seconds back from the view's end. Adding kTripEnd / 1000 turns it into seconds
        // since the start. The 0.05 s margins let the samples at 299.9 s and 330.0 s on either
        // side of the gap pass.
        const double second = p.x() + kTripEnd / 1000.0;
        EXPECT_FALSE(second > 300.05 && second < 329.95) << second;
        EXPECT_FALSE(second > 780.05 && second < 899.95) << second;
    }
    EXPECT_TRUE(window.statusLabel().text().contains("2 gaps"))
        << window.statusLabel().text().toStdString();
    EXPECT_TRUE(window.liveButton().isVisible());
    EXPECT_FALSE(window.spanBox().isEnabled());
    EXPECT_FALSE(window.pauseButton().isEnabled());
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(TrendReviewTest, AFileThatIsNoLogIsNamedAndChangesNothing) {
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"garbage.csv", std::string("\x7f"
                                    "ELF\x02\x01\x01\0\0\xff\xfe",
                                    12)},
        {"settings.csv", "name,value\nvoltage,13.8\n"},
        {"empty.csv", ""},
    };
    ASSERT_TRUE(window.openLog(Q(trip)));
    // Zooming before the bad files gives a view that differs from the default. A refusal that
    // reset the view would then show up in the checks below.
    window.zoomLog(0.25, TripStart() + 60'000);
    const QString title = window.windowTitle();
    const auto from = window.viewFrom();
    const auto end = window.viewEnd();
    for (const auto& f : files) {
        const fs::path path = dir / f.name;
        std::ofstream(path, std::ios::binary) << f.bytes;
        problems.clear();
        EXPECT_FALSE(window.openLog(Q(path)));
        // Exactly one problem per refused file, and it must name that file.
        ASSERT_EQ(problems.size(), 1) << f.name;
        EXPECT_TRUE(problems.front().contains(f.name)) << problems.front().toStdString();
        EXPECT_EQ(window.windowTitle(), title);
        EXPECT_EQ(window.viewFrom(), from);
        EXPECT_EQ(window.viewEnd(), end);
    }
    problems.clear();
    // A path that does not exist is also reported by name. It leaves the log on screen.
    EXPECT_FALSE(window.openLog(Q(dir / "gone.csv")));
    EXPECT_TRUE(problems.value(0).contains("gone.csv"));
    EXPECT_TRUE(window.reviewing()) << "the log shown before stays";

    // A window that never showed a log stays in live mode, with its live title, when its first
    // open fails.
    TrendWindow fresh;
    FakeFileChooser quiet;
    fresh.setFileChooser(quiet);
    EXPECT_FALSE(fresh.openLog(Q(dir / "garbage.csv")));
    EXPECT_FALSE(fresh.reviewing());
    EXPECT_EQ(fresh.windowTitle(), "R-KX live trend");
}

TEST_F(TrendReviewTest, SaysWhatOfTheLogItLeftOut) {
    std::string text;
    {
        std::ifstream in(trip, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const fs::path cut = dir / "cut.csv";
    // Cutting at byte 200 splits a row. Its first half ends with the inserted text and its second
    // half stands alone, which makes the two unreadable rows expected below. Dropping the last ten
    // bytes cuts off the final row.
    std::ofstream(cut, std::ios::binary)
        << text.substr(0, 200) + "not,a,row\n" + text.substr(200, text.size() - 210);
    ASSERT_TRUE(window.openLog(Q(cut)));
    const QString status = window.statusLabel().text();
    EXPECT_TRUE(status.contains("last row cut off")) << status.toStdString();
    EXPECT_TRUE(status.contains("2 unreadable rows")) << status.toStdString();
}

// `text`, a log, as a tool wrote it before `column` was logged: the column gone from every line.
std::string WithoutColumn(const std::string& text, const std::string& column) {
    std::istringstream in(text);
    std::string out;
    std::ptrdiff_t at = -1;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (at < 0) at = std::find(fields.begin(), fields.end(), column) - fields.begin();
        if (at >= static_cast<std::ptrdiff_t>(fields.size())) {
            ADD_FAILURE() << column << " is not in every line";
            return text;
        }
        fields.erase(fields.begin() + at);
        // Fields are joined again with commas and every line ends in a newline, whether or not the
        // input's last line did.
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
        out += '\n';
    }
    return out;
}

// The visible texts over a chart: its cursor's values among them.
QStringList ShownTexts(const TrendChart& chart) {
    QStringList texts;
    // Every visible simple text item in the chart's scene is collected. This includes the cursor's
    // value labels, which are checked for the absent temperature.
    for (const QGraphicsItem* item : chart.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item);
        if (text != nullptr && text->isVisible()) texts << text->text();
    }
    return texts;
}

TEST_F(TrendReviewTest, AValueAnOlderLogLacksIsAbsentNotZero) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    // At 620 s the error lamp is lit. This cursor text from the full log is the reference for the
    // log without the column.
    window.setCursorTime(TripStart() + 620'000);
    const QString whole = window.cursorText();

    std::string text;
    {
        std::ifstream in(trip, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const fs::path older = dir / "older.csv";
    std::ofstream(older, std::ios::binary)
        << WithoutColumn(text, InfoOf(TrendSignal::DriverTemp).logColumn);
    ASSERT_TRUE(window.openLog(Q(older))) << problems.join("\n").toStdString();
    EXPECT_EQ(window.shownLines(TrendSignal::DriverTemp), 0);
    EXPECT_TRUE(window.shownPoints(TrendSignal::DriverTemp).empty()) << "no line at 0 \u00b0C";
    for (const LiveSignalInfo& info : kLiveSignals) {
        if (info.signal == TrendSignal::DriverTemp) continue;
        // Every other signal keeps the three pieces split by the two gaps. Only the missing column
        // goes undrawn.
        EXPECT_EQ(window.shownLines(info.signal), 3) << info.trendName << " drawn as ever";
    }
    EXPECT_TRUE(window.statusLabel().text().contains("not logged: Driver temp."))
        << window.statusLabel().text().toStdString();

    window.setCursorTime(TripStart() + 620'000);
    QString expected = whole;
    // The temperature's reading, up to the next comma, is replaced with an em dash. ASSERT_NE
    // makes sure the pattern really matched, so the comparison below tests something.
    expected.replace(QRegularExpression("Driver temp\\. [^,]*"), "Driver temp. \u2014");
    ASSERT_NE(expected, whole);
    EXPECT_EQ(window.cursorText().toStdString(), expected.toStdString())
        << "every other value reads as in the whole log";
    TrendChart* temperature = nullptr;
    for (TrendChart* chart : window.findChildren<TrendChart*>()) {
        // Each chart is picked by the signal of its first series, which finds the one plotting
        // temperature.
        if (chart->spec().series.front().signal == TrendSignal::DriverTemp) temperature = chart;
    }
    ASSERT_NE(temperature, nullptr);
    const QStringList shown = ShownTexts(*temperature);
    EXPECT_TRUE(shown.contains("\u2014")) << shown.join(" | ").toStdString();
    for (const QString& t : shown) EXPECT_FALSE(t.endsWith("\u00b0C")) << t.toStdString();
    EXPECT_TRUE(temperature->legendText(TrendSignal::DriverTemp).endsWith("not logged"))
        << "not an empty plot under the value's name alone";

    // The whole log again: its temperature is there.
    ASSERT_TRUE(window.openLog(Q(trip)));
    EXPECT_EQ(window.shownLines(TrendSignal::DriverTemp), 3);
    EXPECT_FALSE(window.statusLabel().text().contains("not logged"));
    EXPECT_FALSE(temperature->legendText(TrendSignal::DriverTemp).contains("not logged"));
}

TEST_F(TrendReviewTest, KeysZoomAndPanWithinTheRecording) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    const std::int64_t whole = window.viewEnd() - window.viewFrom();
    const auto span = [&] { return window.viewEnd() - window.viewFrom(); };

    // Plus halves the span around the middle, so viewFrom + viewEnd stays the same.
    PressKey(&window, Qt::Key_Plus);
    EXPECT_EQ(span(), whole / 2);
    EXPECT_EQ(window.viewFrom() + window.viewEnd(), 2 * TripStart() + kTripEnd)
        << "zoomed about the middle";
    // After zooming, the view starts at whole / 4. The Right press below moves it by whole / 8, so
    // three Left presses would go past the start and are stopped there.
    PressKey(&window, Qt::Key_Left);
    PressKey(&window, Qt::Key_Left);
    PressKey(&window, Qt::Key_Left);
    EXPECT_EQ(window.viewFrom(), TripStart()) << "no further than the start";
    EXPECT_EQ(span(), whole / 2);
    PressKey(&window, Qt::Key_Right);
    // One Right press from the start moves the view by a quarter of the halved span: whole / 8.
    EXPECT_EQ(window.viewFrom(), TripStart() + whole / 8);
    // Twenty halvings of 1199900 ms would go well below a second. The span stops at 1000 ms, and
    // one Minus doubles it to 2000.
    for (int i = 0; i < 20; ++i) PressKey(&window, Qt::Key_Plus);
    EXPECT_EQ(span(), 1000) << "no closer than a second";
    PressKey(&window, Qt::Key_Minus);
    EXPECT_EQ(span(), 2000);
    for (int i = 0; i < 20; ++i) PressKey(&window, Qt::Key_Minus);
    EXPECT_EQ(span(), whole) << "no wider than the recording";
    PressKey(&window, Qt::Key_Plus);
    // Home shows the whole recording again, even from a zoomed view.
    PressKey(&window, Qt::Key_Home);
    EXPECT_EQ(window.viewFrom(), TripStart());
    EXPECT_EQ(window.viewEnd(), TripStart() + kTripEnd);
}

TEST_F(TrendReviewTest, TheWheelZoomsAboutTheMouseAndADragPans) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    window.redraw();
    TrendChart* chart = firstChart();
    ASSERT_NE(chart, nullptr);
    const QRectF area = chart->chart()->plotArea();
    const QPointF at(area.left() + area.width() / 4, area.center().y());
    // The chart's x at a scene point counts seconds back from the view's end. Converting to ms and
    // adding viewEnd gives the absolute time under that point.
    const auto timeAt = [&](QPointF p) {
        return window.viewEnd() +
               std::llround(chart->chart()->mapToValue(chart->chart()->mapFromScene(p)).x() * 1000);
    };
    const std::int64_t before = timeAt(at);
    const std::int64_t whole = window.viewEnd() - window.viewFrom();

    // An angle delta of 120 is one forward notch of the wheel, and the test expects it to narrow
    // the span.
    QWheelEvent wheel(at, chart->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart->viewport(), &wheel);
    EXPECT_LT(window.viewEnd() - window.viewFrom(), whole);
    EXPECT_NEAR(timeAt(at), before, whole / 500) << "the moment under the mouse stays there";

    const std::int64_t from = window.viewFrom();
    // Taken after the wheel zoom and before the drag, so it holds the scale the drag works at.
    const double msPerPixel = double(window.viewEnd() - window.viewFrom()) / area.width();
    QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, at.toPoint());
    QMouseEvent move(QEvent::MouseMove, at + QPointF(-100, 0),
                     chart->viewport()->mapToGlobal(at + QPointF(-100, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->viewport(), &move);
    QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, (at + QPointF(-100, 0)).toPoint());
    // Dragging 100 pixels left moves the view later by about 100 pixels' worth of time. The
    // tolerance is two pixels' worth.
    EXPECT_NEAR(window.viewFrom(), from + 100 * msPerPixel, 2 * msPerPixel)
        << "dragged left, later time comes into view";
}

// The labels an axis prints at its ticks, as the operator reads them.
QStringList TickLabels(const QValueAxis& axis) {
    QStringList labels;
    const QByteArray format = axis.labelFormat().toLatin1();
    if (axis.tickType() == QValueAxis::TicksDynamic) {
        const double step = axis.tickInterval();
        const double first =
            axis.tickAnchor() + std::ceil((axis.min() - axis.tickAnchor()) / step - 1e-9) * step;
        for (double t = first; t <= axis.max() + 1e-9; t += step) {
            labels << QString::asprintf(format.constData(), t);
        }
    } else {
        for (int i = 0; i < axis.tickCount(); ++i) {
            const double t = axis.min() + (axis.max() - axis.min()) * i / (axis.tickCount() - 1);
            labels << QString::asprintf(format.constData(), t);
        }
    }
    return labels;
}

TEST_F(TrendReviewTest, TheTimeAxisMovesWithADragAndNoLabelRepeats) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    TrendChart* bottom = window.findChildren<TrendChart*>().back();
    // Seven seconds of the drive, dragged later by three.
    window.zoomLog(7.0 / 1200, TripStart() + 600'000);
    const QStringList before = TickLabels(bottom->shownTimeAxis());
    ASSERT_GE(before.size(), 3) << before.join(", ").toStdString();
    EXPECT_TRUE(bottom->shownTimeAxis().isVisible());
    EXPECT_TRUE(bottom->shownTimeAxis().labelsVisible());
    window.panLog(3'000);
    const QStringList after = TickLabels(bottom->shownTimeAxis());
    EXPECT_NE(before, after) << "the labels read where the view is now: "
                             << after.join(", ").toStdString();
    // The first label is the axis minimum rounded up to whole seconds, printed as "N s".
    EXPECT_EQ(after.front(), QString::asprintf("%.0f s", std::ceil(bottom->shownTimeAxis().min())))
        << "seconds since the log began";

    // A short log: every label its own.
    const fs::path shortLog = dir / "short.csv";
    LiveDataLog log;
    ASSERT_TRUE(log.start(shortLog));
    // 25 samples span only 2.4 s. Labels rounded too coarsely would repeat there, so the set of
    // labels must be as large as the list.
    for (int tenth = 0; tenth < 25; ++tenth) {
        ASSERT_TRUE(log.append(
            LiveDataLog::Clock::time_point(std::chrono::milliseconds(TripStart() + tenth * 100)),
            LiveData{}));
    }
    // Stopping the log before opening it, so the file is complete when it is read.
    log.stop();
    ASSERT_TRUE(window.openLog(Q(shortLog)));
    const QStringList labels = TickLabels(bottom->shownTimeAxis());
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
        << labels.join(", ").toStdString();
}

TEST_F(TrendReviewTest, EveryPlotSharesTheBottomPlotsEdgesLiveAndInALog) {
    const auto expectAligned = [&](const char* when) {
        const auto charts = window.findChildren<TrendChart*>();
        const QRectF bottom = charts.back()->chart()->plotArea();
        for (const TrendChart* chart : charts) {
            const QRectF area = chart->chart()->plotArea();
            // Margins are whole pixels; the plots' edges need not be.
            EXPECT_NEAR(area.left(), bottom.left(), 1.0) << when;
            EXPECT_NEAR(area.right(), bottom.right(), 1.0) << when;
        }
    };
    window.redraw();
    expectAligned("live");
    ASSERT_TRUE(window.openLog(Q(trip)));
    expectAligned("the whole log");
    window.zoomLog(0.01, TripStart() + 600'000);
    expectAligned("zoomed in");
}

TEST_F(TrendReviewTest, ArrowKeysPanWhicheverButtonHasTheFocus) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    window.zoomLog(0.25, TripStart() + 600'000);
    const std::int64_t from = window.viewFrom();
    window.liveButton().setFocus();
    // Left while the live button has focus pans earlier. Right sent to the export button pans
    // back, so the keys do not depend on which button has focus.
    PressKey(&window.liveButton(), Qt::Key_Left);
    EXPECT_LT(window.viewFrom(), from);
    PressKey(&window.exportButton(), Qt::Key_Right);
    EXPECT_EQ(window.viewFrom(), from);
}

TEST_F(TrendReviewTest, TheLiveSpansGiveWayToTheLog) {
    EXPECT_TRUE(window.spanBox().isVisible());
    ASSERT_TRUE(window.openLog(Q(trip)));
    EXPECT_FALSE(window.spanBox().isVisible()) << "no \"last 2 min\" over a log";
    EXPECT_FALSE(window.spanLabel().isVisible());
    window.showLive();
    EXPECT_TRUE(window.spanBox().isVisible());
    EXPECT_TRUE(window.spanLabel().isVisible());
}

TEST_F(TrendReviewTest, TheCursorReadsTheValuesAndStatusBitsAndNothingInAGap) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    // 620 s after the 08:15:00 start is 08:25:20.0. The 0x4 bit is set then, so Error reads 1.
    window.setCursorTime(TripStart() + 620'000);  // the error lamp was lit
    const QString text = window.cursorText();
    EXPECT_TRUE(text.startsWith("08:25:20.0")) << text.toStdString();
    for (const char* part :
         {"Input voltage ", "Pump ", "CAN ", "Driver temp. ", "Input load ", "Pump output ",
          "CAN inj. time ", "Enable pin 1", "Error 1", "Power interrupted 0"}) {
        EXPECT_TRUE(text.contains(part)) << part << " in " << text.toStdString();
    }
    EXPECT_TRUE(window.readoutLabel().text().contains("Error 1"));

    // 800 s is inside the 780–900 s gap, so the cursor shows nothing. The sample at 779.9 s, the
    // last before the gap, still reads.
    window.setCursorTime(TripStart() + 800'000);  // inside the long gap
    EXPECT_TRUE(window.cursorText().isEmpty()) << window.cursorText().toStdString();
    window.setCursorTime(TripStart() + 780'000 - 100);  // its last sample before
    EXPECT_FALSE(window.cursorText().isEmpty());
}

TEST_F(TrendReviewTest, TheButtonAndADropOpenALog) {
    int asked = 0;
    QString answer;
    // Each time the button asks, the answer holds the current value of answer. It starts empty,
    // which counts as a cancelled dialog.
    files.answer = [&](const FileQuestion& question) {
        EXPECT_EQ(question.kind, FileQuestion::Kind::Open);
        ++asked;
        return answer;
    };
    window.openLogButton().click();  // cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window.reviewing());
    answer = Q(trip);
    window.openLogButton().click();
    EXPECT_TRUE(window.reviewing());

    window.showLive();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Q(trip))});
    // The window must accept the drag on entry for the drop to be a valid step. A file URL is what
    // it has to accept.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(window.reviewing());
    EXPECT_EQ(window.reviewedLog(), Q(trip));
}

TEST_F(TrendReviewTest, FitsASmallScreenAndResizes) {
    const QSize smallest = window.minimumSizeHint();
    EXPECT_LE(smallest.width(), 1366);
    // The minimum size must fit a 1366×768 screen after 40 pixels for a panel and 30 for a title
    // bar.
    EXPECT_LE(smallest.height(), 768 - 40 - 30) << "a panel and a title bar besides";
    EXPECT_LE(window.width(), 1366);
    EXPECT_LE(window.height(), 768 - 40 - 30);
    ASSERT_TRUE(window.openLog(Q(trip)));
    window.resize(smallest);
    window.redraw();
    EXPECT_GT(firstChart()->plotWidth(), 300);
    window.resize(1366, 700);
    window.redraw();
    EXPECT_GT(firstChart()->plotWidth(), 1000) << "the charts take the room";
}

// The picture of a review for the documentation, when a folder is named for it.
TEST_F(TrendReviewTest, PictureOfATwentyMinuteLog) {
    ASSERT_TRUE(window.openLog(Q(trip)));
    window.resize(1000, 680);
    window.redraw();
    window.setCursorTime(TripStart() + 620'000);
    // Sending the pending layout requests lets the status label take its width before the window
    // is grabbed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // the status's width
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1000, 680));
    // The screenshot size is always checked. The files are written only when RKX_TREND_PICTURE_DIR
    // names a folder.
    if (const QByteArray folder = qgetenv("RKX_TREND_PICTURE_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + "/trend_log_review.png"));
        // Seven seconds of it, dragged on by three: the axis reads where the view is.
        window.zoomLog(7.0 / 1200, TripStart() + 620'000);
        window.panLog(3'000);
        window.setCursorTime(TripStart() + 622'000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(window.grab().toImage().save(QString::fromLocal8Bit(folder) +
                                                 "/trend_log_review_seconds.png"));
    }
}

// Over the running program: the live samples go on being kept behind a log.
class TrendReviewLiveTest : public ::testing::Test {
  protected:
    GuiRig rig;
};

TEST_F(TrendReviewLiveTest, BackToLiveShowsWhatCameInMeanwhile) {
    const fs::path log = rig.file("trip.csv");
    WriteTripLog(log, 1, {});
    // The rig runs the whole program, so live samples keep arriving into the trend history while
    // the log is reviewed.
    rig.start(2000);
    TrendWindow& trend = rig.window->trendWindow();
    rig.window->showTrend();
    ASSERT_TRUE(trend.openLog(Q(log))) << rig.files.failures.join("\n").toStdString();
    const std::size_t kept = trend.history().size();
    rig.run(3000);
    // More than 20 new samples must arrive while the log is shown, even though the view does not
    // follow them.
    EXPECT_GT(trend.history().size(), kept + 20);
    EXPECT_EQ(trend.viewFrom(), TripStart()) << "the log's view holds still";

    trend.liveButton().click();
    EXPECT_FALSE(trend.reviewing());
    EXPECT_FALSE(trend.liveButton().isVisible());
    EXPECT_EQ(trend.windowTitle(), "R-KX live trend");
    // Back in live mode, the view ends at the newest sample in the history, which takes in what
    // arrived during the review.
    EXPECT_EQ(trend.viewEnd(), *trend.history().newest());
    EXPECT_FALSE(trend.shownPoints(TrendSignal::InputVoltage).empty());
}

}  // namespace
}  // namespace rkx::test
