// The access boxes and the password dialogues alone, over panel models of their own and a host
// that records what they ask of it, on a line nobody answers; the whole-engine tests beside it run
// the same dialogues against the simulated controller.
#include "connection/access_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "connection/messages.h"
#include "connection/password.h"
#include "support/fake_link_gate.h"
#include "support/silent_link_listener.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

// FakeAccessHost stands in for both objects AccessControl is given, its host and its link gate. It
// records each request as a short phrase in asked and each box by its message id in boxes. It also
// counts Changed calls, so a test can check what a command asked for without any window.
class FakeAccessHost : public AccessControl::Host, public FakeLinkGate {
  public:
    // online decides which way OpenAccessLevels goes: true brings up the password prompt first,
    // false shows the boxes at once, as the opening test checks for both values.
    bool OnlineWithPortOpen() const override { return online; }
    void MakeRoomForAccessPanels() override { said("make room"); }
    void CloseOptionsPanel() override { said("close options"); }
    void StopLivePoll() override { said("stop poll"); }
    void ResumePolling() override { said("resume poll"); }
    void ReturnToPolling() override { said("return to poll"); }
    void AccessGranted() override { said("granted"); }
    void PasswordChanged() override { said("password changed"); }
    // Every box is answered Ok, so any dialogue step that branches on the answer takes its Ok
    // branch in these tests.
    BoxAnswer ShowBox(BoxKind, const Message& message, BoxButtons) override {
        boxes.push_back(message.id);
        return BoxAnswer::Ok;
    }
    // changes counts view refreshes; the first test resets it before each command and expects
    // exactly one per command.
    void Changed() override { ++changes; }

    void said(std::string what) { asked.push_back(std::move(what)); }

    bool online = true;
    std::vector<std::string> asked;
    std::vector<MessageId> boxes;
    int changes = 0;
};

// The line the requests go out on: open, nobody answers.
struct QuietLine : SilentLinkListener {
    // The port is attached under COM3 with nothing behind it and the link is aimed there. Every
    // request is then recorded in port.written and never answered, so verdicts reach AccessControl
    // only through the tests' direct OnPasswordAnswer and OnAccessWriteAnswer calls.
    QuietLine() {
        link.setListener(this);
        port.attach("COM3", nullptr);
        link.aimPortAt("COM3");
        EXPECT_TRUE(link.open());
    }

    // Each request on the line: "send access bits", "check <entry>", "new <entry>".
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& f : port.written) {
            // entry is the bytes after the command byte, from index 1 up to index 11 or the
            // frame's end if shorter. For a password frame that is the ten-character padded entry;
            // for a one-byte frame it comes out empty.
            const std::string entry(
                f.bytes.begin() + 1,
                f.bytes.begin() +
                    std::min<std::ptrdiff_t>(11, static_cast<std::ptrdiff_t>(f.bytes.size())));
            // The first byte is the command; anything not listed becomes "another request", so an
            // unexpected frame still shows up when lists are compared.
            switch (f.bytes.front()) {
                case cmd::kAccessWrite:
                    out.push_back("send access bits");
                    break;
                case cmd::kPasswordCheck:
                    out.push_back("check " + entry);
                    break;
                case cmd::kNewPassword:
                    out.push_back("new " + entry);
                    break;
                default:
                    out.push_back("another request");
            }
        }
        return out;
    }

    // Members are built in declaration order, so clock exists before timers and port, and both of
    // those before link, which is given references to them.
    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    Link link{port, timers};
};

struct AccessControlTest : ::testing::Test {
    FakeAccessHost host;
    QuietLine line;
    AccessLevel level;
    AccessPanelModel boxes;
    PasswordPanelModel password;
    // access is declared last so that host, line, level and both panel models exist before it is
    // built from references to them. host is passed twice, once for each of its two bases.
    AccessControl access{host, host, line.link, level, boxes, password};

    // What the dialogue asked of its host or sent to the controller.
    bool asked(const std::string& what) const {
        // sent() rebuilds the list from the port's frames on every call. asked() is true if the
        // phrase is among the host's requests or among the frames sent, so one check covers both.
        const auto sent = line.sent();
        return std::ranges::find(host.asked, what) != host.asked.end() ||
               std::ranges::find(sent, what) != sent.end();
    }
};

// Each command must call Changed exactly once, early exits included; a missed or doubled call
// fails with the command's name. The commands run one after another on the same object, so each
// meets the state the previous ones left.
TEST_F(AccessControlTest, EveryOperatorCommandTellsTheViewOnceOnEveryWayOut) {
    const struct {
        const char* name;
        std::function<void(AccessControl&)> command;
    } commands[] = {
        {"open", [](AccessControl& a) { a.OpenAccessLevels(); }},
        {"tick", [](AccessControl& a) { a.SetAccessBox(&AccessLevel::readonly, true); }},
        {"set all", [](AccessControl& a) { a.SetAccessBoxes(AccessLevel{}); }},
        {"send", [](AccessControl& a) { a.SendAccessLevel(); }},
        {"close", [](AccessControl& a) { a.CloseAccessPanels(); }},
        {"change", [](AccessControl& a) { a.StartPasswordChange(); }},
        {"submit empty (a box, an early way out)", [](AccessControl& a) { a.SubmitPassword(); }},
        {"enter", [](AccessControl& a) { a.PasswordEnterPressed(); }},
    };
    for (const auto& c : commands) {
        host.changes = 0;
        c.command(access);
        EXPECT_EQ(host.changes, 1) << c.name;
    }
    host.changes = 0;
    // Typing alone must not trigger a refresh, so the count stays at zero.
    access.SetPasswordEntry("ABC");
    EXPECT_EQ(host.changes, 0) << "typing is drawn by the entry itself";
}

TEST_F(AccessControlTest, OpeningShowsThePasswordOnlineAndTheBoxesOffline) {
    const struct {
        bool online;
        bool passwordShown, boxesShown, sendEnabled;
    } cases[] = {{true, true, false, true}, {false, false, true, false}};
    // Online: password panel shown, boxes hidden, send enabled. Offline: boxes shown at once with
    // send disabled and no password panel. The prompt text is checked in both cases.
    for (const auto& c : cases) {
        host.online = c.online;
        host.asked.clear();
        // Both models are reset between cases so the offline case does not see panels left visible
        // by the online one.
        boxes = AccessPanelModel{};
        password = PasswordPanelModel{};
        access.OpenAccessLevels();
        EXPECT_EQ(password.visible, c.passwordShown) << c.online;
        EXPECT_EQ(boxes.visible, c.boxesShown) << c.online;
        EXPECT_EQ(boxes.sendEnabled, c.sendEnabled) << c.online;
        EXPECT_EQ(password.prompt, "Enter Password :");
        EXPECT_TRUE(asked("make room")) << "the options buttons go while the panels are up";
    }
}

TEST_F(AccessControlTest, RefusedEntriesAndLevelsSendNothing) {
    // An empty submit and a forbidden level each end in a box and send nothing; the two boxes are
    // expected in exactly this order.
    access.SubmitPassword();  // nothing typed
    // Forbidden here means dashboard only and diagnostics resetable while diagnostics are not
    // visible. readonly is never set on this value.
    AccessLevel forbidden;
    forbidden.dashboard_only = true;
    forbidden.diagnostics_visible = false;
    forbidden.diagnostics_resetable = true;
    // level is the model AccessControl was built with, so the boxes set here are read back from it
    // below.
    access.SetAccessBoxes(forbidden);
    access.SendAccessLevel();
    EXPECT_EQ(host.boxes,
              (std::vector<MessageId>{MessageId::PasswordEmpty, MessageId::ForbiddenCombination}));
    EXPECT_FALSE(asked("send access bits"));
    EXPECT_TRUE(level.readonly) << "a dashboard-only level is always read-only";
}

// Trace: the old entry goes out as a check, and only the Ok verdict moves to the new-password
// prompt. The new entry is asked twice and nothing is sent until both match.
TEST_F(AccessControlTest, ChangingThePasswordAsksTwiceAndSendsOnlyAMatch) {
    // The boxes are marked visible beforehand so the final step can check that the taken answer
    // hides them.
    boxes.visible = true;
    access.StartPasswordChange();
    access.SetPasswordEntry("OLD");
    access.SubmitPassword();
    EXPECT_TRUE(asked("check " + PadPassword("OLD")));
    // OnPasswordAnswer returns whether it handled the verdict; if the check answer is not handled,
    // the rest of the trace is meaningless, hence ASSERT.
    ASSERT_TRUE(access.OnPasswordAnswer(tag::kPasswordCheck, Verdict::Ok));
    EXPECT_EQ(password.prompt, "Enter New Password :");

    access.SetPasswordEntry("NEW");
    access.SubmitPassword();
    EXPECT_EQ(password.prompt, "Re-enter New Password :");
    access.SetPasswordEntry("NEX");
    access.SubmitPassword();
    // "NEW" then "NEX" do not match: one box, and the dialogue restarts at the first new-password
    // prompt, not at the old password.
    EXPECT_EQ(host.boxes, std::vector<MessageId>{MessageId::NewPasswordMismatch});
    EXPECT_EQ(password.prompt, "Enter New Password :") << "asked again from the top";

    access.SetPasswordEntry("NEW");
    access.SubmitPassword();
    access.SetPasswordEntry("NEW");
    access.SubmitPassword();
    // Only the matching pair is sent, padded the same way as the check.
    EXPECT_TRUE(asked("new " + PadPassword("NEW")));
    EXPECT_FALSE(asked("new " + PadPassword("NEX")));

    ASSERT_TRUE(access.OnPasswordAnswer(tag::kNewPassword, Verdict::Ok));
    EXPECT_FALSE(password.visible);
    EXPECT_FALSE(boxes.visible);
    EXPECT_TRUE(asked("return to poll"));
    EXPECT_FALSE(access.OnPasswordAnswer(tag::kNewPassword, Verdict::Other))
        << "an answer that is neither OK nor NO is the engine's to count";
}

// Every case starts from the same point: online, password checked and accepted, boxes shown. Then
// one ending runs. Endings whose first request is "close options" must hide both panels; the
// refusals keep one up for another try.
TEST_F(AccessControlTest, EachEndOfTheDialogueClosesTheOptionsPanelOrKeepsItForAnotherTry) {
    const struct {
        const char* name;
        std::function<void(AccessControl&)> end;
        std::vector<std::string> asks;
        std::vector<MessageId> boxes;
    } cases[] = {
        {"cancel",
         [](AccessControl& a) { a.CloseAccessPanels(); },
         {"close options", "resume poll"},
         {}},
        {"level taken",
         [](AccessControl& a) { a.OnAccessWriteAnswer(Verdict::Ok); },
         {"close options", "granted"},
         {}},
        {"level refused",
         [](AccessControl& a) { a.OnAccessWriteAnswer(Verdict::No); },
         {"stop poll"},
         {MessageId::AccessRefused}},
        {"new password taken",
         [](AccessControl& a) { a.OnPasswordAnswer(tag::kNewPassword, Verdict::Ok); },
         {"close options", "return to poll"},
         {}},
        {"new password refused",
         [](AccessControl& a) { a.OnPasswordAnswer(tag::kNewPassword, Verdict::No); },
         {},
         {MessageId::NewPasswordRefused}},
    };
    // Each case reopens the dialogue on the same access object, so the state left by the previous
    // ending is what the next case opens from.
    for (const auto& c : cases) {
        host.online = true;
        access.OpenAccessLevels();
        access.SetPasswordEntry("PW");
        access.SubmitPassword();
        ASSERT_TRUE(access.OnPasswordAnswer(tag::kPasswordCheck, Verdict::Ok));
        ASSERT_TRUE(boxes.visible);
        // The records are cleared after the setup so only the ending's requests are compared, in
        // their exact order.
        host.asked.clear();
        host.boxes.clear();
        c.end(access);
        EXPECT_EQ(host.asked, c.asks) << c.name;
        EXPECT_EQ(host.boxes, c.boxes) << c.name;
        // closes comes from the expected requests. For "level refused" they are {"stop poll"}, so
        // closes is false and a panel must still be visible. For "cancel" the first is "close
        // options", so both panels must be hidden.
        const bool closes = !c.asks.empty() && c.asks.front() == "close options";
        EXPECT_EQ(boxes.visible || password.visible, !closes) << c.name;
    }
}

}  // namespace
}  // namespace rkx::test
