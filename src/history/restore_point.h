// A restore point: one thing that happened to one controller, as the controller confirmed
// it. Reads and writes carry the whole settings record as the 105 words a mapping file
// holds, so any point can be written back out as a file or loaded into the editor.
// Passwords are never part of a point: a password change is recorded as such, nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/service_records.h"
#include "settings/controller_settings.h"
#include "settings/settings_diff.h"

namespace rkx {

enum class PointKind {
    Read,         // upload, compare, report
    Written,      // download, the options panel's send; the controller's end reply came
    WriteFailed,  // a download that ended before the end reply
    Locked,
    AccessLevelSent,
    PasswordChanged,
    PumpTest,
    FlowTest,
};

// Stable names for the store and rkx-cli's JSON; the window shows the captions.
std::string_view PointKindName(PointKind kind);
std::optional<PointKind> PointKindFromName(std::string_view name);
std::string_view PointKindCaption(PointKind kind);

struct RestorePoint {
    std::string id;   // a UUID, the same in every store the point reaches
    std::string utc;  // "YYYY-MM-DDTHH:MM:SS.mmmZ"
    std::string serial;
    std::string controllerVersion;
    std::string user;
    std::string computer;
    PointKind kind = PointKind::Read;
    // Read, Written, WriteFailed: the mapping file's 210 bytes, low byte of each word first.
    std::vector<std::uint8_t> record;
    std::optional<int> wordsWritten;  // WriteFailed: words the controller acknowledged
    std::optional<int> accessBits;    // AccessLevelSent
    std::optional<PumpTestRun> pumpTest;
    std::optional<FlowTestResult> flowTest;
    // Kept by the local store only: false while a shared server has yet to receive it.
    bool shared = false;
    // A run against the device simulator (--demo, or rkx-sim's serial): kept on this
    // computer, never sent to a shared server, and the window can hide it.
    bool demo = false;
    // A list read without the records (PointQuery::withRecords false) still says which
    // points hold one.
    bool recordLeftOut = false;

    bool holdsRecord() const { return !record.empty() || recordLeftOut; }
    bool operator==(const RestorePoint&) const = default;
};

// The settings and the displayed version a point's record holds; nothing when it holds no
// record or the record does not read as a mapping file.
struct PointSettings {
    ControllerSettings settings;
    std::string version;
};
std::optional<PointSettings> SettingsOf(const RestorePoint& point);

// What a point changed against the point before it of the same controller, by field
// caption. Both must hold a record; otherwise nothing.
std::vector<FieldDifference> ChangesBetween(const RestorePoint& before, const RestorePoint& after,
                                            const std::vector<std::string>& presetNames = {});

// One line saying what happened, for lists: "Written", "Flow test: 1.50 l in 60 s, 90.0 l/h".
std::string PointSummary(const RestorePoint& point);

// A random (version 4) UUID in its usual text form.
std::string NewPointId();

}  // namespace rkx
