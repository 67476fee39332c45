// Which commands the window offers, by access level and online state; the key table; the
// online/offline toggle; the pump and flow test chain.
#include "connection/gating.h"

#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// One row of the matrix: the access level, whether the link is online, the enable flag passed to
// SetFunctionButtons, and the expected states of five function buttons and three options buttons.
struct GatingCase {
    const char* name;
    AccessLevel access;
    bool online;
    bool enable;
    // F2, F3, F4, F5, F7 enabled
    std::array<bool, 5> buttons;
    // "Scaling", OK, Cancel visible with SetOptionsButtons(true)
    std::array<bool, 3> options;
};

// Sets only the two flags the matrix varies; the rest of the access level keeps its defaults.
AccessLevel Level(bool dashboardOnly, bool noAccess) {
    AccessLevel a;
    a.dashboard_only = dashboardOnly;
    a.no_access = noAccess;
    return a;
}

class GatingMatrix : public ::testing::TestWithParam<GatingCase> {};

// The rules alone, over a screen of their own: `online` stands for an online link with its
// port open, as the engine reports it.
TEST_P(GatingMatrix, FunctionAndOptionsButtons) {
    const auto& c = GetParam();
    ScreenModel screen;
    screen.access = c.access;
    // Gating writes into the screen's function and options models, which the checks then read
    // back.
    Gating gating{screen.access, screen.functions, screen.options};
    gating.SetFunctionButtons(c.enable, c.online);
    const auto& f = screen.functions;
    EXPECT_EQ(
        (std::array<bool, 5>{f.f2.enabled, f.f3.enabled, f.f4.enabled, f.f5.enabled, f.f7.enabled}),
        c.buttons);
    gating.SetOptionsButtons(true, c.online);
    const auto& o = screen.options;
    EXPECT_EQ((std::array<bool, 3>{o.scaling.visible, o.ok.visible, o.cancel.visible}), c.options);
    // The OK caption depends only on the online state, not on the access level.
    EXPECT_EQ(o.ok.caption, c.online ? "&Send to ECU" : "&Ok");
}

// Full access enables every button online and all but F5 offline; disabled function buttons leave
// the options buttons shown. Dashboard-only access keeps only F4 and hides OK, and no access keeps
// only F4 and leaves only Cancel in the options panel.
INSTANTIATE_TEST_SUITE_P(
    Levels, GatingMatrix,
    ::testing::Values(
        GatingCase{"FullOnline", Level(false, false), true, true, {1, 1, 1, 1, 1}, {1, 1, 1}},
        GatingCase{"FullOffline", Level(false, false), false, true, {1, 1, 1, 0, 1}, {1, 1, 1}},
        GatingCase{"FullTaken", Level(false, false), true, false, {0, 0, 0, 0, 0}, {1, 1, 1}},
        GatingCase{"DashboardOnline", Level(true, false), true, true, {0, 0, 1, 0, 0}, {1, 0, 1}},
        GatingCase{"DashboardOffline", Level(true, false), false, true, {0, 0, 1, 0, 0}, {1, 0, 1}},
        GatingCase{"NoAccessOnline", Level(false, true), true, true, {0, 0, 1, 0, 0}, {0, 0, 1}},
        GatingCase{"NoAccessTaken", Level(true, true), false, false, {0, 0, 0, 0, 0}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTable, KeysActOnlyWhileTheirButtonIsEnabled) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    auto& e = *h.engine;
    // F1 to F3 map to view commands; the Alt flag changes none of them.
    EXPECT_EQ(e.HandleKey(Key::F1, false), ViewCommand::OpenHelp);
    EXPECT_EQ(e.HandleKey(Key::F2, false), ViewCommand::OpenFile);
    EXPECT_EQ(e.HandleKey(Key::F3, true), ViewCommand::SaveFile) << "Alt is never examined";
    // H maps to the shortcut list only with Alt.
    EXPECT_EQ(e.HandleKey(Key::H, true), ViewCommand::ShowShortcuts);
    EXPECT_EQ(e.HandleKey(Key::H, false), ViewCommand::None);

    e.HandleKey(Key::F4, true);  // Alt+F4 belongs to the system
    EXPECT_FALSE(h.screen().options.visible);
    e.HandleKey(Key::F4, false);
    EXPECT_TRUE(h.screen().options.visible);
    // The options panel took the window: every function key is now ignored.
    EXPECT_EQ(e.HandleKey(Key::F2, false), ViewCommand::None);
    e.HandleKey(Key::F7, false);
    EXPECT_FALSE(h.screen().upDownMenu.visible);
    e.options().Cancel();
    // After Cancel, F7 opens the up/down menu with Cancel offered and Stay offline not offered.
    e.HandleKey(Key::F7, false);
    EXPECT_TRUE(h.screen().upDownMenu.visible);
    EXPECT_TRUE(h.screen().upDownMenu.cancelVisible);
    EXPECT_FALSE(h.screen().upDownMenu.stayOfflineVisible);
    e.transfers().CloseUpDownMenu();
    e.HandleKey(Key::F5, false);
    EXPECT_TRUE(h.screen().pumpTest.visible);
}

TEST(OnlineToggle, F10AndTheDashboardToggle) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    auto& e = *h.engine;
    // F10 while online closes the port, shows the offline label, hides F7 and zeroes the dashboard
    // values.
    e.HandleKey(Key::F10, false);
    EXPECT_FALSE(h.online());
    EXPECT_FALSE(h.port.isOpen());
    EXPECT_TRUE(h.screen().dashboard.offlineLabelVisible);
    EXPECT_FALSE(h.screen().functions.f7.visible);
    EXPECT_EQ(h.screen().dashboard.values[0], "0");

    // F10 leaves an open options panel as it is; a click on the dashboard closes it.
    e.options().Open();
    // F10 while offline marks the link online and opens the up/down menu with Stay offline in
    // place of Cancel, but opens no port.
    e.HandleKey(Key::F10, false);
    EXPECT_TRUE(h.online());
    EXPECT_TRUE(h.screen().options.visible);
    EXPECT_TRUE(h.screen().upDownMenu.visible);
    EXPECT_TRUE(h.screen().upDownMenu.stayOfflineVisible);
    EXPECT_FALSE(h.screen().upDownMenu.cancelVisible);
    EXPECT_FALSE(h.port.isOpen()) << "the port opens only with Up-load or Down-load";

    e.transfers().StayOffline();
    EXPECT_FALSE(h.online());
    // The dashboard toggle, unlike F10, closes the options panel.
    e.ToggleOnlineFromDashboard();
    EXPECT_FALSE(h.screen().options.visible);
    EXPECT_TRUE(h.online());
    const std::size_t from = h.port.written.size();
    // Only an upload opens the port; live-data frames then follow once the connect and upload time
    // has run.
    e.transfers().Upload();
    h.run(kConnectUploadMs);
    EXPECT_GT(h.countFrames('D', from), 0u);
}

TEST(OptionsPanel, CancelRestoresTheEditorAndResumesPolling) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    auto& e = *h.engine;
    // The settings are taken before Open, since Cancel must return to exactly these across all
    // three edits.
    const ControllerSettings before = e.settings();
    e.options().Open();
    EditSettings(e, [](ControllerSettings& s) { s.Pump_max = 3; });
    EditSettings(e, [](ControllerSettings& s) { s.RpmCan.flag_Format = 1; });
    EditSettings(e, [](ControllerSettings& s) { s.CAN_Msg_preset_values = 2; });
    e.options().Cancel();
    EXPECT_EQ(e.settings(), before);
    EXPECT_FALSE(h.screen().options.visible);
    EXPECT_TRUE(h.screen().functions.f4.enabled);
    // Cancel re-enables F4 and the live-data poll timer.
    EXPECT_TRUE(h.timers.isEnabled(TimerId::LivePoll));
}

TEST(OptionsPanel, InjectorLoadInputDisablesTheLostSignalField) {
    EngineHarness h;
    h.start();
    // The load input is set before Open, since the panel reads it when it opens.
    EditSettings(*h.engine, [](ControllerSettings& s) { s.Load_input = 1; });
    h.engine->options().Open();
    EXPECT_FALSE(h.screen().options.lostReactionEnabled);
}

class PumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start(kConnectUploadMs);
        h.engine->pumpTest().Open();
        h.engine->pumpTest().SetOutput(37);
    }
    // Indices of the pump test's frames, those beginning with 'C', from the given index onward.
    std::vector<std::size_t> testWrites(std::size_t from) const {
        std::vector<std::size_t> out;
        for (std::size_t i = from; i < h.port.written.size(); ++i) {
            if (h.port.written[i].bytes.front() == 'C') out.push_back(i);
        }
        return out;
    }
    EngineHarness h;
};

TEST_F(PumpTest, ContinuousTestRepeatsTheWriteWithLiveDataInBetween) {
    const std::size_t from = h.port.written.size();
    h.engine->pumpTest().ToggleContinuous();
    h.run(1000);
    const auto writes = testWrites(from);
    ASSERT_GE(writes.size(), 4u);
    // Every write of the continuous test repeats the first frame byte for byte.
    EXPECT_EQ(ToHex(h.port.written[writes[0]].bytes), "43 00 FE 00 25 66");
    for (std::size_t w : writes)
        EXPECT_EQ(h.port.written[w].bytes, h.port.written[writes[0]].bytes);
    EXPECT_GE(h.countFrames('D', from), 2u) << "the dashboard stays live during the test";
    // The simulated controller received the 37 % set in SetUp.
    EXPECT_EQ(h.device.lastPumpTestValue(), 37);
    EXPECT_EQ(h.screen().dashboard.valueLook, ValueLook::Live);

    h.engine->pumpTest().ToggleContinuous();  // stop
    const std::size_t stopped = h.port.written.size();
    h.run(1000);
    // Two frames after the stop are left out; after them no pump test write may appear.
    EXPECT_TRUE(testWrites(stopped + 2).empty()) << "only live data once stopped";
}

TEST_F(PumpTest, FlowTestEndsAfterSixtySecondsAndCloseStopsBothTimers) {
    h.engine->pumpTest().ToggleContinuous();
    // Starting the flow test stops the continuous test and shows the counter from 0.
    h.engine->pumpTest().ToggleFlow();
    EXPECT_FALSE(h.screen().pumpTest.continuousRunning);
    EXPECT_TRUE(h.screen().pumpTest.counterVisible);
    EXPECT_EQ(h.screen().pumpTest.counter, 0);
    h.run(59999);
    EXPECT_TRUE(h.screen().pumpTest.flowRunning);
    // The counter shows whole seconds, so at 59 999 ms it reads 59 and the test is still running.
    EXPECT_EQ(h.screen().pumpTest.counter, 59);
    h.run(1);
    EXPECT_FALSE(h.screen().pumpTest.flowRunning);
    EXPECT_FALSE(h.screen().pumpTest.counterVisible);
    const std::size_t ended = h.port.written.size();
    h.run(1000);
    EXPECT_TRUE(testWrites(ended + 2).empty());

    // Close disables both flow timers, hides the window and enables F5 again.
    h.engine->pumpTest().Close();
    EXPECT_FALSE(h.timers.isEnabled(TimerId::FlowTestEnd));
    EXPECT_FALSE(h.timers.isEnabled(TimerId::FlowCounter));
    EXPECT_FALSE(h.screen().pumpTest.visible);
    EXPECT_TRUE(h.screen().functions.f5.enabled);
}

TEST_F(PumpTest, OfflineTestWritesNothing) {
    // Taking the link offline before the run means the continuous test writes nothing at all.
    h.engine->ToggleOnlineFromDashboard();
    const std::size_t from = h.port.written.size();
    h.engine->pumpTest().ToggleContinuous();
    h.run(1000);
    EXPECT_EQ(h.port.written.size(), from);
    EXPECT_TRUE(h.engine->transfer().stepDone());
}

}  // namespace
}  // namespace rkx::test
