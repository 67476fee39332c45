// The options panel alone, over panel models of its own and a host that records what it asks
// of the rest of the connection; the whole-engine tests beside it drive the same panel against
// the simulated controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "connection/messages.h"
#include "connection/options_control.h"
#include "support/fake_link_gate.h"

namespace rkx::test {
namespace {

// Stands in for the rest of the connection. Each request the panel makes of its host is logged as
// a short phrase in asked, each box's message id goes to boxes, and each Changed call adds one to
// changes. The link gate part comes from FakeLinkGate.
class FakeOptionsHost : public OptionsControl::Host, public FakeLinkGate {
  public:
    bool online() const override { return isOnline; }
    void SetFunctionButtons(bool enable) override {
        said(enable ? "functions on" : "functions off");
    }
    void SetOptionsButtons(bool visible) override { said(visible ? "options on" : "options off"); }
    void SetOptionsOkCaption() override { said("ok caption"); }
    void SendSettings() override { said("send settings"); }
    void ResumePolling() override { said("resume poll"); }
    // Every box is answered Ok whatever its kind or buttons, so a command that asks a question
    // carries on as if the operator agreed.
    BoxAnswer ShowBox(BoxKind, const Message& message, BoxButtons) override {
        boxes.push_back(message.id);
        return BoxAnswer::Ok;
    }
    void Changed() override { ++changes; }

    void said(std::string what) { asked.push_back(std::move(what)); }

    bool isOnline = true;
    std::vector<std::string> asked;
    std::vector<MessageId> boxes;
    int changes = 0;
};

// The panel, the CAN panel and the settings are plain models that the control edits in place. A
// test can change settings between commands, as an operator's edits would, and then read back what
// the control left.
struct OptionsControlTest : ::testing::Test {
    FakeOptionsHost host;
    OptionsPanelModel panel;
    CanPanelModel can;
    ControllerSettings settings;
    // No small files here: the scaling is never saved by these cases.
    OptionsControl options{host, host, panel, can, settings, "/nonexistent-rkx-options/"};

    // True when the phrase was logged at least once since asked was last cleared. Order and
    // repeats are not checked.
    bool asked(const std::string& what) const {
        for (const auto& a : host.asked)
            if (a == what) return true;
        return false;
    }
};

TEST_F(OptionsControlTest, EveryOperatorCommandTellsTheViewOnce) {
    const struct {
        const char* name;
        std::function<void(OptionsControl&)> command;
    } commands[] = {
        {"open", [](OptionsControl& o) { o.Open(); }},
        {"confirm", [](OptionsControl& o) { o.Confirm(); }},
        {"cancel", [](OptionsControl& o) { o.Cancel(); }},
        {"open CAN", [](OptionsControl& o) { o.OpenCanSettings(); }},
        {"close CAN", [](OptionsControl& o) { o.CloseCanSettings(); }},
        {"load input", [](OptionsControl& o) { o.SelectLoadInput(2); }},
        {"typed load input", [](OptionsControl& o) { o.SelectLoadInput(-1); }},
        {"open scaling", [](OptionsControl& o) { o.OpenScaling(120); }},
        {"revert scaling", [](OptionsControl& o) { o.RevertScaling(96); }},
        {"close scaling", [](OptionsControl& o) { o.CloseScaling(); }},
    };
    // changes is reset before each command, so each entry must raise exactly one Changed by
    // itself. All commands run in table order on one fixture, so later ones start from whatever
    // state earlier ones left.
    for (const auto& c : commands) {
        host.changes = 0;
        c.command(options);
        EXPECT_EQ(host.changes, 1) << c.name;
    }
}

TEST_F(OptionsControlTest, CancelPutsBackEveryEditAndHandsTheLinkBackWithoutSending) {
    settings.Pump_max = 80;
    settings.RpmCan.Id = 0x123;
    options.Open();
    ASSERT_TRUE(panel.visible);
    // These edits come after Open, so Cancel must restore the values set before Open, for both the
    // pump and the CAN id.
    settings.Pump_max = 20;
    settings.RpmCan.Id = 0x456;
    options.SelectLoadInput(1);
    options.Cancel();
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(settings.Pump_max, 80);
    EXPECT_EQ(settings.RpmCan.Id, 0x123);
    EXPECT_TRUE(asked("resume poll"));
    EXPECT_FALSE(asked("send settings"));
}

TEST_F(OptionsControlTest, ConfirmSendsOnlyWhileOnline) {
    const struct {
        bool online;
        bool sends;
        bool freesFunctions;
    } cases[] = {{true, true, false}, {false, false, true}};
    // Both cases run on one fixture: the first Confirm closes the panel, so the second Open starts
    // over. Offline the settings are not sent, and the function buttons are given back instead.
    for (const auto& c : cases) {
        host.asked.clear();
        host.isOnline = c.online;
        options.Open();
        settings.Pump_max = 42;
        options.Confirm();
        EXPECT_FALSE(panel.visible) << c.online;
        EXPECT_EQ(asked("send settings"), c.sends) << c.online;
        EXPECT_EQ(asked("functions on"), c.freesFunctions) << c.online;
        EXPECT_EQ(settings.Pump_max, 42) << "confirmed edits stay in the editor";
    }
}

// The scaling group hides the pump settings. Cancel here only closes the group and shows the pump
// settings again; the panel stays open and polling is not resumed.
TEST_F(OptionsControlTest, CancelWithTheScalingGroupOpenClosesOnlyTheGroup) {
    options.Open();
    settings.Pump_max = 33;
    options.OpenScaling(120);
    EXPECT_EQ(panel.scalingCaption, "Change from 120 PPI to :");
    EXPECT_FALSE(panel.pumpSettingsVisible);
    options.Cancel();
    EXPECT_TRUE(panel.visible) << "the panel stays open";
    EXPECT_FALSE(panel.scalingGroupVisible);
    EXPECT_TRUE(panel.pumpSettingsVisible);
    EXPECT_EQ(settings.Pump_max, 33) << "the editor's edits stay until the panel's Cancel";
    EXPECT_FALSE(asked("resume poll"));
}

TEST_F(OptionsControlTest, TheLoadInputDecidesTheLostSignalReaction) {
    const struct {
        int index;
        bool reactionEnabled;
        bool box;
    } cases[] = {{0, true, false}, {1, false, false}, {2, true, false}, {-1, true, true}};
    // Each case resets the reaction flag to enabled and Load_input to 0, so the checks see only
    // what this selection did. Index 1 turns the reaction off, 0 and 2 keep it on, and -1 (typed
    // text rather than a list choice) raises a box and stores nothing.
    for (const auto& c : cases) {
        host.boxes.clear();
        panel.lostReactionEnabled = true;
        settings.Load_input = 0;
        options.SelectLoadInput(c.index);
        EXPECT_EQ(panel.lostReactionEnabled, c.reactionEnabled) << c.index;
        EXPECT_EQ(!host.boxes.empty(), c.box) << c.index;
        // Typed text changes nothing.
        EXPECT_EQ(settings.Load_input, c.box ? 0 : c.index) << c.index;
    }
}

// MakeRoomForAccessPanels hides the pump settings and the options buttons but keeps the panel up.
// CloseAfterAccessPanels then hides the panel, restores the pump settings for next time and frees
// the function buttons, leaving the poll and the view to the access dialogue.
TEST_F(OptionsControlTest, TheAccessPanelsCoverThePanelAndCloseItWithoutTouchingTheEditor) {
    options.Open();
    settings.Pump_max = 44;
    host.asked.clear();
    options.MakeRoomForAccessPanels();
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(panel.pumpSettingsVisible);
    EXPECT_TRUE(asked("options off"));
    options.CloseAfterAccessPanels();
    EXPECT_FALSE(panel.visible);
    EXPECT_TRUE(panel.pumpSettingsVisible) << "shown at the next open";
    EXPECT_TRUE(asked("functions on"));
    EXPECT_FALSE(asked("resume poll")) << "the access dialogue hands the poll back itself";
    EXPECT_EQ(settings.Pump_max, 44) << "closing with the access panels keeps the edits";
    EXPECT_EQ(host.changes, 1) << "only the open told the view; the dialogue tells it itself";
}

}  // namespace
}  // namespace rkx::test
