/*
 * Serves the history command over a history store: RunHistoryCommand sends "export" with exactly a
 * point and a file to Export, and anything else to List. List reads the store's points, optionally
 * of one serial, pairs each with the change text ChangesOf derives from the points before it, and
 * prints one line per point or an indented JSON array. Export finds one point by its full id or by
 * a prefix that matches only one point, and writes that point's settings as a mapping file. Bad
 * arguments, and a point that is not found, ambiguous or holds no settings, give the Usage code; a
 * file that cannot be written gives FileError.
 */
#include "cli/history_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <unordered_map>

#include "cli/cli_session.h"
#include "history_store/sqlite_history_store.h"
#include "settings/mapping_file.h"

namespace rkx::cli {

namespace {

// A prefix shorter than this is refused before any lookup, so a short guess cannot pick a point by
// chance.
constexpr std::size_t kShortestIdPrefix = 8;

QJsonObject PointJson(const RestorePoint& p) {
    QJsonObject o;
    o[QStringLiteral("id")] = QString::fromStdString(p.id);
    o[QStringLiteral("utc")] = QString::fromStdString(p.utc);
    o[QStringLiteral("local_time")] = LocalTimeOf(p.utc);
    o[QStringLiteral("serial")] = QString::fromStdString(p.serial);
    o[QStringLiteral("controller_version")] = QString::fromStdString(p.controllerVersion);
    o[QStringLiteral("user")] = QString::fromStdString(p.user);
    o[QStringLiteral("computer")] = QString::fromStdString(p.computer);
    o[QStringLiteral("kind")] = QString::fromStdString(std::string(PointKindName(p.kind)));
    o[QStringLiteral("summary")] = QString::fromStdString(PointSummary(p));
    o[QStringLiteral("has_record")] = p.holdsRecord();
    o[QStringLiteral("shared")] = p.shared;
    o[QStringLiteral("demo")] = p.demo;
    // The key is left out entirely when wordsWritten holds no value, rather than being written as
    // zero.
    if (p.wordsWritten) o[QStringLiteral("words_acknowledged")] = *p.wordsWritten;
    return o;
}

// What each point changed against the controller's record before it, as the history
// window's column says it: "first record", "no change", "2: Pump max, Idle rpm"; empty for
// points without a record. `points` newest first.
std::vector<std::string> ChangesOf(const std::vector<RestorePoint>& points) {
    std::vector<std::string> texts(points.size());
    std::unordered_map<std::string, std::size_t> lastRecord;  // serial -> the older record
    // The points come newest first, so the loop walks the indices from the end, oldest to newest,
    // and lastRecord always holds the latest earlier record of the same serial. Example: records
    // [C, B, A] of one serial give A "first record", then B against A and C against B; if B were a
    // failed write, C would be compared with A.
    for (std::size_t i = points.size(); i-- > 0;) {
        const RestorePoint& p = points[i];
        if (!p.holdsRecord()) continue;
        const auto before = lastRecord.find(p.serial);
        if (before == lastRecord.end()) {
            texts[i] = "first record";
        } else {
            const auto changes = ChangesBetween(points[before->second], p);
            if (changes.empty()) {
                texts[i] = "no change";
            } else {
                // The count comes first, then the captions joined by commas, as in "2: Pump max,
                // Idle rpm".
                texts[i] = std::to_string(changes.size()) + ":";
                for (std::size_t c = 0; c < changes.size(); ++c) {
                    texts[i] += (c == 0 ? " " : ", ") + changes[c].caption;
                }
            }
        }
        // A failed write is what was meant, not what the controller holds.
        if (p.kind != PointKind::WriteFailed) lastRecord[p.serial] = i;
    }
    return texts;
}

// A --serial with no value after it falls through to the unknown-argument branch, so it returns
// Usage rather than being ignored.
int List(HistoryStore& store, const std::vector<std::string>& args, std::ostream& out,
         std::ostream& err) {
    PointQuery query;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--serial" && i + 1 < args.size()) {
            query.serial = args[++i];
        } else {
            err << "rkx-cli: history: unknown argument " << args[i] << '\n' << HistoryUsageText();
            return ExitCode::Usage;
        }
    }
    const auto points = store.points(query);
    // changes[i] belongs to points[i], because ChangesOf returns one entry per point, in the same
    // order.
    const auto changes = ChangesOf(points);
    if (json) {
        QJsonArray list;
        for (std::size_t i = 0; i < points.size(); ++i) {
            QJsonObject o = PointJson(points[i]);
            o[QStringLiteral("changes")] = QString::fromStdString(changes[i]);
            list.append(o);
        }
        out << QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
        return ExitCode::Success;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const RestorePoint& p = points[i];
        out << LocalTimeOf(p.utc).toStdString() << "  " << p.serial << "  " << p.controllerVersion
            << "  " << PointSummary(p) << (p.demo ? " (demo)" : "")
            << (changes[i].empty() ? "" : "  [" + changes[i] + "]") << "  " << p.user << '@'
            << p.computer << "  " << p.id << '\n';
    }
    // The note goes to the error stream, so the output stays a pure list, and the exit code is
    // still Success.
    if (points.empty())
        err << "no points" << (query.serial.empty() ? "" : " of " + query.serial) << '\n';
    return ExitCode::Success;
}

int Export(HistoryStore& store, const std::string& wanted, const std::string& file,
           std::ostream& out, std::ostream& err) {
    if (wanted.size() < kShortestIdPrefix) {
        err << "rkx-cli: history export: give the point's id, or at least its first "
            << kShortestIdPrefix << " characters\n";
        return ExitCode::Usage;
    }
    // The exact id is tried first; only when it is not found are all points scanned for the
    // prefix, and a second match stops with Usage.
    std::optional<RestorePoint> found = store.point(wanted);
    if (!found) {
        for (const RestorePoint& p : store.points({})) {
            // rfind from position 0 returns 0 only when the id starts with `wanted`.
            if (p.id.rfind(wanted, 0) != 0) continue;
            if (found) {
                err << "rkx-cli: history export: " << wanted << " names more than one point\n";
                return ExitCode::Usage;
            }
            found = p;
        }
    }
    if (!found) {
        err << "rkx-cli: history export: no point " << wanted << '\n';
        return ExitCode::Usage;
    }
    // A point without a record has no settings to save, so it ends with Usage before any file is
    // touched.
    const auto settings = SettingsOf(*found);
    if (!settings) {
        err << "rkx-cli: history export: the point " << found->id << " (" << PointSummary(*found)
            << ") holds no settings\n";
        return ExitCode::Usage;
    }
    const MappingFileSave saved = SaveMappingFile(file, settings->settings, settings->version);
    if (!saved) {
        err << "rkx-cli: " << saved.error << ": " << saved.detail << '\n';
        return ExitCode::FileError;
    }
    out << "exported " << found->id << " (" << found->serial << ", "
        << LocalTimeOf(found->utc).toStdString() << ") to " << file << '\n';
    if (found->kind == PointKind::WriteFailed) {
        // A missing count is printed as 0.
        out << "the download of this point stopped after " << found->wordsWritten.value_or(0)
            << " of 22 words: the file holds what the controller holds as far as known (the "
               "acknowledged words new, the rest as before)\n";
    }
    return ExitCode::Success;
}

}  // namespace

std::string HistoryUsageText() {
    return "usage: rkx-cli history [--serial N] [--json] [--history URL]\n"
           "       rkx-cli history export POINT FILE.Rkx\n";
}

int RunHistoryCommand(HistoryStore& store, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err) {
    // Only "export" followed by exactly a point and a file is accepted; any other first argument
    // is treated as options for the list.
    if (!args.empty() && args[0] == "export") {
        if (args.size() != 3) {
            err << "rkx-cli: history export needs a point and a file\n" << HistoryUsageText();
            return ExitCode::Usage;
        }
        return Export(store, args[1], args[2], out, err);
    }
    return List(store, args, out, err);
}

}  // namespace rkx::cli
