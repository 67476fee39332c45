/*
 * Turns the engine's milestone events into restore points kept in a history store. attach
 * subscribes Record, which drops any event whose outcome is not done, lets PointFor build the
 * point for that event, and adds it to the store. Stamped gives every point a fresh id, the
 * clock's time, the origin's user and computer, and a serial and version. A failed download's
 * record is rebuilt from the last confirmed record for that serial plus the words the controller
 * acknowledged. An upload also loads that controller's latest pump and flow tests into the
 * engine's service records.
 */
#include "history/history_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "history/partial_write.h"
#include "settings/mapping_file.h"

namespace rkx {

// Flooring to milliseconds keeps the subseconds count between 0 and 999, so it fits the three
// digits after the point; the text is the date, a T, the time and a Z, 24 characters within the
// 32-byte buffer.
std::string SystemUtcNow() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

HistoryRecorder::HistoryRecorder(EngineMilestones& engine, HistoryStore& store, PointOrigin origin,
                                 UtcClock clock)
    : engine_(engine), store_(store), origin_(std::move(origin)), clock_(std::move(clock)) {}

HistoryRecorder::HistoryRecorder(Engine& engine, HistoryStore& store, PointOrigin origin,
                                 UtcClock clock)
    : HistoryRecorder(std::make_unique<EngineMilestonesOf>(engine), store, std::move(origin),
                      std::move(clock)) {}

// engine_ refers to the object ownMilestones_ holds, so the recorder keeps that object for as long
// as it lives.
HistoryRecorder::HistoryRecorder(std::unique_ptr<EngineMilestones> engine, HistoryStore& store,
                                 PointOrigin origin, UtcClock clock)
    : ownMilestones_(std::move(engine)),
      engine_(*ownMilestones_),
      store_(store),
      origin_(std::move(origin)),
      clock_(std::move(clock)) {}

void HistoryRecorder::attach() {
    // Subscribed first, so a read's service records are taken before the listeners that report on
    // it run.
    subscription_ = engine_.events().subscribeFirst(
        [this](EngineEvent event, const Outcome& outcome) { Record(event, outcome); });
}

RestorePoint HistoryRecorder::Stamped(PointKind kind, const std::string& serial,
                                      const std::string& controllerVersion) const {
    RestorePoint point;
    point.id = NewPointId();
    point.utc = clock_();
    point.serial = serial;
    point.controllerVersion = controllerVersion;
    point.user = origin_.user;
    point.computer = origin_.computer;
    point.kind = kind;
    // A point counts as demo when the origin says so or when the serial is the simulator's.
    point.demo = origin_.demo || serial == kSimulatorSerial;
    return point;
}

std::optional<RestorePoint> HistoryRecorder::PointFor(EngineEvent event) const {
    const ControllerIdentity& who = engine_.identity();
    const auto ofController = [&](PointKind kind) {
        return Stamped(kind, who.serial, who.controllerVersion);
    };
    // The editor's record as F3 would save it: what a download wrote.
    const auto withEditorRecord = [&](RestorePoint point) {
        point.record = EncodeMappingFile(engine_.settings(), engine_.editorVersion());
        return point;
    };
    switch (event) {
        case EngineEvent::UploadDone:
            return withEditorRecord(ofController(PointKind::Read));
        // A comparison is stamped with the serial and version it read, not the editor's identity,
        // and records the controller's settings rather than the editor's.
        case EngineEvent::CompareDone: {
            const Comparison& read = engine_.comparison();
            RestorePoint point = Stamped(PointKind::Read, read.serial(), read.version());
            point.record = EncodeMappingFile(read.controller(), read.version());
            return point;
        }
        case EngineEvent::DownloadDone:
            return withEditorRecord(ofController(PointKind::Written));
        case EngineEvent::DownloadFailed: {
            // What the controller holds as far as known: the words it acknowledged are the
            // editor's, the rest what it last confirmed; without an earlier record, the
            // editor's as a whole.
            RestorePoint point = withEditorRecord(ofController(PointKind::WriteFailed));
            const int acknowledged = engine_.wordsAcknowledged();
            point.wordsWritten = acknowledged;
            const std::vector<int>& sent = engine_.addressesWritten();
            // Only the first `acknowledged` addresses sent count as written, capped at the number
            // sent; with 8 sent and 7 acknowledged, the first 7 are taken.
            const std::vector<int> done(
                sent.begin(),
                sent.begin() +
                    std::min<std::size_t>(static_cast<std::size_t>(acknowledged), sent.size()));
            // With no earlier confirmed record, the point keeps the editor's whole record set by
            // withEditorRecord.
            if (const auto before = LastConfirmedSettings(who.serial)) {
                point.record =
                    EncodeMappingFile(HeldAfterPartialWrite(*before, engine_.settings(), done,
                                                            engine_.regionBounds()),
                                      engine_.editorVersion());
            }
            return point;
        }
        case EngineEvent::Locked:
            return ofController(PointKind::Locked);
        case EngineEvent::AccessLevelSent: {
            RestorePoint point = ofController(PointKind::AccessLevelSent);
            point.accessBits = EncodeAccessBits(engine_.access());
            return point;
        }
        case EngineEvent::PasswordChanged:
            return ofController(PointKind::PasswordChanged);
        case EngineEvent::PumpTestDone: {
            RestorePoint point = ofController(PointKind::PumpTest);
            point.pumpTest = engine_.records().lastPumpTest;
            return point;
        }
        case EngineEvent::FlowTestDone: {
            RestorePoint point = ofController(PointKind::FlowTest);
            point.flowTest = engine_.records().lastFlowTest;
            return point;
        }
        case EngineEvent::WentOffline:
            return std::nullopt;
    }
    return std::nullopt;
}

void HistoryRecorder::Record(EngineEvent event, const Outcome& outcome) {
    // A command that was refused or failed confirmed nothing; a download's writes that
    // stopped half way come as their own milestone.
    if (!outcome.done()) return;
    // Tests first: the report that follows a read shows this controller's.
    if (event == EngineEvent::UploadDone) TakeTestsOfController(engine_.identity().serial);
    // Tests made in this run mark their serial, so a later upload of the same controller does not
    // replace them with older ones from the store.
    if (event == EngineEvent::PumpTestDone || event == EngineEvent::FlowTestDone) {
        recordsSerial_ = engine_.identity().serial;
    }
    const auto point = PointFor(event);
    if (!point) return;
    const StoreOutcome stored = store_.add(*point);
    // A kept point re-arms the not-kept notice; failures after the first are silent until a point
    // is kept again.
    if (stored.kept) {
        toldNotKept_ = false;
        if (onKept) onKept(*point);
        return;
    }
    if (toldNotKept_) return;
    toldNotKept_ = true;
    if (onNotKept) onNotKept(kPointNotKeptPrefix + stored.problem + kPointNotKeptTail);
}

std::optional<ControllerSettings> HistoryRecorder::LastConfirmedSettings(
    const std::string& serial) const {
    PointQuery query;
    query.serial = serial;
    // Only the first 50 points the store returns are searched; failed writes, points with no
    // record and other serials the search also matched are skipped, and the first record
    // SettingsOf can read wins.
    query.limit = 50;
    for (const RestorePoint& p : store_.points(query)) {
        if (p.serial != serial || p.kind == PointKind::WriteFailed || !p.holdsRecord()) continue;
        if (const auto settings = SettingsOf(p)) return settings->settings;
    }
    return std::nullopt;
}

void HistoryRecorder::TakeTestsOfController(const std::string& serial) {
    // Returns early when the records already belong to this serial, whether taken here or set by a
    // test in this run.
    if (recordsSerial_ == serial) return;  // this run's tests are the latest
    recordsSerial_ = serial;
    const auto latest = [&](PointKind kind) -> std::optional<RestorePoint> {
        PointQuery query;
        query.serial = serial;
        query.kind = kind;
        query.withRecords = false;
        // The store's serial search finds the serials that begin so: this one's only.
        query.limit = 200;
        for (RestorePoint& p : store_.points(query)) {
            // Exact match only, since the query can also return serials that merely begin with
            // this one.
            if (p.serial == serial) return std::move(p);
        }
        return std::nullopt;
    };
    ServiceRecords records;
    if (const auto pump = latest(PointKind::PumpTest)) records.lastPumpTest = pump->pumpTest;
    if (const auto flow = latest(PointKind::FlowTest)) records.lastFlowTest = flow->flowTest;
    engine_.UseServiceRecords(records);
}

}  // namespace rkx
