// What a new operator is told and shown after his actions: the dashboard while it connects,
// where a log went, Esc out of the menu and the quick-start page, and the flow result that
// belongs to the pump test.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include "main_window/dashboard_panel.h"
#include "main_window/flow_result_panel.h"
#include "main_window/function_button.h"
#include "main_window/glance_line.h"
#include "main_window/live_log_control.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_panel.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"
#include "windows/quickstart_window.h"

namespace rkx::test {
namespace {

// Simulated time allowed for the first connection.
constexpr std::int64_t kConnectMs = 2000;

class FeedbackTest : public ::testing::Test {
  protected:
    // Shortcut to the main window the rig built.
    MainWindow& w() { return *rig.window; }
    GuiRig rig;
};

TEST_F(FeedbackTest, WhileConnectingTheValuesAndLampsLookStale) {
    rig.start(kConnectMs);
    ASSERT_EQ(rig.screen().dashboard.valueLook, ValueLook::Live);
    ASSERT_EQ(rig.screen().dashboard.lamps[static_cast<int>(Lamp::EnablePin)], LampLook::Green)
        << "the simulated controller has its enable pin active";
    // Going offline and then online by hand leaves no port open and opens the up/down menu. Until
    // an upload connects, the values look stale, every lamp is inactive and the voltage control is
    // disabled.
    rig.engine->ToggleOnlineFromDashboard();  // offline
    rig.engine->ToggleOnlineFromDashboard();  // online by hand, the menu asks what next
    ASSERT_EQ(GlanceOf(*rig.engine, false).link, GlanceLink::Connecting);
    const DashboardModel& d = rig.screen().dashboard;
    EXPECT_EQ(d.valueLook, ValueLook::Stale);
    for (LampLook lamp : d.lamps) EXPECT_EQ(lamp, LampLook::Inactive);
    EXPECT_FALSE(d.voltageEnabled);

    // Upload from the menu connects, and the extra 1000 ms leaves time for a live reply to arrive.
    w().panel<rkx::UpDownMenu>().uploadButton().click();
    rig.run(kConnectMs + 1000);
    EXPECT_EQ(rig.screen().dashboard.valueLook, ValueLook::Live) << "live again once polled";
}

TEST_F(FeedbackTest, StoppingTheLogSaysWhereTheFileWent) {
    const auto folder = rig.appFolder / "logs";
    w().liveLog().setFolder(QString::fromStdString(folder.string()));
    rig.start(kConnectMs);
    w().liveLog().recordButton().click();
    ASSERT_TRUE(w().liveLog().logging());
    const auto path = w().liveLog().log().path();
    rig.run(1000);
    // Nothing is announced while recording. The notice comes on Stop, with the full path in its
    // tooltip.
    EXPECT_TRUE(w().noticeLabel().text().isEmpty());
    w().liveLog().recordButton().click();
    EXPECT_EQ(w().noticeLabel().toolTip().toStdString(), "Log saved: " + path.string());
    EXPECT_TRUE(w().noticeLabel().isVisible());
    EXPECT_TRUE(w().noticeLabel().text().startsWith("Log saved: "));
}

TEST_F(FeedbackTest, EscLeavesTheUpDownMenuByItsWayOut) {
    rig.start(kConnectMs);
    w().functionButton(Key::F7).click();
    ASSERT_TRUE(w().panel<rkx::UpDownMenu>().isVisible());
    w().panel<rkx::UpDownMenu>().uploadButton().setFocus();
    // With the link up, Esc on a focused menu button closes the menu as Cancel does and keeps the
    // link.
    PressKey(&w().panel<rkx::UpDownMenu>().uploadButton(), Qt::Key_Escape);
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_FALSE(rig.screen().upDownMenu.visible);
    EXPECT_TRUE(rig.engine->online()) << "as Cancel: the link stays";

    rig.engine->ToggleOnlineFromDashboard();  // offline
    rig.engine->ToggleOnlineFromDashboard();  // online by hand
    ASSERT_TRUE(w().panel<rkx::UpDownMenu>().stayOfflineButton().isVisible());
    // After going online by hand, the menu offers Stay Offline. Esc on the window takes that way
    // out and leaves the engine offline.
    PressKey(&w(), Qt::Key_Escape);
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_FALSE(rig.engine->online()) << "as Stay Offline";
}

TEST_F(FeedbackTest, EscClosesTheQuickStartPage) {
    // The page is looked for under the program folder fixed at build time. rig.start(0) gives no
    // time for connecting.
    const QString page = QStringLiteral(RKX_PROGRAM_FOLDER "/Quick-start Velmor R-KX (ENG).html");
    rig.start(0);
    ASSERT_TRUE(w().showQuickStart(page));
    QuickStartWindow* quickStart = w().quickStartWindow();
    ASSERT_TRUE(quickStart->isVisible());
    PressKey(&quickStart->browser(), Qt::Key_Escape);
    EXPECT_FALSE(quickStart->isVisible());
}

TEST_F(FeedbackTest, TheFlowResultGoesAndComesWithThePumpTest) {
    rig.start(kConnectMs);
    PressKey(&w(), Qt::Key_F5);
    ASSERT_TRUE(w().panel<rkx::PumpTestPanel>().isVisible());
    w().panel<rkx::PumpTestPanel>().flowButton().click();
    // 61 seconds of simulated time run the flow test up to where it asks for the measured volume.
    rig.run(61'000);
    ASSERT_TRUE(w().panel<rkx::PumpTestPanel>().flowResult().isVisible()) << "the flow test asks for the volume";
    w().panel<rkx::PumpTestPanel>().closeButton().click();
    EXPECT_FALSE(w().panel<rkx::PumpTestPanel>().isVisible());
    EXPECT_FALSE(w().panel<rkx::PumpTestPanel>().flowResult().isVisible()) << "no panel left alone on the window";
    // Reopening the pump test with F5 brings back the flow result that is still unanswered.
    PressKey(&w(), Qt::Key_F5);
    EXPECT_TRUE(w().panel<rkx::PumpTestPanel>().flowResult().isVisible()) << "the question waits with the test";
}

}  // namespace
}  // namespace rkx::test
