// Turns the engine's milestones into restore points. It listens beside whatever else
// listens to the engine (the window, rkx-cli's job), reads only the engine's const views, and
// never holds up the link: a point that cannot be kept is told to the operator once, and the
// transfer goes on as it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/engine.h"
#include "history/history_store.h"

namespace rkx {

// Who and where, given by the program (each system names its user and computer its way).
struct PointOrigin {
    std::string user;
    std::string computer;
    bool demo = false;  // this run talks to the device simulator (--demo)
};

// The device simulator's serial unless told otherwise: its points are demo runs too, when
// rkx-sim is reached over a port named by hand.
inline constexpr const char* kSimulatorSerial = "123456";

// Now in UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ"; tests give the virtual clock's.
using UtcClock = std::function<std::string()>;
std::string SystemUtcNow();

// What the recorder reads of a connection, and the one thing it hands back: the milestones,
// the const views a point is made from, and the earlier tests of the controller just read.
// EngineMilestonesOf is the engine's; the recorder's own tests give theirs.
class EngineMilestones {
  public:
    virtual ~EngineMilestones() = default;
    virtual EngineEventListeners& events() = 0;
    virtual const ControllerIdentity& identity() const = 0;
    // The editor's settings and their version, as F3 would save them.
    virtual const ControllerSettings& settings() const = 0;
    virtual const std::string& editorVersion() const = 0;
    virtual const AccessLevel& access() const = 0;
    // What a comparison read of the controller.
    virtual const Comparison& comparison() const = 0;
    // How far a download got, and where the regions lie.
    virtual int wordsAcknowledged() const = 0;
    virtual const std::vector<int>& addressesWritten() const = 0;
    virtual const RegionBounds& regionBounds() const = 0;
    virtual const ServiceRecords& records() const = 0;
    // The controller's tests from earlier runs, for the report that follows.
    virtual void UseServiceRecords(const ServiceRecords& records) = 0;
};

class EngineMilestonesOf final : public EngineMilestones {
  public:
    explicit EngineMilestonesOf(Engine& engine) : engine_(engine) {}
    EngineEventListeners& events() override { return engine_.events(); }
    const ControllerIdentity& identity() const override { return engine_.identity(); }
    const ControllerSettings& settings() const override { return engine_.settings(); }
    const std::string& editorVersion() const override { return engine_.screen().versionInfo; }
    const AccessLevel& access() const override { return engine_.screen().access; }
    const Comparison& comparison() const override { return engine_.comparison(); }
    int wordsAcknowledged() const override { return engine_.transfer().wordsAcknowledged(); }
    const std::vector<int>& addressesWritten() const override {
        return engine_.transfer().addressesWritten();
    }
    const RegionBounds& regionBounds() const override { return engine_.transfer().bounds(); }
    const ServiceRecords& records() const override { return engine_.records(); }
    void UseServiceRecords(const ServiceRecords& records) override {
        engine_.editor().UseServiceRecords(records);
    }

  private:
    Engine& engine_;
};

class HistoryRecorder {
  public:
    HistoryRecorder(EngineMilestones& engine, HistoryStore& store, PointOrigin origin,
                    UtcClock clock = SystemUtcNow);
    // The engine itself, read through EngineMilestonesOf.
    HistoryRecorder(Engine& engine, HistoryStore& store, PointOrigin origin,
                    UtcClock clock = SystemUtcNow);

    // Listens to the engine's milestones in front of every other listener, so that a point
    // is kept before they act on the same milestone (rkx-cli's report reads the tests of the
    // controller just read); until the recorder goes.
    void attach();

    // Told once when a point could not be kept; again only after one was kept since.
    std::function<void(const std::string& message)> onNotKept;
    // Told after every point kept (the window refreshes, the sharing sends).
    std::function<void(const RestorePoint& point)> onKept;

    // The point a milestone makes; nothing for milestones the history does not keep.
    std::optional<RestorePoint> PointFor(EngineEvent event) const;
    void Record(EngineEvent event, const Outcome& outcome = Outcome::Done());

  private:
    HistoryRecorder(std::unique_ptr<EngineMilestones> engine, HistoryStore& store,
                    PointOrigin origin, UtcClock clock);
    RestorePoint Stamped(PointKind kind, const std::string& serial,
                         const std::string& controllerVersion) const;
    // After a read names the controller: its tests from earlier runs, for the report.
    void TakeTestsOfController(const std::string& serial);
    // The settings the controller last confirmed (its latest read or complete write).
    std::optional<ControllerSettings> LastConfirmedSettings(const std::string& serial) const;

    std::unique_ptr<EngineMilestones> ownMilestones_;  // when given the engine itself
    EngineMilestones& engine_;
    HistoryStore& store_;
    PointOrigin origin_;
    UtcClock clock_;
    bool toldNotKept_ = false;
    // The controller whose tests the engine's records hold.
    std::optional<std::string> recordsSerial_;
    EventSubscription subscription_;
};

inline constexpr const char* kPointNotKeptPrefix = "The history could not keep this point: ";
inline constexpr const char* kPointNotKeptTail =
    "\nThe controller is not affected. Later points are tried again; this is told once.";

}  // namespace rkx
