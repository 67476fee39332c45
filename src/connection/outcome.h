// How the engine's milestones and commands end, for the programs and records that wait for
// them.
#pragma once

#include <optional>
#include <string>

#include "connection/messages.h"

namespace rkx {

// Milestones that programs driving the engine without a window wait for, and that the
// history records. Upload, download, lock and compare each end in their event once,
// whatever the outcome; WentOffline tells of any lost link. The others are the history's:
// `DownloadFailed` comes when a download stopped after its writes began, before the
// controller's end reply, with `transfer().wordsAcknowledged()` telling how far it got.
enum class EngineEvent {
    UploadDone,
    DownloadDone,
    Locked,
    CompareDone,
    WentOffline,
    DownloadFailed,
    AccessLevelSent,
    PasswordChanged,
    PumpTestDone,  // `records().lastPumpTest` holds the run
    FlowTestDone,  // `records().lastFlowTest` holds the result
};

// How a command ended: done, refused (a version, a file or the operator's answer stopped
// it) or failed (the port or the link); `reason` says which, `detail` the system's words.
struct Outcome {
    enum class Kind { Done, Refused, Failed };
    Kind kind = Kind::Done;
    std::optional<MessageId> reason;
    std::string detail;

    static Outcome Done() { return {}; }
    static Outcome Refused(MessageId why) { return {Kind::Refused, why, {}}; }
    static Outcome Failed(MessageId why, std::string detail = {}) {
        return {Kind::Failed, why, std::move(detail)};
    }
    bool done() const { return kind == Kind::Done; }
};

}  // namespace rkx
