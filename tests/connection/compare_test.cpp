// Compare with controller: the upload sequence into a separate record, the editor untouched.
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// The device reports its own version and serial number, which differ from the version the editor
// is given below, so the comparison has something to show.
class Compare : public ::testing::Test {
  protected:
    void SetUp() override {
        HarnessOptions o;
        o.device.controllerVersion = "RKXAAB007";
        o.device.serialNumber = "654321";
        h = std::make_unique<EngineHarness>(o);
        h->start(kConnectUploadMs);
    }
    Engine& e() { return *h->engine; }
    std::unique_ptr<EngineHarness> h;
};

TEST_F(Compare, ListsEveryDifferenceBothWaysAndLeavesTheEditorAlone) {
    // The editor is stamped with another version while keeping the uploaded serial number; the
    // comparison must leave this version on screen.
    e().editor().LoadIntoEditor(e().settings(), "RKXAAC001", e().screen().serialNumber);
    EditSettings(e(), [](ControllerSettings& s) { s.Pump_max = 55; });  // editor differs
    EditSettings(e(),
                 [](ControllerSettings& s) { s.Load_input = 2; });  // list field, shown by its item
    EditSettings(e(), [](ControllerSettings& s) { s.PumpCan.flag_Format = 1; });
    const ControllerSettings editor = e().settings();
    // from marks where the comparison's frames begin, so the counts below see only its requests.
    const std::size_t from = h->port.written.size();
    e().transfers().CompareWithController();
    EXPECT_EQ(h->screen().progress.caption, "Comparing");
    // A full connect-upload time lets the comparison's upload finish before the record is checked.
    h->run(kConnectUploadMs);

    EXPECT_EQ(e().settings(), editor);
    EXPECT_EQ(h->screen().versionInfo, "RKXAAC001");
    EXPECT_EQ(h->screen().serialNumber, "654321") << "from the start-up upload";
    const auto& c = h->screen().compare;
    ASSERT_TRUE(c.visible);
    EXPECT_EQ(c.controllerVersion, "RKXAAB007");
    // Exactly three differences, in this order: the list field shown by its item text, the pump
    // maximum with its unit, then the pump relay's format.
    ASSERT_EQ(c.differences.size(), 3u);
    EXPECT_EQ(c.differences[0].caption, "Load input");
    EXPECT_EQ(c.differences[0].left, "CAN");
    EXPECT_EQ(c.differences[0].right, "PWM");
    EXPECT_EQ(c.differences[1].caption, "max pump current");
    EXPECT_EQ(c.differences[1].left, "55");
    EXPECT_EQ(c.differences[1].right, "100");
    EXPECT_EQ(c.differences[1].unit, "%");
    EXPECT_EQ(c.differences[2].group, "Pump relay");
    EXPECT_EQ(c.differences[2].left, "Intel");
    // The frames are those of an upload.
    EXPECT_EQ(h->countFrames('Z', from), 4u);
    EXPECT_EQ(h->countFrames('C', from), 0u);
    EXPECT_GT(h->countFrames('D', from), 0u);

    EXPECT_FALSE(h->screen().functions.f2.enabled) << "the comparison holds the window";
    // Taking the controller's values replaces the editor's settings and version with the compared
    // record, hides the comparison and gives the window back.
    e().transfers().TakeControllerValues();
    EXPECT_TRUE(h->screen().functions.f2.enabled);
    EXPECT_EQ(e().settings().Pump_max, 100);
    EXPECT_EQ(h->screen().versionInfo, "RKXAAB007");
    EXPECT_FALSE(h->screen().compare.visible);
}

// After a download from the comparison, the device's third settings word carries 55 in its low
// byte, and a second comparison finds no differences.
TEST_F(Compare, DownloadFromTheComparisonWritesTheEditor) {
    EditSettings(e(), [](ControllerSettings& s) { s.Pump_max = 55; });
    e().transfers().CompareWithController();
    h->run(kConnectUploadMs);
    e().transfers().DownloadFromComparison();
    h->run(3000);
    EXPECT_EQ(h->device.settings()[2] & 0xFF, 55);
    e().transfers().CompareWithController();
    h->run(kConnectUploadMs);
    EXPECT_TRUE(h->screen().compare.differences.empty()) << "a download checked afterwards";
}

TEST_F(Compare, ALaterUploadIsAnUploadAgain) {
    // Silencing 'Z' requests makes the comparison end in time-outs; the rule is cleared afterwards
    // so the later upload gets answers.
    h->device.faults().noReply = sim::FaultRule::For('Z');
    e().transfers().CompareWithController();
    h->run(5000);  // the comparison dies of time-outs
    h->device.faults().noReply = {};
    EditSettings(e(), [](ControllerSettings& s) { s.Pump_max = 55; });
    // After the failed comparison, Upload must still act as an upload: it overwrites the edited 55
    // with the device's 100 and shows no comparison.
    e().transfers().Upload();
    h->run(kConnectUploadMs);
    EXPECT_EQ(e().settings().Pump_max, 100);
    EXPECT_FALSE(h->screen().compare.visible);
}

}  // namespace
}  // namespace rkx::test
