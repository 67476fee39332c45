// The recorder alone, on milestones of its own: no engine, no link, only the views a point is
// made from and a history in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/history_recorder.h"
#include "memory_history_store.h"

namespace rkx::test {
namespace {

// Stands in for the engine. Each view the recorder reads is a public field the test can set, and
// every hand-back of service records is collected in order.
class FakeMilestones : public EngineMilestones {
  public:
    EngineEventListeners& events() override { return listeners; }
    const ControllerIdentity& identity() const override { return who; }
    const ControllerSettings& settings() const override { return editor; }
    const std::string& editorVersion() const override { return version; }
    const AccessLevel& access() const override { return level; }
    const Comparison& comparison() const override { return compare; }
    int wordsAcknowledged() const override { return acknowledged; }
    const std::vector<int>& addressesWritten() const override { return sent; }
    const RegionBounds& regionBounds() const override { return bounds; }
    const ServiceRecords& records() const override { return kept; }
    // Keeps every hand-back, so the tests can count how often the recorder returned records and
    // check what it gave.
    void UseServiceRecords(const ServiceRecords& records) override {
        handedBack.push_back(records);
    }

    // Fires the event through the listeners the recorder attached to. The tests read the store
    // right after this call, and the outcome defaults to success.
    void Tell(EngineEvent event, const Outcome& outcome = Outcome::Done()) {
        listeners.notify(event, outcome);
    }

    EngineEventListeners listeners;
    // The second field is the serial that every point below must carry.
    ControllerIdentity who{"RKX-1.0", "654321", "C02AAA001", "RKX100"};
    ControllerSettings editor;
    std::string version = "RKX-1.0";
    AccessLevel level;
    // Declared before compare, because compare is built from it and members are initialised in
    // declaration order.
    CompareModel compareView;
    Comparison compare{compareView};
    int acknowledged = 0;
    std::vector<int> sent;
    RegionBounds bounds{};
    ServiceRecords kept;
    std::vector<ServiceRecords> handedBack;
};

struct RecorderRig {
    // Without attach the recorder hears no event and no point is ever kept.
    RecorderRig() { recorder.attach(); }
    FakeMilestones engine;
    MemoryHistoryStore store;
    // Declared after engine and store, which it binds by reference. The fixed clock makes the utc
    // check exact.
    HistoryRecorder recorder{engine, store, PointOrigin{"tech", "bench-1"},
                             [] { return std::string("2026-12-17T08:00:00.000Z"); }};
};

// Each of the five events yields exactly one point of its kind, carrying the serial and the
// PointOrigin. Only reads and writes hold a mapping record.
TEST(HistoryRecorderPart, EachMilestoneTheHistoryKeepsBecomesOnePointOfItsKind) {
    const struct {
        EngineEvent event;
        PointKind kind;
        bool holdsRecord;
    } cases[] = {
        {EngineEvent::UploadDone, PointKind::Read, true},
        {EngineEvent::DownloadDone, PointKind::Written, true},
        {EngineEvent::Locked, PointKind::Locked, false},
        {EngineEvent::AccessLevelSent, PointKind::AccessLevelSent, false},
        {EngineEvent::PasswordChanged, PointKind::PasswordChanged, false},
    };
    for (const auto& c : cases) {
        // Tags any failure with the event's number, since one loop covers every case.
        SCOPED_TRACE(static_cast<int>(c.event));
        RecorderRig rig;
        rig.engine.Tell(c.event);
        ASSERT_EQ(rig.store.kept.size(), 1u);
        const RestorePoint& point = rig.store.kept.front();
        EXPECT_EQ(point.kind, c.kind);
        EXPECT_EQ(point.serial, "654321");
        EXPECT_EQ(point.user, "tech");
        EXPECT_EQ(point.computer, "bench-1");
        EXPECT_EQ(point.utc, "2026-12-17T08:00:00.000Z");
        EXPECT_EQ(!point.record.empty(), c.holdsRecord);
    }
}

// A failed DownloadDone keeps nothing, unlike the successful one above; a failed compare and going
// offline keep nothing either.
TEST(HistoryRecorderPart, FailedCommandsAndGoingOfflineLeaveNoPoint) {
    for (EngineEvent event :
         {EngineEvent::WentOffline, EngineEvent::CompareDone, EngineEvent::DownloadDone}) {
        SCOPED_TRACE(static_cast<int>(event));
        RecorderRig rig;
        rig.engine.Tell(event, Outcome::Failed(MessageId::LinkLost));
        EXPECT_TRUE(rig.store.kept.empty());
    }
}

// A pump test is kept for serial 654321. An upload under another serial hands back no test;
// switching back hands back the kept run with its 60 percent output.
TEST(HistoryRecorderPart, AReadHandsBackTheTestsKeptOfThatController) {
    RecorderRig rig;
    rig.engine.kept.lastPumpTest = PumpTestRun{"2026-12-16 08:00:00", 60, 30, "654321"};
    rig.engine.Tell(EngineEvent::PumpTestDone);
    // Clearing the fake's records ensures that what comes back later was taken from the store.
    rig.engine.kept = {};
    rig.engine.who.serial = "999999";
    rig.engine.Tell(EngineEvent::UploadDone);
    ASSERT_EQ(rig.engine.handedBack.size(), 1u);
    EXPECT_FALSE(rig.engine.handedBack.back().lastPumpTest) << "none kept of that controller";

    rig.engine.who.serial = "654321";
    rig.engine.Tell(EngineEvent::UploadDone);
    ASSERT_EQ(rig.engine.handedBack.size(), 2u);
    ASSERT_TRUE(rig.engine.handedBack.back().lastPumpTest);
    EXPECT_EQ(rig.engine.handedBack.back().lastPumpTest->outputPercent, 60);

    rig.engine.Tell(EngineEvent::UploadDone);
    // A third read of the same controller hands nothing back, so the count stays at two.
    EXPECT_EQ(rig.engine.handedBack.size(), 2u) << "read again, its tests are not asked again";
}

// The store's refusal is reported once, however often it repeats. A kept point in between rearms
// the report, which makes the count reach two.
TEST(HistoryRecorderPart, APointThatCannotBeKeptIsToldOnceUntilOneIsKept) {
    RecorderRig rig;
    std::vector<std::string> told;
    rig.recorder.onNotKept = [&](const std::string& message) { told.push_back(message); };
    rig.store.refusal = "disk full";
    rig.engine.Tell(EngineEvent::Locked);
    rig.engine.Tell(EngineEvent::Locked);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("disk full"), std::string::npos) << told.front();
    rig.store.refusal.clear();
    rig.engine.Tell(EngineEvent::Locked);
    rig.store.refusal = "disk full";
    rig.engine.Tell(EngineEvent::Locked);
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace rkx::test
