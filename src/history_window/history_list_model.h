// The points of the history window's list, newest first. What each point changed against
// the point before it (of the same controller, holding a record) is worked out only for the
// rows the view asks for, so ten thousand points open at once.
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <vector>

#include "history/restore_point.h"

namespace rkx {

class HistoryListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Time, Controller, What, Changes, By, Shared, ColumnCount };

    explicit HistoryListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setPoints(std::vector<RestorePoint> points, bool sharing);
    void setPresetNames(std::vector<std::string> names) { presetNames_ = std::move(names); }
    const RestorePoint& pointAt(int row) const { return points_[static_cast<std::size_t>(row)]; }
    // The point before `row`'s of the same controller that holds a record the controller
    // confirmed (a failed write is skipped).
    const RestorePoint* previousRecordOf(int row) const;
    std::vector<FieldDifference> changesAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString changesText(int row) const;

    std::vector<RestorePoint> points_;
    std::vector<int> previousRecord_;  // index of the previous record point, or -1
    mutable std::vector<std::optional<QString>> changes_;
    std::vector<std::string> presetNames_;
    bool sharing_ = false;
};

}  // namespace rkx
