// Changing the user access level and the password, against the simulated controller.
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Each test starts connected and uploaded, with the options panel open and the access dialogue
// started online, so the password prompt is up before the test body runs.
class AccessFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        HarnessOptions o;
        // The simulated device holds this password. The engine pads entries with '0' to ten
        // characters, so the frames and the stored password carry the padded form.
        o.device.password = "SECRET";
        h = std::make_unique<EngineHarness>(o);
        h->start(kConnectUploadMs);
        e().options().Open();
        e().access().OpenAccessLevels();
    }
    Engine& e() { return *h->engine; }
    void type(const std::string& entry) { e().access().SetPasswordEntry(entry); }
    // The last frame written, in hex; comparing it with a frame builder's output checks every
    // byte.
    std::string lastFrame() const { return ToHex(h->port.written.back().bytes); }
    std::unique_ptr<EngineHarness> h;
};

TEST_F(AccessFlow, PasswordIsPaddedAndAcceptedThenTheAccessPanelOpens) {
    EXPECT_TRUE(h->screen().passwordPanel.visible);
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Enter Password :");
    EXPECT_FALSE(h->screen().accessPanel.visible);
    type("SECRET");
    // Pressing Enter goes the same way as Submit: the check frame goes out at once, and the panels
    // switch only after run gives the device time to answer.
    e().access().PasswordEnterPressed();
    EXPECT_EQ(lastFrame(), ToHex(PasswordCheckFrame("SECRET0000")));
    h->run(10);
    EXPECT_FALSE(h->screen().passwordPanel.visible);
    EXPECT_TRUE(h->screen().accessPanel.visible);
    EXPECT_TRUE(h->screen().accessPanel.sendEnabled);
}

// A wrong password shows one box, stops live polling and keeps the first prompt. A second attempt
// goes out again rather than being swallowed.
TEST_F(AccessFlow, WrongPasswordStopsPollingAndKeepsThePrompt) {
    type("ABC");
    e().access().SubmitPassword();
    h->run(10);
    EXPECT_EQ(h->boxTexts(),
              std::vector<std::string>{"Password is not correct !!!\r\r\nPlease try again"});
    EXPECT_FALSE(h->timers.isEnabled(TimerId::LivePoll));
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Enter Password :");
    type("ABC");
    e().access().SubmitPassword();
    EXPECT_EQ(h->port.written.back().bytes.front(), 'p') << "a new attempt sends again";
}

TEST_F(AccessFlow, EmptyEntryNeverReachesTheController) {
    // from marks how many frames existed before the submit, so only frames written after it are
    // counted.
    const std::size_t from = h->port.written.size();
    e().access().SubmitPassword();
    EXPECT_EQ(h->boxTexts(),
              std::vector<std::string>{"Password can't be empty\r\r\nplease try again"});
    EXPECT_EQ(h->countFrames('p', from), 0u);
}

// Ticking dashboard only also ticks read-only at once on screen. The word sent is 1 + 4 + 8 = 13,
// and the device ends up holding 13, so the forced read-only bit travels with the others.
TEST_F(AccessFlow, SendingDashboardOnlyAlsoSendsReadOnlyAndApplies) {
    type("SECRET");
    e().access().SubmitPassword();
    h->run(10);
    AccessLevel level;
    level.dashboard_only = true;
    e().access().SetAccessBoxes(level);
    EXPECT_TRUE(e().screen().access.readonly);
    e().access().SendAccessLevel();
    EXPECT_EQ(lastFrame(), ToHex(AccessWriteFrame(1 + 4 + 8)));
    h->run(200);
    EXPECT_EQ(h->device.accessWord(), 13);
    EXPECT_FALSE(h->screen().accessPanel.visible);
    EXPECT_FALSE(h->screen().options.visible);
    EXPECT_FALSE(h->screen().functions.f2.enabled);
    EXPECT_TRUE(h->screen().functions.f4.enabled);
    // Only the last two frames are searched for 'D', so this shows polling runs again after the
    // panels closed, not just before.
    EXPECT_GT(h->countFrames('D', h->port.written.size() - 2), 0u) << "dashboard stays live";
}

TEST_F(AccessFlow, ForbiddenCombinationSendsNothing) {
    type("SECRET");
    e().access().SubmitPassword();
    h->run(10);
    // From the forbidden set, unticking dashboard only alone is enough for SendAccessLevel to
    // send: exactly one 'A' frame since from.
    e().access().SetAccessBoxes(AccessLevel{false, true, false, true, false});
    const std::size_t from = h->port.written.size();
    e().access().SendAccessLevel();
    EXPECT_EQ(h->boxTexts().back(), "This combination is not possible !!!");
    EXPECT_EQ(h->countFrames('A', from), 0u);
    e().access().SetAccessBox(&AccessLevel::dashboard_only, false);
    e().access().SendAccessLevel();
    EXPECT_EQ(h->countFrames('A', from), 1u);
}

TEST_F(AccessFlow, RefusedAccessLevelWarnsAndStaysOpen) {
    type("SECRET");
    e().access().SubmitPassword();
    h->run(10);
    // The device is told to refuse 'A' requests; the refusal shows a box, keeps the panel open and
    // leaves polling stopped until Cancel.
    h->device.faults().refuse = sim::FaultRule::For('A', 1);
    e().access().SendAccessLevel();
    h->run(10);
    EXPECT_EQ(h->boxTexts().back(), "Changing settings is not possible !!!");
    EXPECT_TRUE(h->screen().accessPanel.visible);
    EXPECT_FALSE(h->timers.isEnabled(TimerId::LivePoll));
    e().access().CloseAccessPanels();
    EXPECT_TRUE(h->timers.isEnabled(TimerId::LivePoll)) << "Cancel hands polling back";
    EXPECT_TRUE(h->screen().functions.f2.enabled);
}

// Trace: old password checked, new entered, a mismatching re-entry goes back to the new prompt. A
// matching pair refused by the device goes back only to the re-enter prompt, so one more entry
// completes the change.
TEST_F(AccessFlow, ChangePasswordInThreeSteps) {
    type("SECRET");
    e().access().SubmitPassword();
    h->run(10);
    e().access().StartPasswordChange();
    EXPECT_EQ(h->screen().passwordPanel.caption, "Change Password");
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Enter Old Password :");
    type("SECRET");
    e().access().SubmitPassword();
    h->run(10);
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Enter New Password :");
    const std::size_t from = h->port.written.size();
    type("NEWONE");
    e().access().SubmitPassword();
    EXPECT_EQ(h->port.written.size(), from) << "step 2 sends nothing";
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Re-enter New Password :");
    type("NEWTWO");
    e().access().SubmitPassword();
    EXPECT_EQ(h->boxTexts().back(), "New password is not correct !!!\r\r\nplease try again");
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Enter New Password :");
    type("NEWONE");
    e().access().SubmitPassword();
    type("NEWONE");
    // The refusal is armed after the first new entry but before the second submit, so it hits the
    // new-password frame and not the earlier check.
    h->device.faults().refuse = sim::FaultRule::For('P', 1);
    e().access().SubmitPassword();
    h->run(10);
    EXPECT_EQ(h->boxTexts().back(),
              "Password is transmitted not correctly !!!\r\r\nPlease try again");
    EXPECT_EQ(h->screen().passwordPanel.prompt, "Re-enter New Password :");
    type("NEWONE");
    e().access().SubmitPassword();
    h->run(10);
    // The device stores the padded form, "NEWONE" plus four '0's.
    EXPECT_EQ(h->device.password(), "NEWONE0000");
    EXPECT_FALSE(h->screen().passwordPanel.visible);
    EXPECT_FALSE(h->screen().options.visible);
    EXPECT_TRUE(h->screen().functions.f2.enabled) << "the window is handed back";
}

TEST(AccessFlowOffline, ShowsTheAccessPanelAtOnceWithSendDisabled) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    // The link is taken offline and kept offline before the options open, so the access dialogue
    // takes its offline branch.
    h.engine->ToggleOnlineFromDashboard();
    h.engine->transfers().StayOffline();
    h.engine->options().Open();
    h.engine->access().OpenAccessLevels();
    EXPECT_TRUE(h.screen().accessPanel.visible);
    EXPECT_FALSE(h.screen().accessPanel.sendEnabled);
    EXPECT_FALSE(h.screen().passwordPanel.visible);
}

}  // namespace
}  // namespace rkx::test
