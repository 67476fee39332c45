// The pump and flow tests' records on virtual time: the volume asked for after a flow test
// while the link goes on, the flow, the running log and the continuous test's run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "connection/test_results.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Virtual milliseconds a flow test runs before its end timer fires; the tests run exactly this
// long, or 100 ms short of it, to land on either side of the end.
constexpr std::int64_t kFlowTestMs = 60'000;

std::string Contents(const std::filesystem::path& file) {
    // Read in binary so line endings reach the comparisons untranslated; the expected log texts
    // are checked byte for byte, "\n" and "\r\n" alike.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Comma and point both serve as the decimal separator, surrounding spaces are trimmed, a bare
// leading or trailing point is allowed, and the accepted range runs from 0 to 50 litres inclusive;
// grouping separators, a second point, exponents and units are all refused.
TEST(VolumeEntry, AcceptsEitherDecimalPointAndRefusesWhatIsNoReading) {
    const struct {
        const char* text;
        std::optional<double> litres;
        const char* problem;  // a part of the message when refused
    } cases[] = {
        {"1.5", 1.5, ""},
        {"1,5", 1.5, ""},
        {" 2 ", 2.0, ""},
        {".75", 0.75, ""},
        {"3.", 3.0, ""},
        {"0", 0.0, ""},  // a pump that delivered nothing is a result too
        {"50", 50.0, ""},
        {"", std::nullopt, "Enter the volume"},
        {"   ", std::nullopt, "Enter the volume"},
        {"-1", std::nullopt, "cannot be negative"},
        {"50.01", std::nullopt, "not a plausible reading"},
        {"1000000", std::nullopt, "not a plausible reading"},
        {"1.2.3", std::nullopt, "is not a volume"},
        {"1,000.5", std::nullopt, "is not a volume"},
        {"1e3", std::nullopt, "is not a volume"},
        {"abc", std::nullopt, "\"abc\" is not a volume"},
        {"-", std::nullopt, "is not a volume"},
        {"2 l", std::nullopt, "is not a volume"},
    };
    // Accepted rows compare the parsed value; refused rows need an empty value and a message
    // containing the row's fragment. The ASSERT stops the whole test at the first accepted row
    // that fails to parse.
    for (const auto& c : cases) {
        const VolumeEntry entry = ParseVolume(c.text);
        if (c.litres) {
            ASSERT_TRUE(entry.litres) << c.text << ": " << entry.problem;
            EXPECT_DOUBLE_EQ(*entry.litres, *c.litres) << c.text;
        } else {
            EXPECT_FALSE(entry.litres) << c.text;
            // A substring match, so the wording around each fragment can change without breaking
            // the table.
            EXPECT_NE(entry.problem.find(c.problem), std::string::npos)
                << c.text << ": " << entry.problem;
        }
    }
}

TEST(LocalTimes, SecondsBetweenCountsAcrossDaysAndRefusesOtherTexts) {
    // Texts are "YYYY-MM-DD HH:MM:SS" local times: 09:30:00 to 09:31:05 gives 65, and ten seconds
    // either side of midnight across a year's end gives 20.
    EXPECT_EQ(SecondsBetween("2026-03-14 09:30:00", "2026-03-14 09:31:05"), 65);
    EXPECT_EQ(SecondsBetween("2026-12-31 23:59:50", "2027-01-01 00:00:10"), 20);
    // An end before the start gives 0, not a negative count.
    EXPECT_EQ(SecondsBetween("2026-03-14 10:00:00", "2026-03-14 09:00:00"), 0);
    // Empty text, an impossible day such as the thirtieth of February, and trailing characters
    // each give no value rather than a guess.
    EXPECT_EQ(SecondsBetween("", "2026-03-14 09:00:00"), std::nullopt);
    EXPECT_EQ(SecondsBetween("2026-02-30 09:00:00", "2026-03-14 09:00:00"), std::nullopt);
    EXPECT_EQ(SecondsBetween("2026-03-14 09:00:00x", "2026-03-14 09:00:00"), std::nullopt);
    // The system's own local time must come in the format SecondsBetween accepts, so the same
    // instant on both sides gives 0.
    const std::string now = SystemLocalTime();
    EXPECT_EQ(SecondsBetween(now, now), 0) << now;
}

// Each test starts connected and uploaded, with the pump test window open and the output set to 40
// %.
class FlowResultTest : public ::testing::Test {
  protected:
    FlowResultTest() {
        h.start(kConnectUploadMs);
        e().pumpTest().Open();
        e().pumpTest().SetOutput(40);
    }
    Engine& e() { return *h.engine; }
    const FlowResultModel& question() const { return h.screen().pumpTest.flowResult; }
    // The flow log sits in the harness's application folder under the fixed file name TestResults
    // uses.
    std::filesystem::path log() const { return h.appFolder / TestResults::kLogFileName; }
    // Runs a whole flow test; the question is then open.
    void runFlowTest() {
        e().pumpTest().ToggleFlow();
        h.run(kFlowTestMs);
    }

    EngineHarness h;
};

TEST_F(FlowResultTest, AsksAtTheEndWhileTheLinkKeepsPolling) {
    e().pumpTest().ToggleFlow();
    // At 100 ms before the minute the test is still running and nothing is asked.
    h.run(kFlowTestMs - 100);
    EXPECT_FALSE(question().visible);
    h.run(100);
    ASSERT_TRUE(question().visible);
    EXPECT_TRUE(question().asking);
    EXPECT_EQ(question().prompt, "Litres pumped in 60 s at 40 %:");
    EXPECT_FALSE(h.screen().pumpTest.flowRunning);
    // The record is made only by an answer or a skip, never by the end of the run alone.
    EXPECT_FALSE(e().records().lastFlowTest) << "nothing is recorded before the answer";

    // Frames are counted from here, so only traffic written while the question is open counts.
    const std::size_t from = h.port.written.size();
    h.run(3000);
    // At least 20 live-data frames in 3 s, so polling stays at one frame per 150 ms or faster.
    EXPECT_GE(h.countFrames('D', from), 20u) << "live data goes on under the question";
    // 'C' frames are the pump test's writes; none may follow the end of the test.
    EXPECT_EQ(h.countFrames('C', from), 0u) << "the test's writes end with the test";
    EXPECT_TRUE(h.online());
    EXPECT_TRUE(h.boxTexts().empty());
}

TEST_F(FlowResultTest, VolumeGivesTheFlowTheRecordAndALogLine) {
    runFlowTest();
    // "1,5" is 1.5 l over 60 s, so the flow is 1.5 × 3600 / 60 = 90 l/h.
    e().testResults().AnswerVolume("1,5");
    const auto& result = e().records().lastFlowTest;
    ASSERT_TRUE(result);
    // The end time comes from the harness's virtual clock at the moment the minute runs out.
    EXPECT_EQ(result->endedAt, "2026-03-14 09:31:02");
    EXPECT_EQ(result->outputPercent, 40);
    EXPECT_EQ(result->durationSeconds, 60);
    EXPECT_DOUBLE_EQ(result->volumeLitres.value_or(0), 1.5);
    EXPECT_DOUBLE_EQ(result->flowLitresPerHour.value_or(0), 90.0);

    EXPECT_TRUE(question().visible) << "the flow stays shown until closed";
    EXPECT_FALSE(question().asking);
    // The shown result gives the volume to two decimals and the flow to one.
    EXPECT_EQ(question().result, "1.50 l in 60 s: 90.0 l/h");
    EXPECT_EQ(question().note, "Added to " + log().string() + ".") << "names the folder";
    // A missing log is created with its header; the row holds end time, output, seconds, volume to
    // three decimals, flow to one decimal and the controller's serial.
    EXPECT_EQ(Contents(log()), std::string(TestResults::kLogHeader) +
                                   "\n2026-03-14 09:31:02,40,60,1.500,90.0,123456\n");
    e().testResults().CloseResult();
    EXPECT_FALSE(question().visible);
}

TEST_F(FlowResultTest, RefusedEntriesKeepAskingAndSkipRecordsWithoutAVolume) {
    runFlowTest();
    // Empty, negative and above-50 entries, one after another; each must leave the question asking
    // with a problem shown.
    for (const char* bad : {"", "-0.5", "75"}) {
        e().testResults().AnswerVolume(bad);
        EXPECT_TRUE(question().asking) << bad;
        EXPECT_FALSE(question().problem.empty()) << bad;
    }
    EXPECT_FALSE(e().records().lastFlowTest);
    EXPECT_FALSE(std::filesystem::exists(log()));
    // While the question is asking, CloseResult does not close it.
    e().testResults().CloseResult();
    EXPECT_TRUE(question().visible) << "only Ok or Skip end the question";

    // A skip records the test without volume or flow, and its row leaves both fields empty.
    e().testResults().SkipVolume();
    EXPECT_FALSE(question().visible);
    const auto& result = e().records().lastFlowTest;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outputPercent, 40);
    EXPECT_FALSE(result->volumeLitres);
    EXPECT_FALSE(result->flowLitresPerHour);
    // Searched rather than compared, since the header comes first in the file.
    EXPECT_NE(Contents(log()).find("\n2026-03-14 09:31:02,40,60,,,123456\n"), std::string::npos);
}

TEST_F(FlowResultTest, TestsThatDidNotRunTheirFullTimeAskNothing) {
    // Three runs: one stopped by its own button at 10 s, one taken over by the continuous test at
    // 10 s, and one full run that is skipped.
    e().pumpTest().ToggleFlow();
    h.run(10'000);
    e().pumpTest().ToggleFlow();  // stopped early
    h.run(kFlowTestMs);
    EXPECT_FALSE(question().visible);

    e().pumpTest().ToggleFlow();
    h.run(10'000);
    e().pumpTest().ToggleContinuous();  // the continuous test takes over
    h.run(kFlowTestMs);
    EXPECT_FALSE(question().visible);
    // Stops the continuous test so the next flow test starts from the window's idle state.
    e().pumpTest().ToggleContinuous();

    runFlowTest();
    e().testResults().SkipVolume();
    h.run(3 * kFlowTestMs);  // the end timer keeps its minute after the test
    EXPECT_FALSE(question().visible);
    const std::string text = Contents(log());
    // Two newlines mean the header and exactly one row: the early-stopped runs wrote nothing, and
    // the skipped one was not asked or written again.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "the header and one test:\n"
                                                             << text;
}

TEST_F(FlowResultTest, ANewTestKeepsTheUnansweredOneAsSkipped) {
    // The first question is left unanswered when the second test starts.
    runFlowTest();
    e().pumpTest().SetOutput(60);
    runFlowTest();
    EXPECT_TRUE(question().asking);
    EXPECT_EQ(question().prompt, "Litres pumped in 60 s at 60 %:");
    e().testResults().AnswerVolume("2");
    // The unanswered run is written as skipped ahead of the new one; the new one is 2 l at 60 %
    // over a minute, which is 120 l/h and ends one minute later.
    EXPECT_EQ(Contents(log()), std::string(TestResults::kLogHeader) +
                                   "\n2026-03-14 09:31:02,40,60,,,123456\n"
                                   "2026-03-14 09:32:02,60,60,2.000,120.0,123456\n");
}

TEST_F(FlowResultTest, AnExistingLogIsAppendedToAndACutLineStaysApart) {
    {
        // The inner block closes the stream before the test writes, so the test finds a file that
        // ends mid-line with no newline.
        std::ofstream out(log(), std::ios::binary);
        out << TestResults::kLogHeader << "\nold line cut sh";
    }
    runFlowTest();
    e().testResults().AnswerVolume("1");
    // A newline is added before the new row, so the cut line keeps its own line instead of running
    // into it.
    EXPECT_EQ(Contents(log()), std::string(TestResults::kLogHeader) +
                                   "\nold line cut sh\n"
                                   "2026-03-14 09:31:02,40,60,1.000,60.0,123456\n");
}

// A log from before the serial column: its rows gain an empty serial, so that every row of
// the file has the header's columns; a file that is no such log is only appended to.
TEST_F(FlowResultTest, ALogWithoutTheSerialColumnGainsItWhole) {
    // The first case has CRLF line ends and five columns; after the answer its header gains
    // ",serial", each row gains an empty last field and every line ends in "\n". A header with no
    // newline gains the column and a newline, and a file with another header is left as it is and
    // appended to.
    const struct {
        const char* name;
        const char* before;
        const char* after;  // before the new line
    } cases[] = {
        {"old log",
         "ended_at,output_percent,duration_s,volume_l,flow_l_per_h\r\n"
         "2026-03-01 08:00:00,50,60,1.000,60.0\r\n2026-03-02 08:00:00,50,60,,\r\n",
         "ended_at,output_percent,duration_s,volume_l,flow_l_per_h,serial\n"
         "2026-03-01 08:00:00,50,60,1.000,60.0,\n2026-03-02 08:00:00,50,60,,,\n"},
        {"old header only", "ended_at,output_percent,duration_s,volume_l,flow_l_per_h",
         "ended_at,output_percent,duration_s,volume_l,flow_l_per_h,serial\n"},
        {"someone else's file", "time;litres\n1;2\n", "time;litres\n1;2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Truncated so each case starts from its own text, since the previous case appended a
            // row.
            std::ofstream out(log(), std::ios::binary | std::ios::trunc);
            out << c.before;
        }
        runFlowTest();
        e().testResults().AnswerVolume("1");
        EXPECT_EQ(question().note, "Added to " + log().string() + ".");
        // The end time is read from the record because each case runs a minute later than the one
        // before.
        EXPECT_EQ(Contents(log()), std::string(c.after) + e().records().lastFlowTest->endedAt +
                                       ",40,60,1.000,60.0,123456\n");
        // Closes the shown result so the next case's flow test does not meet an open question.
        e().testResults().CloseResult();
    }
}

TEST(FlowResultLog, ASerialThatHoldsASeparatorIsQuoted) {
    // Fields in order: end time, output, seconds, volume, flow, serial. A serial with a comma or a
    // quote is put in quotes with each inner quote doubled, so 12,"3 becomes "12,""3".
    FlowTestResult r{"2026-03-14 09:31:02", 40, 60, 1.0, 60.0, "12,\"3"};
    EXPECT_EQ(FlowResultLine(r), "2026-03-14 09:31:02,40,60,1.000,60.0,\"12,\"\"3\"");
}

TEST_F(FlowResultTest, ALogThatCannotBeWrittenIsSaidAndTheResultKept) {
    // A directory at the log's path makes the file impossible to open for appending.
    std::filesystem::create_directory(log());  // in the way of the file
    runFlowTest();
    e().testResults().SkipVolume();
    // Even a skip, which normally closes the question, keeps the window shown so the failed write
    // is seen.
    EXPECT_TRUE(question().visible) << "a skip that was not written is said";
    EXPECT_NE(question().note.find("Could not add the result to"), std::string::npos)
        << question().note;
    EXPECT_NE(question().note.find("kept for the service report"), std::string::npos);
    EXPECT_TRUE(e().records().lastFlowTest);

    runFlowTest();
    e().testResults().AnswerVolume("0.5");
    // 0.5 l in a minute is 30 l/h; the result is shown and recorded although the log could not be
    // written.
    EXPECT_EQ(question().result, "0.50 l in 60 s: 30.0 l/h");
    EXPECT_NE(question().note.find("Could not add the result to"), std::string::npos);
    EXPECT_DOUBLE_EQ(e().records().lastFlowTest->flowLitresPerHour.value_or(0), 30.0);
    // The failed write leaves the directory in place and does not replace it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(log()));
    EXPECT_TRUE(h.boxTexts().empty()) << "nothing modal stops the link";
}

// A test counts only while its writes reach the controller: the controller acknowledged a
// write of the run and none went unsent nor did the link drop since the run began.
TEST_F(FlowResultTest, AFlowTestWhoseWritesDidNotReachTheControllerLeavesNothing) {
    // before runs ahead of the start, midway 20 s in, and mostSeconds bounds the counter 100 ms
    // before the minute; the counter stays at 0 when the run never reached the controller and
    // stops by 20 when the link drops at 20 s.
    const struct {
        const char* name;
        std::function<void(EngineHarness&)> before;  // at the start
        std::function<void(EngineHarness&)> midway;  // 20 s in
        int mostSeconds;                             // the counter shows at most this
    } cases[] = {
        {"offline by F10", [](EngineHarness& h) { h.engine->HandleKey(Key::F10, false); }, nullptr,
         0},
        {"the controller does not answer the writes",
         [](EngineHarness& h) { h.device.faults().noReply = sim::FaultRule::For('C'); }, nullptr,
         0},
        {"F10 twenty seconds in", nullptr,
         [](EngineHarness& h) { h.engine->HandleKey(Key::F10, false); }, 20},
        {"started offline, connected twenty seconds in",
         [](EngineHarness& h) { h.engine->HandleKey(Key::F10, false); },
         [](EngineHarness& h) { h.engine->transfers().Upload(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A harness of its own per case, so one case's offline state, faults or log never carry
        // into the next; the fixture's harness is not used here.
        EngineHarness h;
        h.start(kConnectUploadMs);
        h.engine->pumpTest().Open();
        h.engine->pumpTest().SetOutput(40);
        if (c.before) c.before(h);
        h.engine->pumpTest().ToggleFlow();
        EXPECT_TRUE(h.screen().pumpTest.flowRunning) << "the button presses as it always did";
        h.run(20'000);
        if (c.midway) c.midway(h);
        // Stops 100 ms short of the end to read the counter, then runs the last 100 ms so the end
        // timer fires.
        h.run(kFlowTestMs - 20'000 - 100);
        EXPECT_LE(h.screen().pumpTest.counter, c.mostSeconds);
        h.run(100);
        const FlowResultModel& q = h.screen().pumpTest.flowResult;
        EXPECT_FALSE(h.screen().pumpTest.flowRunning);
        EXPECT_FALSE(q.asking && q.visible) << "no volume is asked for";
        // In place of a question the result says the test was not recorded, and neither a record
        // nor a log file is made.
        EXPECT_EQ(q.result, "Flow test not recorded.");
        EXPECT_FALSE(h.engine->records().lastFlowTest);
        EXPECT_FALSE(std::filesystem::exists(h.appFolder / TestResults::kLogFileName));
    }
}

TEST_F(FlowResultTest, ATestIsRecordedForTheControllerItDrove) {
    e().pumpTest().ToggleContinuous();
    h.run(5000);
    e().pumpTest().ToggleContinuous();
    ASSERT_TRUE(e().records().lastPumpTest);
    // The serial of the connected controller is stored with each run it drove.
    EXPECT_EQ(e().records().lastPumpTest->serial, "123456");
    runFlowTest();
    e().testResults().SkipVolume();
    ASSERT_TRUE(e().records().lastFlowTest);
    EXPECT_EQ(e().records().lastFlowTest->serial, "123456");

    // Offline the continuous test presses and runs, but drives nothing and leaves nothing.
    e().HandleKey(Key::F10, false);
    e().pumpTest().SetOutput(80);
    e().pumpTest().ToggleContinuous();
    h.run(5000);
    e().pumpTest().ToggleContinuous();
    // The offline run at 80 % must not replace the online run at 40 % as the last pump test.
    EXPECT_EQ(e().records().lastPumpTest->outputPercent, 40) << "the online run stays the last";
}

TEST_F(FlowResultTest, AContinuousRunIsRecordedWhenItStops) {
    const struct {
        const char* how;
        // A pointer to the member function that ends the run, called on the pump test commands
        // below.
        void (PumpTestCommands::*stop)();
    } stops[] = {{"its button", &PumpTestCommands::ToggleContinuous},
                 {"a flow test", &PumpTestCommands::ToggleFlow},
                 {"Close", &PumpTestCommands::Close}};
    for (const auto& s : stops) {
        e().pumpTest().Open();
        e().pumpTest().SetOutput(30);
        // The start time comes from the virtual clock before the run starts, to match against the
        // record.
        const std::string started = h.clock.localTime();
        e().pumpTest().ToggleContinuous();
        h.run(12'000);
        // Earlier iterations leave older records, so only a record with this start time would show
        // a premature write.
        EXPECT_FALSE(e().records().lastPumpTest && e().records().lastPumpTest->startedAt == started)
            << "recorded only once it stops";
        // The output changes mid-run; the record must hold 35, the value at the stop, and the 12 s
        // the run lasted.
        e().pumpTest().SetOutput(35);
        (e().pumpTest().*s.stop)();
        const auto& run = e().records().lastPumpTest;
        ASSERT_TRUE(run) << s.how;
        EXPECT_EQ(run->startedAt, started) << s.how;
        EXPECT_EQ(run->outputPercent, 35) << s.how;
        EXPECT_EQ(run->durationSeconds, 12) << s.how;
        // Close ends whatever the stop left running, such as the flow test, and the next iteration
        // opens the window afresh.
        e().pumpTest().Close();
        h.run(1000);
    }
}

}  // namespace
}  // namespace rkx::test
