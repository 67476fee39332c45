/*
 * Presents a store's restore points to a Qt view, newest first, reading them a page at a time as
 * the view scrolls. Each point that holds a record is linked to the previous confirmed record of
 * the same controller: append links it while the older record is among the points loaded, and
 * previousOf otherwise searches the store on demand. The "Changed fields" column and the hiding of
 * unchanged reads both come from that link. loaded_ holds every point read, previous_, lookedUp_
 * and changes_ run parallel to it, and shown_ lists the loaded_ indexes of the visible rows,
 * rebuilt under a model reset whenever a filter changes.
 */
#include "history_window/history_list_model.h"

#include <QBrush>
#include <QColor>
#include <unordered_map>
#include <unordered_set>

#include "history_store/sqlite_history_store.h"

namespace rkx {

namespace {

// The points a lookup of a previous record reads at once.
constexpr int kLookupPage = 20;

// Whether `p` is what a later point of its controller is compared with.
bool ConfirmedRecord(const RestorePoint& p) {
    // A failed write is what was meant, not what the controller holds.
    return p.holdsRecord() && p.kind != PointKind::WriteFailed;
}

}  // namespace

// With store_ null, a model filled by setPoints never pages and never searches the store for older
// records.
void HistoryListModel::clearRows() {
    store_ = nullptr;
    query_ = {};
    more_ = false;
    loaded_.clear();
    previous_.clear();
    lookedUp_.clear();
    found_.clear();
    changes_.clear();
}

// Records are always read, because the changes column compares them, and the page size is fixed
// whatever the caller asked. more_ is set so that the first readPage runs.
void HistoryListModel::list(HistoryStore& store, PointQuery query, bool sharing) {
    beginResetModel();
    clearRows();
    store_ = &store;
    query_ = std::move(query);
    query_.withRecords = true;
    query_.limit = kPageSize;
    more_ = true;
    sharing_ = sharing;
    readPage();
    rebuildShown();
    endResetModel();
}

void HistoryListModel::setPoints(std::vector<RestorePoint> points, bool sharing) {
    beginResetModel();
    clearRows();
    sharing_ = sharing;
    append(std::move(points));
    rebuildShown();
    endResetModel();
}

// Returns whether any new point was appended; false also ends paging.
bool HistoryListModel::readPage() {
    if (!store_ || !more_) return false;
    PointQuery page = query_;
    // The next page starts at the last point's time, which it includes: points of the same
    // millisecond are told apart by their ids.
    std::unordered_set<std::string> seen;
    if (!loaded_.empty()) {
        const std::string& last = loaded_.back().utc;
        // Adding a character that sorts above those of a timestamp makes the bound reach past the
        // last time itself, so points sharing that time are read again; the ids collected below
        // drop those already loaded.
        page.toUtc = last + '\x7f';
        for (auto it = loaded_.rbegin(); it != loaded_.rend() && it->utc == last; ++it)
            seen.insert(it->id);
    }
    std::vector<RestorePoint> points = store_->points(page);
    // more_ is judged on the full page, before the repeats are removed.
    more_ = static_cast<int>(points.size()) == kPageSize;
    std::erase_if(points, [&](const RestorePoint& p) { return seen.count(p.id) > 0; });
    if (points.empty()) {
        more_ = false;  // also when more than a page share one millisecond
        return false;
    }
    append(std::move(points));
    return true;
}

// previous_ holds a loaded_ index, kUnknown (not found yet) or kNone (there is none).
void HistoryListModel::append(std::vector<RestorePoint> points) {
    // Each point read so far that holds a record waits for the next confirmed record of its
    // controller, which is older and comes later in the list.
    std::unordered_map<std::string, std::vector<std::size_t>> waiting;
    for (std::size_t i = 0; i < loaded_.size(); ++i) {
        // The waiting lists are rebuilt from every point still unresolved, so records on a new
        // page can settle points from earlier pages.
        if (previous_[i] == kUnknown) waiting[loaded_[i].serial].push_back(i);
    }
    for (RestorePoint& p : points) {
        const std::size_t index = loaded_.size();
        if (ConfirmedRecord(p)) {
            auto it = waiting.find(p.serial);
            if (it != waiting.end()) {
                for (std::size_t newer : it->second) previous_[newer] = static_cast<int>(index);
                it->second.clear();
            }
        }
        // A failed write holds a record and so waits for its own previous one, but it never
        // settles another point's wait.
        previous_.push_back(p.holdsRecord() ? kUnknown : kNone);
        if (p.holdsRecord()) waiting[p.serial].push_back(index);
        loaded_.push_back(std::move(p));
    }
    // With every point of the controllers read, a point still waiting is their first.
    if (!more_ && query_.fromUtc.empty() && !query_.kind) {
        for (int& previous : previous_) {
            if (previous == kUnknown) previous = kNone;
        }
    }
    lookedUp_.resize(loaded_.size());
    changes_.resize(loaded_.size());
}

// A search's result, found or not, is cached in lookedUp_, and found records are kept in found_ so
// that their address can be returned.
const RestorePoint* HistoryListModel::previousOf(std::size_t index) const {
    const int previous = previous_[index];
    if (previous >= 0) return &loaded_[static_cast<std::size_t>(previous)];
    if (previous == kNone || !store_) return nullptr;
    auto& slot = lookedUp_[index];
    if (!slot) {
        slot.emplace();
        const RestorePoint& p = loaded_[index];
        PointQuery query;
        query.serial = p.serial;
        query.toUtc = p.utc;
        query.limit = kLookupPage;
        for (;;) {
            const std::vector<RestorePoint> older = store_->points(query);
            for (const RestorePoint& o : older) {
                if (o.serial == p.serial && ConfirmedRecord(o)) {
                    found_.push_back(o);
                    *slot = found_.size() - 1;
                    break;
                }
            }
            // The search stops at a match or at a page shorter than kLookupPage, which means the
            // store has nothing older; otherwise it continues from the oldest time of this page.
            if (*slot || static_cast<int>(older.size()) < kLookupPage) break;
            query.toUtc = older.back().utc;
        }
    }
    return *slot ? &found_[**slot] : nullptr;
}

const RestorePoint* HistoryListModel::previousRecordOf(int row) const {
    return previousOf(indexOf(row));
}

// Without a previous record there is nothing to compare, so the list is empty.
std::vector<FieldDifference> HistoryListModel::changesOf(std::size_t index) const {
    const RestorePoint* before = previousOf(index);
    if (!before) return {};
    return ChangesBetween(*before, loaded_[index], presetNames_);
}

std::vector<FieldDifference> HistoryListModel::changesAt(int row) const {
    return changesOf(indexOf(row));
}

// Equal records settle it without comparing fields; a point with no previous record is never an
// unchanged read.
bool HistoryListModel::unchangedRead(std::size_t index) const {
    const RestorePoint& p = loaded_[index];
    if (p.kind != PointKind::Read || !p.holdsRecord()) return false;
    const RestorePoint* before = previousOf(index);
    return before && (before->record == p.record || changesOf(index).empty());
}

bool HistoryListModel::hidden(std::size_t index) const {
    return (hideDemo_ && loaded_[index].demo) || (hideUnchanged_ && unchangedRead(index));
}

// Rows may appear or vanish anywhere, so the whole model is reset rather than rows inserted.
void HistoryListModel::setHideUnchangedReads(bool hide) {
    if (hide == hideUnchanged_) return;
    beginResetModel();
    hideUnchanged_ = hide;
    rebuildShown();
    endResetModel();
}

void HistoryListModel::setHideDemoRuns(bool hide) {
    if (hide == hideDemo_) return;
    beginResetModel();
    hideDemo_ = hide;
    rebuildShown();
    endResetModel();
}

void HistoryListModel::rebuildShown() {
    shown_.clear();
    for (std::size_t i = 0; i < loaded_.size(); ++i) {
        if (!hidden(i)) shown_.push_back(i);
    }
}

// The text is cached per point. A point without a record gets an empty text; two differences give
// "2: " followed by their two captions joined with commas.
QString HistoryListModel::changesText(std::size_t index) const {
    auto& cached = changes_[index];
    if (cached) return *cached;
    const RestorePoint& p = loaded_[index];
    QString text;
    if (p.holdsRecord()) {
        if (!previousOf(index)) {
            text = QStringLiteral("first record");
        } else {
            const auto changes = changesOf(index);
            if (changes.empty()) {
                text = QStringLiteral("no change");
            } else {
                QStringList captions;
                for (const FieldDifference& d : changes)
                    captions << QString::fromStdString(d.caption);
                text = QStringLiteral("%1: %2")
                           .arg(changes.size())
                           .arg(captions.join(QStringLiteral(", ")));
            }
        }
    }
    cached = text;
    return text;
}

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && more_;
}

// Older points come later, so visible new rows are only ever appended after the last row; a page
// whose points are all hidden adds no row.
void HistoryListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    const std::size_t first = loaded_.size();
    if (!readPage()) return;
    std::vector<std::size_t> added;
    for (std::size_t i = first; i < loaded_.size(); ++i) {
        if (!hidden(i)) added.push_back(i);
    }
    if (added.empty()) return;
    const int row = static_cast<int>(shown_.size());
    beginInsertRows({}, row, row + static_cast<int>(added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The row is mapped through shown_ to its loaded point. A failed write is drawn in red in every
// column, and the tooltip carries the same text as the cell.
QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const std::size_t at = indexOf(index.row());
    const RestorePoint& p = loaded_[at];
    if (role == Qt::ForegroundRole && p.kind == PointKind::WriteFailed) {
        return QBrush(QColor(0xC0, 0x30, 0x30));
    }
    // The tooltip shows a cell's whole text where the column is too narrow for it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case Time:
            return LocalTimeOf(p.utc);
        case Controller:
            return QString::fromStdString(p.serial + "  " + p.controllerVersion);
        case What:
            return QString::fromStdString(PointSummary(p));
        case Changes:
            return changesText(at);
        case By:
            return QString::fromStdString(p.user + " @ " + p.computer);
        case Shared:
            // Without sharing every point is local, whatever its shared mark says.
            if (!sharing_) return QStringLiteral("local");
            return p.shared ? QStringLiteral("shared") : QStringLiteral("not yet shared");
        default:
            return {};
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the column order, and section indexes them directly.
    static const char* const kTitles[] = {"Time",           "Controller", "What",
                                          "Changed fields", "By",         "Shared"};
    return QString::fromLatin1(kTitles[section]);
}

}  // namespace rkx
