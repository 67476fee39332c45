// The access-level and password panels as widgets, against a simulated controller whose
// password is "SECRET".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "link/protocol.h"
#include "main_window/access_panel.h"
#include "main_window/function_button.h"
#include "support/gui_rig.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

// Simulated time the rig runs so that the window handshake finishes before the password panel is
// opened.
constexpr std::int64_t kConnectMs = 2000;
// Simulated time submit() runs after each entry so that the controller's reply is handled before
// the test checks the result.
constexpr std::int64_t kReplyMs = 10;

// The order matches the access panel's box indices 0 to 4; the values are used as indices and
// compared with int in setBoxes.
enum Box { Visible, Resetable, Readonly, DashboardOnly, NoAccess };

// Rig options whose simulated controller has a password set.
GuiRigOptions WithPassword() {
    GuiRigOptions options;
    options.device.password = "SECRET";
    return options;
}

// Each test starts at the password panel: the constructor connects, opens the options with F4 and
// clicks the access button.
class AccessPasswordTest : public ::testing::Test {
  protected:
    AccessPasswordTest() : rig(WithPassword()) {
        rig.start(kConnectMs);
        rkx::test::PressKey(rig.window.get(), Qt::Key_F4);
        rig.window->panel<rkx::OptionsPanel>().accessButton().click();
    }

    PasswordPanel& password() { return rig.window->panel<rkx::PasswordPanel>(); }
    AccessPanel& access() { return rig.window->panel<rkx::AccessPanel>(); }
    QLineEdit& entry() { return password().entry(); }
    // keyClicks sends each character as a key press, so the entry's upper-casing and length limit
    // take effect.
    void type(const char* text) { QTest::keyClicks(&entry(), QString::fromLatin1(text)); }
    void enter() { rkx::test::PressKey(&entry(), Qt::Key_Return); }
    // Types, presses Return and then runs the reply time, so the controller's answer has been
    // handled when submit returns.
    void submit(const char* text) {
        type(text);
        enter();
        rig.run(kReplyMs);
    }
    // Hex of the last frame written to the port, compared with frames built by the protocol
    // helpers; it assumes at least one frame has been sent.
    std::string lastFrame() const { return ToHex(rig.port.written.back().bytes); }
    // An empty string when no message box has been shown yet.
    std::string lastBox() const {
        return rig.dialogs.shown.empty() ? std::string() : rig.dialogs.shown.back().text;
    }
    // Counts frames written from index `from` onward whose first byte is the given command letter;
    // in these tests 'p' frames are password checks, 'P' password writes and 'A' access writes.
    std::size_t count(char command, std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < rig.port.written.size(); ++i) {
            if (rig.port.written[i].bytes.front() == static_cast<Byte>(command)) ++n;
        }
        return n;
    }
    void openAccessPanel() {
        // Typed in lower case; the entry turns it into upper case, so it matches the simulated
        // controller's password.
        submit("secret");
        ASSERT_TRUE(access().isVisible());
    }
    // Clicks only the boxes whose state differs, in index order, so the panel's own click handling
    // runs; for {Visible, DashboardOnly} the click on DashboardOnly (3) checks Readonly (2) again,
    // which is why the accepted-level test expects 1+4+8.
    void setBoxes(std::initializer_list<Box> checked) {
        for (int b = 0; b < 5; ++b) {
            const bool want = std::find(checked.begin(), checked.end(), b) != checked.end();
            if (access().box(b).isChecked() != want) access().box(b).click();
        }
    }

    GuiRig rig;
};

TEST_F(AccessPasswordTest, EntryIsUpperCaseMaskedAndTenLong) {
    ASSERT_TRUE(password().isVisible());
    EXPECT_EQ(password().title(), "Password");
    EXPECT_EQ(password().prompt().text(), "Enter Password :");
    EXPECT_EQ(rig.window->focusWidget(), &entry());
    type("abc");
    EXPECT_EQ(entry().text(), "ABC");
    // The entry holds upper-case text and masks what it shows.
    EXPECT_EQ(entry().displayText(), "***");
    enter();
    // An entry shorter than ten characters is padded with '0' in the check frame: "ABC" is sent as
    // "ABC0000000".
    EXPECT_EQ(lastFrame(), ToHex(PasswordCheckFrame("ABC0000000")));

    entry().clear();
    type("abcdefghijk");
    // The entry holds at most ten characters.
    EXPECT_EQ(entry().text(), "ABCDEFGHIJ") << "an eleventh character cannot be typed";
    password().okButton().click();
    EXPECT_EQ(lastFrame(), ToHex(PasswordCheckFrame("ABCDEFGHIJ")));
}

TEST_F(AccessPasswordTest, EmptyEntryNeverReachesTheController) {
    const std::size_t from = rig.port.written.size();
    // Both Return and OK on an empty entry show the warning, which gives two boxes, and no 'p'
    // frame is sent.
    enter();
    password().okButton().click();
    EXPECT_EQ(lastBox(), "Password can't be empty\r\r\nplease try again");
    EXPECT_EQ(rig.dialogs.shown.size(), 2u);
    EXPECT_EQ(count('p', from), 0u);
}

TEST_F(AccessPasswordTest, WrongPasswordKeepsThePromptAndMayBeTriedAgain) {
    submit("wrong");
    EXPECT_EQ(lastBox(), "Password is not correct !!!\r\r\nPlease try again");
    EXPECT_TRUE(password().isVisible());
    EXPECT_EQ(password().prompt().text(), "Enter Password :");
    EXPECT_TRUE(entry().text().isEmpty());
    // A wrong password also stops live polling, as this check expects.
    EXPECT_FALSE(rig.timers.isEnabled(TimerId::LivePoll)) << "polling stops";
    const std::size_t from = rig.port.written.size();
    submit("secret");
    // Exactly one check frame is sent for the retry, and the correct password opens the access
    // panel with send enabled.
    EXPECT_EQ(count('p', from), 1u);
    EXPECT_FALSE(password().isVisible());
    EXPECT_TRUE(access().isVisible());
    EXPECT_TRUE(access().sendButton().isEnabled());
}

TEST_F(AccessPasswordTest, EnterDoesNothingWhileThePanelIsHidden) {
    password().cancelButton().click();
    ASSERT_FALSE(password().isVisible());
    const std::size_t from = rig.port.written.size();
    // Text set directly in the entry while the panel is hidden must not be sent when Return is
    // pressed.
    entry().setText("SECRET");
    enter();
    EXPECT_EQ(count('p', from), 0u);
    EXPECT_TRUE(rig.window->functionButton(Key::F2).isEnabled()) << "window given back";
}

TEST_F(AccessPasswordTest, ChangingThePasswordInThreeSteps) {
    openAccessPanel();
    access().changePasswordButton().click();
    EXPECT_EQ(password().title(), "Change Password");
    EXPECT_EQ(password().prompt().text(), "Enter Old Password :");
    // The password panel for the change lies over the still-visible access panel.
    EXPECT_TRUE(access().isVisible()) << "the password panel lies over the access panel";

    submit("wrong");
    EXPECT_EQ(lastBox(), "Password is not correct !!!\r\r\nPlease try again");
    EXPECT_EQ(password().prompt().text(), "Enter Old Password :");
    submit("secret");
    EXPECT_EQ(password().prompt().text(), "Enter New Password :");
    EXPECT_TRUE(entry().text().isEmpty());

    std::size_t from = rig.port.written.size();
    // The first entry of the new password is only kept; nothing goes to the controller until the
    // re-entry matches it.
    submit("newone");
    EXPECT_EQ(rig.port.written.size(), from) << "the first entry of the new one sends nothing";
    EXPECT_EQ(password().prompt().text(), "Re-enter New Password :");
    // A re-entry that differs sends nothing and goes back to asking for the new password.
    submit("newtwo");
    EXPECT_EQ(lastBox(), "New password is not correct !!!\r\r\nplease try again");
    EXPECT_EQ(password().prompt().text(), "Enter New Password :");
    EXPECT_EQ(rig.port.written.size(), from);

    submit("newone");
    // A refusal rule for 'P' on the simulated controller makes the next password write fail, which
    // keeps the re-entry prompt.
    rig.device.faults().refuse = sim::FaultRule::For('P', 1);
    submit("newone");
    EXPECT_EQ(lastBox(), "Password is transmitted not correctly !!!\r\r\nPlease try again");
    EXPECT_EQ(password().prompt().text(), "Re-enter New Password :");
    from = rig.port.written.size();
    // Because the first entry is kept, entering it again sends a single 'P' frame, and the
    // controller then stores it padded to ten characters.
    submit("newone");
    EXPECT_EQ(count('P', from), 1u) << "the kept first entry lets a re-entry send again";
    EXPECT_EQ(rig.device.password(), "NEWONE0000");
    EXPECT_FALSE(password().isVisible());
    EXPECT_FALSE(access().isVisible());
    EXPECT_FALSE(rig.window->panel<rkx::OptionsPanel>().isVisible());
}

TEST_F(AccessPasswordTest, BoxesShowTheLevelAndDashboardOnlyBringsReadOnly) {
    openAccessPanel();
    EXPECT_TRUE(access().box(Visible).isChecked()) << "the controller reported 1";
    for (int b = Resetable; b <= NoAccess; ++b) EXPECT_FALSE(access().box(b).isChecked());
    EXPECT_EQ(access().box(DashboardOnly).text(), "Display dashboard only");

    // Checking DashboardOnly also checks Readonly; unchecking it leaves Readonly as it is.
    access().box(DashboardOnly).click();
    EXPECT_TRUE(access().box(Readonly).isChecked());
    access().box(DashboardOnly).click();
    EXPECT_TRUE(access().box(Readonly).isChecked()) << "unchecking changes nothing else";
}

TEST_F(AccessPasswordTest, ForbiddenCombinationsSendNothing) {
    openAccessPanel();
    const struct {
        std::initializer_list<Box> boxes;
        bool sent;
    } cases[] = {
        {{DashboardOnly, Resetable, Readonly}, false},
        {{Resetable}, true},
        {{DashboardOnly, Visible, Resetable, Readonly}, true},
    };
    for (const auto& c : cases) {
        // Each round makes the controller refuse the 'A' write, so even an accepted combination
        // leaves the panel open for the next case.
        rig.device.faults().refuse = sim::FaultRule::For('A', 1);  // stay in the panel
        setBoxes(c.boxes);
        const std::size_t from = rig.port.written.size();
        access().sendButton().click();
        rig.run(kReplyMs);
        // The forbidden combination is stopped in the panel without a frame; the others send one
        // frame and get the refusal message.
        EXPECT_EQ(count('A', from), c.sent ? 1u : 0u);
        EXPECT_EQ(lastBox(), c.sent ? "Changing settings is not possible !!!"
                                    : "This combination is not possible !!!");
        EXPECT_TRUE(access().isVisible());
    }
}

TEST_F(AccessPasswordTest, AcceptedLevelClosesThePanelsAndApplies) {
    openAccessPanel();
    setBoxes({Visible, DashboardOnly});
    access().sendButton().click();
    EXPECT_EQ(lastFrame(), ToHex(AccessWriteFrame(1 + 4 + 8))) << "read-only goes along";
    // After 200 ms the controller holds the new word 13, both panels are closed, and the window
    // applies the new level: F2 disabled, F4 still enabled.
    rig.run(200);
    EXPECT_EQ(rig.device.accessWord(), 13);
    EXPECT_FALSE(access().isVisible());
    EXPECT_FALSE(rig.window->panel<rkx::OptionsPanel>().isVisible());
    EXPECT_FALSE(rig.window->functionButton(Key::F2).isEnabled());
    EXPECT_TRUE(rig.window->functionButton(Key::F4).isEnabled());
}

TEST_F(AccessPasswordTest, CancelLeavesFromTheAccessPanel) {
    openAccessPanel();
    access().cancelButton().click();
    EXPECT_FALSE(access().isVisible());
    EXPECT_FALSE(rig.window->panel<rkx::OptionsPanel>().isVisible());
    // Cancelling from the access panel restarts live polling and gives the window back.
    EXPECT_TRUE(rig.timers.isEnabled(TimerId::LivePoll));
    EXPECT_TRUE(rig.window->functionButton(Key::F2).isEnabled());
}

TEST(AccessPanelOffline, OpensAtOnceWithSendDisabled) {
    GuiRig rig;
    rig.start(kConnectMs);
    // Offline, the access button skips the password panel and shows the access panel at once with
    // send disabled.
    rkx::test::PressKey(rig.window.get(), Qt::Key_F10);
    rkx::test::PressKey(rig.window.get(), Qt::Key_F4);
    rig.window->panel<rkx::OptionsPanel>().accessButton().click();
    EXPECT_TRUE(rig.window->panel<rkx::AccessPanel>().isVisible());
    EXPECT_FALSE(rig.window->panel<rkx::AccessPanel>().sendButton().isEnabled());
    EXPECT_FALSE(rig.window->panel<rkx::PasswordPanel>().isVisible());
    // Same position as the GroupBox_Settings overlay in the layout test.
    EXPECT_EQ(rig.window->panel<rkx::AccessPanel>().pos(), QPoint(188, 115));
    EXPECT_EQ(rig.window->panel<rkx::AccessPanel>().size(), QSize(337, 201));
}

}  // namespace
}  // namespace rkx::test
