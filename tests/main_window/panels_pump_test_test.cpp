// The pump-test panel as widgets over the real engine, on virtual time.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "link/protocol.h"
#include "main_window/flow_result_panel.h"
#include "main_window/function_button.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_panel.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

// Virtual milliseconds handed to rig.start for the link to come up; every test here begins from a
// connected rig.
constexpr std::int64_t kConnectMs = 2000;

// Each test starts connected and with the pump-test panel already open, because the constructor
// presses F5 right after start.
class PumpTestPanelTest : public ::testing::Test {
  protected:
    PumpTestPanelTest() {
        rig.start(kConnectMs);
        rkx::test::PressKey(rig.window.get(), Qt::Key_F5);
    }

    PumpTestPanel& panel() { return rig.window->panel<rkx::PumpTestPanel>(); }
    // Returns, as hex strings, the frames written to the port from index from onward whose first
    // byte is 'C'; callers pass the port's written size taken just before acting, so only frames
    // caused by that action are counted.
    std::vector<std::string> testWritesSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < rig.port.written.size(); ++i) {
            if (rig.port.written[i].bytes.front() == 'C') {
                out.push_back(ToHex(rig.port.written[i].bytes));
            }
        }
        return out;
    }

    GuiRig rig;
};

// The expected values trace a single step of 2 and a page step of 10 from a start of 0: Right
// gives 2, PageUp 12, Left 10, and End jumps to the maximum 100; each position is checked both in
// the screen mirror and in the label.
TEST_F(PumpTestPanelTest, SliderStepsAndShowsItsPosition) {
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().title(), "Pump test");
    QSlider& slider = panel().slider();
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_PageUp, 12}, {Qt::Key_Left, 10}, {Qt::Key_End, 100}};
    for (const auto& step : steps) {
        rkx::test::PressKey(&slider, step.key);
        EXPECT_EQ(rig.screen().pumpTest.slider, step.value);
        EXPECT_EQ(panel().sliderValue().text(), QString::number(step.value) + " %");
    }
    EXPECT_EQ(slider.tickInterval(), 10);
}

TEST_F(PumpTestPanelTest, ContinuousTestWritesTheSliderPercentage) {
    // The slider is set before the test starts, so even the first frame written after the click
    // must carry 37.
    panel().slider().setValue(37);
    EXPECT_EQ(panel().sliderValue().text(), "37 %");
    const std::size_t from = rig.port.written.size();
    panel().pumpButton().click();
    EXPECT_TRUE(panel().pumpButton().running());
    rig.run(500);
    const auto writes = testWritesSince(from);
    ASSERT_GE(writes.size(), 2u) << "written again on every poll while the test runs";
    EXPECT_EQ(writes.front(), "43 00 FE 00 25 66");
    EXPECT_EQ(rig.device.lastPumpTestValue(), 37);

    panel().pumpButton().click();
    EXPECT_FALSE(panel().pumpButton().running());
    // The 200 ms pause lets a write that was already queued when the test stopped go out; only the
    // 500 ms after it must stay free of test frames.
    rig.run(200);
    const std::size_t stopped = rig.port.written.size();
    rig.run(500);
    EXPECT_TRUE(testWritesSince(stopped).empty());
}

// After 10.3 s of virtual time the counter reads 10, so it advances once per whole second; a
// further 50 s passes the 60 s maximum, where the flow test ends by itself and the counter hides.
TEST_F(PumpTestPanelTest, FlowTestCountsAndEndsAfterSixtySeconds) {
    panel().pumpButton().click();
    panel().flowButton().click();
    EXPECT_FALSE(panel().pumpButton().running()) << "starting one test ends the other";
    EXPECT_TRUE(panel().flowButton().running());
    ArcCounter& counter = panel().counter();
    EXPECT_TRUE(counter.isVisible());
    EXPECT_EQ(counter.value(), 0);
    EXPECT_EQ(counter.maximum(), 60);
    EXPECT_EQ(counter.pos(), QPoint(300, 283));

    rig.run(10'300);
    EXPECT_EQ(counter.value(), 10);
    rig.run(50'000);
    EXPECT_FALSE(panel().flowButton().running());
    EXPECT_FALSE(counter.isVisible());
}

// A second press after 3 s ends the flow test at once, and its counter timer is disabled rather
// than left running towards 60 s.
TEST_F(PumpTestPanelTest, FlowTestStopsAtOnceWhenPressedAgain) {
    panel().flowButton().click();
    rig.run(3'000);
    panel().flowButton().click();
    EXPECT_FALSE(panel().flowButton().running());
    EXPECT_FALSE(panel().counter().isVisible());
    EXPECT_FALSE(rig.timers.isEnabled(TimerId::FlowCounter));
}

TEST_F(PumpTestPanelTest, CloseStopsBothTimersAndSendsNothing) {
    panel().flowButton().click();
    rig.run(2'000);
    panel().pumpButton().click();
    // Even after the pump button has ended the flow test, FlowTestEnd is still enabled here, so
    // the Close below is what has to disable it.
    ASSERT_TRUE(rig.timers.isEnabled(TimerId::FlowTestEnd));
    // 150 ms into the pump test a poll write may already be queued, which is why the first second
    // after Close tolerates one test frame and the second tolerates none.
    rig.run(150);
    const std::size_t from = rig.port.written.size();
    panel().closeButton().click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(panel().pumpButton().running());
    EXPECT_FALSE(panel().flowButton().running());
    EXPECT_FALSE(rig.timers.isEnabled(TimerId::FlowTestEnd));
    EXPECT_FALSE(rig.timers.isEnabled(TimerId::FlowCounter));
    EXPECT_TRUE(rig.window->functionButton(Key::F2).isEnabled());
    rig.run(1'000);
    EXPECT_TRUE(testWritesSince(from).size() <= 1u) << "at most the write already queued";
    const std::size_t later = rig.port.written.size();
    rig.run(1'000);
    EXPECT_TRUE(testWritesSince(later).empty());
}

TEST_F(PumpTestPanelTest, FlowResultAsksBesideTheTestAndLeavesItsControlsFree) {
    FlowResultPanel& question = rig.window->panel<rkx::PumpTestPanel>().flowResult();
    panel().flowButton().click();
    // The question must appear between 59.9 s and 60.1 s, when the 60 s flow test ends and not
    // before.
    rig.run(59'900);
    EXPECT_FALSE(question.isVisible());
    rig.run(200);
    ASSERT_TRUE(question.isVisible());
    EXPECT_EQ(question.prompt().text(), "Litres pumped in 60 s at 0 %:");
    EXPECT_TRUE(panel().isVisible());

    QWidget* client = question.parentWidget();
    // The question and each control are mapped into rectangles in the parent's coordinates, so
    // overlap is judged in one frame whatever the nesting.
    const QRect asked(question.mapTo(client, QPoint(0, 0)), question.size());
    const auto in = [client](QWidget& w) { return QRect(w.mapTo(client, QPoint(0, 0)), w.size()); };
    for (QWidget* control : std::initializer_list<QWidget*>{
             &panel().slider(), &panel().sliderValue(), &panel().pumpButton(),
             &panel().flowButton(), &panel().counter(), &panel().closeButton()}) {
        EXPECT_FALSE(asked.intersects(in(*control))) << control->objectName().toStdString();
    }
    EXPECT_TRUE(QRect(QPoint(0, 0), client->size()).contains(asked));

    // The test panel stays usable under the question.
    panel().pumpButton().click();
    EXPECT_TRUE(panel().pumpButton().running());
    panel().pumpButton().click();

    // Text that is not a number is refused on OK, and the problem label quotes it.
    QTest::keyClicks(&question.entry(), "abc");
    question.okButton().click();
    EXPECT_TRUE(question.problem().isVisible());
    EXPECT_EQ(question.problem().text(), "\"abc\" is not a volume in litres.");

    question.entry().clear();
    // A comma is accepted as the decimal separator: 1.5 litres in 60 s is 1.5 x 60 = 90.0 litres
    // per hour, and Return submits like OK.
    QTest::keyClicks(&question.entry(), "1,5");
    PressKey(&question.entry(), Qt::Key_Return);
    EXPECT_FALSE(question.entry().isVisible());
    EXPECT_TRUE(question.result().isVisible());
    EXPECT_EQ(question.result().text(), "1.50 l in 60 s: 90.0 l/h");
    EXPECT_EQ(question.note().text().toStdString(),
              "Added to " + rig.file("test-results.csv").string() + ".")
        << "names the folder";
    EXPECT_TRUE(panel().isVisible()) << "Enter ends in the question";
    question.closeButton().click();
    EXPECT_FALSE(question.isVisible());

    panel().flowButton().click();
    rig.run(60'100);
    ASSERT_TRUE(question.isVisible());
    // After a second 60 s test the entry and the problem text are empty again, and Skip still
    // records the test, only without a volume.
    EXPECT_TRUE(question.entry().text().isEmpty()) << "a new test asks afresh";
    EXPECT_TRUE(question.problem().text().isEmpty());
    question.skipButton().click();
    EXPECT_FALSE(question.isVisible());
    ASSERT_TRUE(rig.engine->records().lastFlowTest);
    EXPECT_FALSE(rig.engine->records().lastFlowTest->volumeLitres);
}

}  // namespace
}  // namespace rkx::test
