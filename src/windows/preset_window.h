// The CAN preset table as a grid: the file's first row and first column are the fixed
// headings, every other cell can be edited. Edits go back to the table the presets are
// applied from; the file itself is never rewritten.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QTableWidget;

namespace rkx {

class PresetTable;

class PresetWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 963;
    static constexpr int kHeight = 475;

    explicit PresetWindow(QWidget* parent = nullptr);

    // Shows `table`; cell (c, r) of the table is grid cell (r - 1, c - 1) below the headings.
    void setTable(const PresetTable& table);

    QTableWidget& grid() { return *grid_; }

  signals:
    // An edited cell, in the table's own column and row numbers.
    void cellEdited(int column, int row, const std::string& text);

  private:
    QTableWidget* grid_;
    bool filling_ = false;
};

}  // namespace rkx
