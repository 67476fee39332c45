/*
 * Fills a table widget from a PresetTable and puts the table's row 0 and column 0 into the grid's
 * headers. Each user edit is reported through cellEdited in the table's own numbering. The
 * filling_ flag keeps the cells that setTable writes from being reported as edits.
 */
#include "windows/preset_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "settings/preset_table.h"

namespace rkx {

PresetWindow::PresetWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QString::fromLatin1(preset::kWindowCaption.data(),
                                       static_cast<qsizetype>(preset::kWindowCaption.size())));
    resize(kWidth, kHeight);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("AdvStringGrid_XLS_data"));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);

    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // True only while setTable writes the grid, so nothing it writes is reported as an edit.
        if (filling_) return;
        const QTableWidgetItem* item = grid_->item(row, column);
        // Grid cell (0, 0) is reported as column 1, row 1, and a cell with no item reports an
        // empty text.
        emit cellEdited(column + 1, row + 1, item ? item->text().toStdString() : std::string());
    });
}

void PresetWindow::setTable(const PresetTable& table) {
    filling_ = true;
    // A table of 5 rows and 4 columns gives a grid of 4 rows and 3 columns; an empty table gives
    // an empty grid rather than a negative count.
    const int rows = std::max(table.RowCount() - 1, 0);
    const int columns = std::max(table.ColumnCount() - 1, 0);
    grid_->clear();
    grid_->setRowCount(rows);
    grid_->setColumnCount(columns);
    QStringList headings;
    for (int c = 1; c <= columns; ++c) headings << QString::fromStdString(table.Cell(c, 0));
    grid_->setHorizontalHeaderLabels(headings);
    QStringList rowHeadings;
    for (int r = 1; r <= rows; ++r) rowHeadings << QString::fromStdString(table.Cell(0, r));
    grid_->setVerticalHeaderLabels(rowHeadings);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            grid_->setItem(r - 1, c - 1,
                           new QTableWidgetItem(QString::fromStdString(table.Cell(c, r))));
        }
    }
    // The heading column is the table's column 0.
    grid_->verticalHeader()->setFixedWidth(preset::ColumnWidth(0));
    for (int c = 1; c <= columns; ++c) {
        const int width = preset::ColumnWidth(c);
        // Columns whose width is not positive keep the grid's default width.
        if (width > 0) grid_->setColumnWidth(c - 1, width);
    }
    filling_ = false;
}

}  // namespace rkx
