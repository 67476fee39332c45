#include "history_window/history_list_model.h"

#include <QBrush>
#include <QColor>
#include <unordered_map>

#include "history_store/sqlite_history_store.h"

namespace rkx {

void HistoryListModel::setPoints(std::vector<RestorePoint> points, bool sharing) {
    beginResetModel();
    points_ = std::move(points);
    sharing_ = sharing;
    previousRecord_.assign(points_.size(), -1);
    std::unordered_map<std::string, int> lastRecord;  // serial -> the older record seen
    for (int i = static_cast<int>(points_.size()) - 1; i >= 0; --i) {
        const RestorePoint& p = points_[static_cast<std::size_t>(i)];
        if (!p.holdsRecord()) continue;
        const auto it = lastRecord.find(p.serial);
        if (it != lastRecord.end()) previousRecord_[static_cast<std::size_t>(i)] = it->second;
        // A failed write is what was meant, not what the controller holds: the next point
        // is compared with the last record the controller confirmed.
        if (p.kind == PointKind::WriteFailed) continue;
        lastRecord[p.serial] = i;
    }
    changes_.assign(points_.size(), std::nullopt);
    endResetModel();
}

const RestorePoint* HistoryListModel::previousRecordOf(int row) const {
    const int previous = previousRecord_[static_cast<std::size_t>(row)];
    return previous < 0 ? nullptr : &points_[static_cast<std::size_t>(previous)];
}

std::vector<FieldDifference> HistoryListModel::changesAt(int row) const {
    const RestorePoint* before = previousRecordOf(row);
    if (!before) return {};
    return ChangesBetween(*before, pointAt(row), presetNames_);
}

QString HistoryListModel::changesText(int row) const {
    auto& cached = changes_[static_cast<std::size_t>(row)];
    if (cached) return *cached;
    const RestorePoint& p = pointAt(row);
    QString text;
    if (p.holdsRecord()) {
        if (!previousRecordOf(row)) {
            text = QStringLiteral("first record");
        } else {
            const auto changes = changesAt(row);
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

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(points_.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const RestorePoint& p = pointAt(index.row());
    if (role == Qt::ForegroundRole && p.kind == PointKind::WriteFailed) {
        return QBrush(QColor(0xC0, 0x30, 0x30));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case Time:
            return LocalTimeOf(p.utc);
        case Controller:
            return QString::fromStdString(p.serial + "  " + p.controllerVersion);
        case What:
            return QString::fromStdString(PointSummary(p));
        case Changes:
            return changesText(index.row());
        case By:
            return QString::fromStdString(p.user + " @ " + p.computer);
        case Shared:
            if (!sharing_) return QStringLiteral("local");
            return p.shared ? QStringLiteral("shared") : QStringLiteral("not yet shared");
        default:
            return {};
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Time",           "Controller", "What",
                                          "Changed fields", "By",         "Shared"};
    return QString::fromLatin1(kTitles[section]);
}

}  // namespace rkx
