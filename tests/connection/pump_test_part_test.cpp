// The pump and flow test alone, on virtual timers, over its own slice of the screen and a
// host that records what it asks of the link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/pump_test.h"
#include "support/fake_link_gate.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

// Records what the part asks of its host: link requests as strings, test writes as percentages,
// the function-button state and how many times Changed was called.
class FakePumpTestHost : public PumpTest::Host, public FakeLinkGate {
  public:
    void TakeLinkForTest() override { asked.push_back("take link"); }
    void QueueTestWrite(int percent) override { writes.push_back(percent); }
    void SetFunctionButtons(bool enable) override { functionsEnabled = enable; }
    void Changed() override { ++changes; }

    std::vector<std::string> asked;
    std::vector<int> writes;
    bool functionsEnabled = true;
    int changes = 0;
};

// Timers run on the virtual clock, so clock.advance moves them without real waiting. Results are
// written to the gtest temp directory.
struct PumpTestPartTest : ::testing::Test {
    VirtualClock clock;
    VirtualTimers timers{clock};
    FakePumpTestHost host;
    PumpTestModel view;
    ServiceRecords records;
    std::string folder = ::testing::TempDir();
    char separator = '.';
    // Local time comes from the virtual clock, so record times follow clock.advance.
    LocalTimeSource now = [this] { return clock.localTime(); };
    TestResults results{records, view.flowResult, folder, separator, now, [] { return "123456"; }};
    // Declared last because members are built in declaration order and test holds the ones above.
    // The host is passed twice, once as Host and once as link gate.
    PumpTest test{host, host, timers, view, results};
};

TEST_F(PumpTestPartTest, TheOutputIsKeptWithinZeroToOneHundred) {
    // Values below 0 rise to 0, values above 100 fall to 100, and values in range pass unchanged;
    // the slider must show the same value.
    const struct { int asked, kept; } cases[] = {{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {150, 100}};
    for (const auto& c : cases) {
        test.SetOutput(c.asked);
        EXPECT_EQ(test.output(), c.kept) << c.asked;
        EXPECT_EQ(view.slider, c.kept) << c.asked;
    }
}

TEST_F(PumpTestPartTest, OpeningTakesTheWindowAndEachCommandTellsTheViewOnce) {
    test.Open();
    EXPECT_TRUE(view.visible);
    EXPECT_FALSE(host.functionsEnabled);
    // Reset after Open, so that only the four commands below are counted.
    host.changes = 0;
    test.SetOutput(40);
    test.ToggleContinuous();
    EXPECT_EQ(host.asked, std::vector<std::string>{"take link"});
    // Only the first write is queued at once. Later writes depend on WritesOnPoll, which Close
    // turns off.
    EXPECT_EQ(host.writes, std::vector<int>{40}) << "the first write goes out at once";
    EXPECT_TRUE(test.WritesOnPoll());
    test.ToggleFlow();
    test.Close();
    // SetOutput, ToggleContinuous, ToggleFlow and Close each call Changed exactly once.
    EXPECT_EQ(host.changes, 4);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(host.functionsEnabled);
    EXPECT_FALSE(test.WritesOnPoll());
}

// A continuous run is kept only when a write of it was acknowledged and none went unsent.
TEST_F(PumpTestPartTest, AContinuousRunCountsOnlyWhileItDrivesThePump) {
    const struct {
        const char* name;
        bool acknowledged, interrupted, kept;
    } cases[] = {{"acknowledged", true, false, true},
                 {"never acknowledged", false, false, false},
                 {"acknowledged, then the link dropped", true, true, false}};
    for (const auto& c : cases) {
        // The fixture is shared by all cases, so the stored record is cleared and the test opened
        // and closed on each pass.
        records.lastPumpTest.reset();
        test.Open();
        test.ToggleContinuous();
        if (c.acknowledged) test.TestWriteAcknowledged();
        if (c.interrupted) test.TestWritesInterrupted();
        // Three virtual seconds pass before the run is stopped by the second toggle.
        clock.advance(3000);
        test.ToggleContinuous();
        EXPECT_EQ(records.lastPumpTest.has_value(), c.kept) << c.name;
        test.Close();
    }
}

}  // namespace
}  // namespace rkx::test
