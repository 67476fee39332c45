// The pump and flow tests' results alone: the records the service report reads, the volume
// question's panel and the running log in a folder of its own, on a clock the case sets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "connection/test_results.h"
#include "settings/temp_dir.h"

namespace rkx::test {
namespace {

// Reads the whole file in binary so that line endings are compared byte for byte.
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wires TestResults to the rig's own records, panel model, folder, separator, clock and serial.
// Each callback appends to `said`, so tests see which notifications fired and in what order. Tests
// change `time` and `folder` after construction and expect TestResults to see the new values.
struct TestResultsRig {
    TestResultsRig() {
        results.onPumpTestRecorded = [this] { said += "pump recorded;"; };
        results.onFlowTestRecorded = [this] { said += "flow recorded;"; };
        results.onChanged = [this] { said += "changed;"; };
    }
    std::filesystem::path log() const { return dir / TestResults::kLogFileName; }

    TempDir dir;
    ServiceRecords records;
    FlowResultModel view;
    std::string folder = dir.path().string();
    char separator = ',';
    std::string time = "2026-12-17 08:00:00";
    // Each call returns the current `time`, so setting `rig.time` moves the clock.
    LocalTimeSource now = [this] { return time; };
    std::string serial = "123456";
    TestResults results{records, view, folder, separator, now, [this] { return serial; }};
    std::string said;
};

// The start at 08:00:00 and the stop at 08:01:05 are 65 s apart, which gives the duration of 65
// alongside the output of 60 %.
TEST(TestResultsPart, APumpTestRunIsKeptWithItsDurationAndController) {
    TestResultsRig rig;
    rig.results.PumpTestStarted();
    rig.time = "2026-12-17 08:01:05";
    rig.results.PumpTestStopped(60);
    ASSERT_TRUE(rig.records.lastPumpTest);
    EXPECT_EQ(*rig.records.lastPumpTest, (PumpTestRun{"2026-12-17 08:00:00", 60, 65, "123456"}));
    EXPECT_EQ(rig.said, "pump recorded;");
    EXPECT_FALSE(std::filesystem::exists(rig.log())) << "only flow tests go to the log";
}

TEST(TestResultsPart, TheVolumeQuestionEndsInTheRecordTheLogAndThePanel) {
    // The log file begins with kLogHeader on its own line, followed by one line per flow test.
    const std::string header = std::string(TestResults::kLogHeader) + "\n";
    const struct {
        const char* name;
        void (*answer)(TestResults&);
        std::optional<double> litres, flow;
        const char* result;
        bool panelStays;
        const char* logLine;
    } cases[] = {
        {"answered", [](TestResults& r) { r.AnswerVolume("1,5"); }, 1.5, 90.0,
         "1,50 l in 60 s: 90,0 l/h", true, "2026-12-17 08:01:00,50,60,1.500,90.0,123456\n"},
        {"skipped", [](TestResults& r) { r.SkipVolume(); }, std::nullopt, std::nullopt,
         "Flow test recorded without a volume.", false, "2026-12-17 08:01:00,50,60,,,123456\n"},
    };
    // Each case ends a flow test at 50 % for 60 s. An answer of "1,5" (comma decimal) gives 1.5 l
    // × 3600 / 60 = 90 l/h. The log writes point decimals and separates fields with the rig's
    // comma, and a skip leaves the volume and flow columns empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestResultsRig rig;
        rig.time = "2026-12-17 08:01:00";
        rig.results.FlowTestEnded(50, 60);
        EXPECT_TRUE(rig.view.visible);
        EXPECT_TRUE(rig.view.asking);
        EXPECT_EQ(rig.view.prompt, "Litres pumped in 60 s at 50 %:");
        EXPECT_EQ(rig.view.clearRequests, 1);
        // Ending the test only opens the question; nothing is recorded or announced until it is
        // answered or skipped.
        EXPECT_EQ(rig.said, "") << "the test's end is the pump test's change, not the panel's";

        c.answer(rig.results);
        ASSERT_TRUE(rig.records.lastFlowTest);
        EXPECT_EQ(rig.records.lastFlowTest->volumeLitres, c.litres);
        EXPECT_EQ(rig.records.lastFlowTest->flowLitresPerHour, c.flow);
        EXPECT_EQ(rig.records.lastFlowTest->serial, "123456");
        EXPECT_FALSE(rig.view.asking);
        EXPECT_EQ(rig.view.result, c.result);
        EXPECT_EQ(rig.view.visible, c.panelStays);
        EXPECT_NE(rig.view.note.find(TestResults::kLogFileName), std::string::npos)
            << rig.view.note;
        // The flow record is announced before the general change.
        EXPECT_EQ(rig.said, "flow recorded;changed;");
        EXPECT_EQ(Contents(rig.log()), header + c.logLine);
    }
}

// Empty, non-numeric, negative and implausible entries (51 l in 60 s) are each refused. The
// question stays open, nothing is recorded or logged, and only a change notification fires.
TEST(TestResultsPart, ARefusedVolumeKeepsTheQuestionOpenAndRecordsNothing) {
    const struct {
        const char* entry;
        const char* problemHas;
    } cases[] = {
        {"", "Enter the volume"},
        {"abc", "\"abc\" is not a volume"},
        {"-1", "cannot be negative"},
        {"51", "not a plausible reading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TestResultsRig rig;
        rig.results.FlowTestEnded(50, 60);
        rig.results.AnswerVolume(c.entry);
        EXPECT_NE(rig.view.problem.find(c.problemHas), std::string::npos) << rig.view.problem;
        EXPECT_TRUE(rig.view.asking);
        EXPECT_FALSE(rig.records.lastFlowTest);
        EXPECT_FALSE(std::filesystem::exists(rig.log()));
        EXPECT_EQ(rig.said, "changed;");
    }
}

// A second test ending while a question is open records the first test as skipped, at 40 % with no
// volume, and then asks the new test's question.
TEST(TestResultsPart, AnOpenQuestionIsRecordedAsSkippedWhenTheNextTestEnds) {
    TestResultsRig rig;
    rig.results.FlowTestEnded(40, 60);
    rig.results.FlowTestEnded(70, 60);
    ASSERT_TRUE(rig.records.lastFlowTest);
    EXPECT_EQ(rig.records.lastFlowTest->outputPercent, 40);
    EXPECT_FALSE(rig.records.lastFlowTest->volumeLitres);
    EXPECT_TRUE(rig.view.asking) << "the new test's question";
    EXPECT_EQ(rig.view.prompt, "Litres pumped in 60 s at 70 %:");
}

// A flow test that drove nothing shows a result without asking. If an earlier question is open, it
// stays open.
TEST(TestResultsPart, AFlowTestThatDroveNothingAsksNothingAndKeepsAnOpenQuestion) {
    TestResultsRig rig;
    rig.results.FlowTestNotDriven();
    EXPECT_TRUE(rig.view.visible);
    EXPECT_FALSE(rig.view.asking);
    EXPECT_EQ(rig.view.result, "Flow test not recorded.");
    EXPECT_FALSE(rig.records.lastFlowTest);

    TestResultsRig asking;
    asking.results.FlowTestEnded(50, 60);
    asking.results.FlowTestNotDriven();
    EXPECT_TRUE(asking.view.asking) << "the earlier test's question stays";
}

// The folder is pointed at a subfolder that does not exist, after construction. The record is
// still kept for the report, the note says why, and the panel stays visible.
TEST(TestResultsPart, AnUnwritableFolderKeepsTheResultForTheReportAndSaysWhy) {
    TestResultsRig rig;
    rig.folder = (rig.dir / "no-such-folder").string();
    rig.results.FlowTestEnded(50, 60);
    rig.results.AnswerVolume("2");
    ASSERT_TRUE(rig.records.lastFlowTest);
    EXPECT_EQ(rig.records.lastFlowTest->volumeLitres, 2.0);
    EXPECT_NE(rig.view.note.find("kept for the service report"), std::string::npos)
        << rig.view.note;
    EXPECT_TRUE(rig.view.visible);
}

}  // namespace
}  // namespace rkx::test
