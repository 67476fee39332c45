// The points the engine's transfers, tests and panels leave in the history, on virtual time
// against the simulated controller.
#include "history/history_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "history/memory_history_store.h"
#include "settings/mapping_file.h"
#include "support/engine_edits.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Virtual milliseconds given to one full download, and to one flow test to run out.
constexpr std::int64_t kDownloadMs = 3000;
constexpr std::int64_t kFlowTestMs = 60'000;

// The recorder is attached before start, so the connect's upload leaves the first Read point. Each
// stamp from the clock is one second later than the one before.
class RecorderTest : public ::testing::Test {
  protected:
    // The default options give the device a password; the access panel steps below submit it.
    explicit RecorderTest(HarnessOptions options = PasswordOptions()) : h(options) {
        recorder.onNotKept = [this](const std::string& message) { told.push_back(message); };
        recorder.attach();
        h.start(kConnectUploadMs);
    }
    static HarnessOptions PasswordOptions() {
        HarnessOptions o;
        o.device.password = "SECRET";
        return o;
    }
    Engine& e() { return *h.engine; }
    // A download under way: its first word writes have gone out, the rest not yet.
    void downloadUntilFiveWrites() {
        store.kept.clear();
        const std::size_t from = h.port.written.size();
        e().transfers().Download();
        while (h.countFrames('C', from) < 5) h.run(10);
    }
    std::vector<PointKind> kinds() const {
        std::vector<PointKind> k;
        for (const auto& p : store.kept) k.push_back(p.kind);
        return k;
    }

    // Declared before recorder, whose initialiser dereferences h.engine; the reverse order would
    // bind a not-yet-built engine.
    EngineHarness h;
    MemoryHistoryStore store;
    int tick = 0;
    // The first stamp reads second 10 and then 11, 12, and so on; the connect's Read takes the :10
    // stamp.
    HistoryRecorder recorder{*h.engine, store, PointOrigin{"tech", "bench-2"}, [this] {
                                 return "2026-03-14T09:00:" + std::to_string(10 + tick++) + ".000Z";
                             }};
    std::vector<std::string> told;
};

// Opens the options panel and the access levels, then submits the device password. 10 ms lets the
// answer arrive before the caller goes on.
void OpenAccessPanel(Engine& e, EngineHarness& h) {
    e.options().Open();
    e.access().OpenAccessLevels();
    e.access().SetPasswordEntry("SECRET");
    e.access().SubmitPassword();
    h.run(10);
}

struct ActionCase {
    const char* name;
    std::function<void(Engine&, EngineHarness&)> act;
    std::vector<PointKind> added;  // after the start's upload
};

// All cases share one connected fixture. Each clears the store first, so only its own points are
// compared, and closes every panel afterwards.
TEST_F(RecorderTest, EachConfirmedActionLeavesItsPoint) {
    const ActionCase cases[] = {
        {"download",
         [](Engine& e, EngineHarness& h) {
             e.transfers().Download();
             h.run(kDownloadMs);
         },
         {PointKind::Written}},
        {"options send",
         [](Engine& e, EngineHarness& h) {
             e.options().Open();
             e.options().Confirm();
             h.run(kDownloadMs);
         },
         {PointKind::Written}},
        {"compare",
         [](Engine& e, EngineHarness& h) {
             e.transfers().CompareWithController();
             h.run(kConnectUploadMs);
             e.transfers().CloseComparison();
         },
         {PointKind::Read}},
        {"upload",
         [](Engine& e, EngineHarness& h) {
             e.transfers().Upload();
             h.run(kConnectUploadMs);
         },
         {PointKind::Read}},
        {"lock",
         [](Engine& e, EngineHarness& h) {
             e.transfers().Lock();
             h.run(kConnectUploadMs);
         },
         {PointKind::Locked}},
        {"access level",
         [](Engine& e, EngineHarness& h) {
             OpenAccessPanel(e, h);
             e.access().SendAccessLevel();
             h.run(100);
         },
         {PointKind::AccessLevelSent}},
        {"pump test",
         [](Engine& e, EngineHarness& h) {
             e.pumpTest().Open();
             e.pumpTest().SetOutput(40);
             e.pumpTest().ToggleContinuous();
             h.run(5000);
             e.pumpTest().ToggleContinuous();
             h.run(200);
         },
         {PointKind::PumpTest}},
        {"flow test",
         [](Engine& e, EngineHarness& h) {
             e.pumpTest().Open();
             e.pumpTest().SetOutput(40);
             e.pumpTest().ToggleFlow();
             h.run(kFlowTestMs + 1000);
             e.testResults().AnswerVolume("1.5");
         },
         {PointKind::FlowTest}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.kept.clear();
        c.act(e(), h);
        EXPECT_EQ(kinds(), c.added);
        for (const RestorePoint& p : store.kept) {
            EXPECT_EQ(p.serial, "123456");
            EXPECT_EQ(p.user, "tech");
            EXPECT_EQ(p.computer, "bench-2");
            // 36 characters is the hyphenated text form of a UUID.
            EXPECT_EQ(p.id.size(), 36u);
        }
        // Each case leaves the window as it found it.
        e().pumpTest().Close();
        e().testResults().CloseResult();
        e().access().CloseAccessPanels();
        h.run(500);
    }
}

// Just after connecting, the single Read point holds exactly the mapping-file bytes for the
// current settings and displayed version. It also holds the version the controller reported and
// the first clock stamp.
TEST_F(RecorderTest, AReadHoldsTheControllersRecordAsAMappingFileHoldsIt) {
    ASSERT_EQ(kinds(), std::vector<PointKind>{PointKind::Read});
    const RestorePoint& read = store.kept.front();
    EXPECT_EQ(read.record, EncodeMappingFile(e().settings(), e().screen().versionInfo));
    EXPECT_EQ(read.record.size(), mapping_file::kBytes);
    EXPECT_EQ(read.controllerVersion, e().identity().controllerVersion);
    EXPECT_EQ(read.utc, "2026-03-14T09:00:10.000Z");
    const auto settings = SettingsOf(read);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->settings, e().settings());
}

// The point holds what the controller holds as far as known: the words it acknowledged
// new (the pump maximum is the third word), the rest as it last confirmed them (the pump's
// CAN identifier is in the last region, never reached).
TEST_F(RecorderTest, ADownloadThatLosesTheControllerIsRecordedAsFailedWithWhatItHolds) {
    const ControllerSettings before = e().settings();
    EditSettings(e(), [](ControllerSettings& s) {
        // Toggling between two values guarantees a real change, whatever the device held before.
        s.Pump_max = s.Pump_max == 60 ? 61 : 60;
        s.PumpCan.Id = s.PumpCan.Id == 300 ? 301 : 300;
    });
    const ControllerSettings meant = e().settings();
    // The connect's read is in the store already; only the download's point is looked at.
    const std::vector<RestorePoint> earlier = store.kept;
    downloadUntilFiveWrites();
    // The earlier points go back in front, so back() is the download's point.
    store.kept.insert(store.kept.begin(), earlier.begin(), earlier.end());
    // From here the device never replies, so the download cannot finish.
    h.device.faults().noReply = sim::FaultRule::Always();
    h.run(kDownloadMs + 5000);
    ASSERT_EQ(store.kept.back().kind, PointKind::WriteFailed);
    const RestorePoint& failed = store.kept.back();
    ASSERT_TRUE(failed.wordsWritten);
    // At least four words were acknowledged before the fault, and fewer than 22, the number of
    // word writes one full download makes (44 for two, below).
    EXPECT_GE(*failed.wordsWritten, 4);
    EXPECT_LT(*failed.wordsWritten, 22);
    const auto held = SettingsOf(failed);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->settings.Pump_max, meant.Pump_max) << "an acknowledged word is new";
    EXPECT_EQ(held->settings.PumpCan.Id, before.PumpCan.Id) << "a word never written is as before";
    EXPECT_NE(PointSummary(failed).find("Write failed after"), std::string::npos);
}

// Shutdown in the middle of a download keeps a WriteFailed point at once, with no further run
// needed.
TEST_F(RecorderTest, ADownloadCutShortByClosingTheToolIsRecordedAsFailed) {
    downloadUntilFiveWrites();
    e().Shutdown();
    ASSERT_EQ(kinds(), std::vector<PointKind>{PointKind::WriteFailed});
    ASSERT_TRUE(store.kept.front().wordsWritten);
    EXPECT_GE(*store.kept.front().wordsWritten, 4);
}

TEST_F(RecorderTest, APasswordChangeIsRecordedWithoutThePassword) {
    OpenAccessPanel(e(), h);
    e().access().StartPasswordChange();
    // The entries are the current password, then the new one twice.
    for (const char* entry : {"SECRET", "NEWONE", "NEWONE"}) {
        e().access().SetPasswordEntry(entry);
        e().access().SubmitPassword();
        h.run(50);
    }
    ASSERT_EQ(kinds().back(), PointKind::PasswordChanged);
    // Neither password appears in any text field, in the summary or in the stored record bytes.
    for (const RestorePoint& p : store.kept) {
        for (const std::string& field :
             {p.id, p.utc, p.serial, p.controllerVersion, p.user, p.computer, PointSummary(p)}) {
            EXPECT_EQ(field.find("SECRET"), std::string::npos);
            EXPECT_EQ(field.find("NEWONE"), std::string::npos);
        }
        const std::string bytes(p.record.begin(), p.record.end());
        EXPECT_EQ(bytes.find("NEWONE"), std::string::npos);
        EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    }
}

// Refusals from the store do not touch the transfer: each download still sends 22 C frames and one
// R. The error is reported only on its first occurrence, until a point is kept again.
TEST_F(RecorderTest, AStoreThatCannotWriteLeavesTheTransferAsItIsAndIsToldOnce) {
    store.refusal = "disk I/O error";
    const std::size_t from = h.port.written.size();
    e().transfers().Download();
    h.run(kDownloadMs);
    e().transfers().Download();
    h.run(kDownloadMs);
    EXPECT_EQ(h.countFrames('C', from), 44u) << "both downloads wrote every word";
    EXPECT_EQ(h.countFrames('R', from), 2u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("disk I/O error"), std::string::npos);
    store.refusal.clear();
    e().transfers().Download();
    h.run(kDownloadMs);
    store.refusal = "database is locked";
    e().transfers().Download();
    h.run(kDownloadMs);
    EXPECT_EQ(told.size(), 2u) << "told again after a point was kept in between";
}

// Changing Pump_max and RpmCan.Id yields two changes, grouped by caption in that order. The same
// record yields none, and a point without a record yields none.
TEST(PointChanges, NameTheFieldsThatChangedByCaption) {
    ControllerSettings before;
    ControllerSettings after = before;
    after.Pump_max = 80;
    after.RpmCan.Id = 0x123;
    RestorePoint a;
    a.record = EncodeMappingFile(before, "RKXAAC001");
    RestorePoint b;
    b.record = EncodeMappingFile(after, "RKXAAC001");
    const auto changes = ChangesBetween(a, b);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].group, "Pump settings");
    EXPECT_EQ(changes[0].right, "80");
    EXPECT_EQ(changes[1].group, "RPM");
    EXPECT_TRUE(ChangesBetween(a, a).empty());
    RestorePoint locked;
    locked.kind = PointKind::Locked;
    EXPECT_TRUE(ChangesBetween(a, locked).empty()) << "a point without a record changes nothing";
}

TEST(PointIds, AreVersionFourUuidsAndDiffer) {
    const std::string a = NewPointId();
    const std::string b = NewPointId();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    // Position 14 holds the UUID version digit 4, and position 19 the variant digit, one of 8, 9,
    // a or b.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

// Tests belong to the controller they ran on: after a restart, reading that controller
// again brings its last tests back for the report, and another controller's do not show.
TEST(TestsOfAController, ComeBackAfterARestartAndStayWithTheirController) {
    // The store outlives the first harness, which is destroyed at the end of the block to stand
    // for a restart.
    MemoryHistoryStore store;
    {
        EngineHarness first;
        HistoryRecorder recorder(*first.engine, store, {"tech", "bench"});
        recorder.attach();
        first.start(kConnectUploadMs);
        first.engine->pumpTest().Open();
        first.engine->pumpTest().SetOutput(40);
        first.engine->pumpTest().ToggleFlow();
        first.run(kFlowTestMs + 1000);
        first.engine->testResults().AnswerVolume("1.5");
    }
    EngineHarness restarted;
    HistoryRecorder recorder(*restarted.engine, store, {"tech", "bench"});
    recorder.attach();
    restarted.start(kConnectUploadMs);
    const auto& flow = restarted.engine->records().lastFlowTest;
    ASSERT_TRUE(flow);
    // The flow test's volume and output come back from the store once the same serial is read.
    EXPECT_EQ(flow->volumeLitres, 1.5);
    EXPECT_EQ(flow->outputPercent, 40);

    HarnessOptions other;
    other.device.serialNumber = "654321";
    EngineHarness otherController(other);
    HistoryRecorder otherRecorder(*otherController.engine, store, {"tech", "bench"});
    otherRecorder.attach();
    otherController.start(kConnectUploadMs);
    // A controller with another serial gets no flow test back from the same store.
    EXPECT_FALSE(otherController.engine->records().lastFlowTest);
}

// A run against the simulator (--demo, or rkx-sim's serial over a port named by hand) is
// marked, so that it is never shared and the window can hide it.
TEST(DemoRuns, AreMarkedByTheProgramOrByTheSimulatorsSerial) {
    const struct {
        bool demoRun;
        const char* serial;
        bool marked;
    } cases[] = {{false, "654321", false}, {true, "654321", true}, {false, "123456", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + (c.demoRun ? " --demo" : ""));
        MemoryHistoryStore store;
        HarnessOptions options;
        options.device.serialNumber = c.serial;
        EngineHarness h(options);
        // The third PointOrigin field is the demo flag.
        HistoryRecorder recorder(*h.engine, store, {"tech", "bench", c.demoRun});
        recorder.attach();
        h.start(kConnectUploadMs);
        ASSERT_EQ(store.kept.size(), 1u);
        EXPECT_EQ(store.kept[0].demo, c.marked);
    }
}

}  // namespace
}  // namespace rkx::test
