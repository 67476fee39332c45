// The points of the history window's list, newest first, read from the store a page at a
// time as the view scrolls, so that a workshop's years open as fast as a day. What each
// point changed against the point before it (of the same controller, holding a record) is
// worked out only for the rows the view asks for; that point is looked up in the store when
// the pages read so far do not hold it.
#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "history/history_store.h"

namespace rkx {

class HistoryListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Time, Controller, What, Changes, By, Shared, ColumnCount };
    // Points read from the store at once: more than a screenful, few enough to be quick.
    static constexpr int kPageSize = 200;

    explicit HistoryListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Lists what `query` finds in `store` (which must outlive the list), its first page now.
    void list(HistoryStore& store, PointQuery query, bool sharing);
    // Lists these points only, with nothing to look up.
    void setPoints(std::vector<RestorePoint> points, bool sharing);
    void setPresetNames(std::vector<std::string> names) { presetNames_ = std::move(names); }
    // Leaves out reads that found the controller as its previous record left it.
    void setHideUnchangedReads(bool hide);
    // Leaves out the points of runs against the device simulator.
    void setHideDemoRuns(bool hide);

    const RestorePoint& pointAt(int row) const { return loaded_[indexOf(row)]; }
    // The point before `row`'s of the same controller that holds a record the controller
    // confirmed (a failed write is skipped).
    const RestorePoint* previousRecordOf(int row) const;
    std::vector<FieldDifference> changesAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    static constexpr int kUnknown = -2;  // not among the points read so far
    static constexpr int kNone = -1;

    std::size_t indexOf(int row) const { return shown_[static_cast<std::size_t>(row)]; }
    // Forgets the points read, what was found and worked out for them, and where they came
    // from: no store, no query, nothing more to read.
    void clearRows();
    // Appends the next page's points; false when the store has no more.
    bool readPage();
    void append(std::vector<RestorePoint> points);
    // The previous record of the point read at `index`, from the store when needed.
    const RestorePoint* previousOf(std::size_t index) const;
    std::vector<FieldDifference> changesOf(std::size_t index) const;
    bool unchangedRead(std::size_t index) const;
    bool hidden(std::size_t index) const;
    void rebuildShown();
    QString changesText(std::size_t index) const;

    HistoryStore* store_ = nullptr;
    PointQuery query_;
    bool more_ = false;  // the store may hold points after those read
    std::vector<RestorePoint> loaded_;
    // Per point read: the index of its previous record among them, kNone, or kUnknown.
    mutable std::vector<int> previous_;
    // Previous records found in the store, one slot per point read (nullopt: none there).
    mutable std::vector<std::optional<std::optional<std::size_t>>> lookedUp_;
    mutable std::deque<RestorePoint> found_;
    mutable std::vector<std::optional<QString>> changes_;
    std::vector<std::size_t> shown_;  // the rows: indexes into loaded_
    std::vector<std::string> presetNames_;
    bool sharing_ = false;
    bool hideUnchanged_ = false;
    bool hideDemo_ = false;
};

}  // namespace rkx
