/*
 * Shows the differences between the editor's settings and the controller's in a read-only table. A
 * header line names both versions and a summary counts the differing settings. refresh rebuilds
 * every row from screen.compare whenever the panel is visible. With no differences, a "No
 * differences" label takes the table's place and the two transfer buttons are disabled. The
 * buttons only pass the operator's choice on to engine_.transfers().
 */
#include "main_window/compare_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "look/button_pictures.h"

namespace rkx {

namespace {

// Column positions of the table. ColumnCount serves as both the number of columns and the size of
// the widths array.
enum Column { Group, Setting, Unit, Editor, Controller, ColumnCount };

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    // With only ItemIsEnabled, cells cannot be selected or edited. The tooltip shows text that a
    // narrow column cuts off.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setToolTip(text);
    return item;
}

QString TableStyle() {
    return QStringLiteral(R"(
QTableWidget {
    color: #f0f0f0; background-color: #2f2f2f; alternate-background-color: #363636;
    gridline-color: #4a4a4a; border: 1px solid #8a8a8a;
}
QHeaderView::section {
    color: #f0f0f0; background-color: #5a5a5a; border: none;
    border-right: 1px solid #3c3c3c; padding: 3px 6px; font-weight: bold;
}
)");
}

}  // namespace

ComparePanel::ComparePanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Compare with controller"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_compare"));
    setFixedSize(kWidth, kHeight);

    controller_ = new QLabel(this);
    controller_->setObjectName(QStringLiteral("compareController"));
    controller_->setGeometry(16, 28, kWidth - 32, 20);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("compareSummary"));
    summary_->setGeometry(16, 50, kWidth - 32, 20);

    table_ = new QTableWidget(0, Column::ColumnCount, this);
    table_->setObjectName(QStringLiteral("compareTable"));
    table_->setGeometry(16, 76, kWidth - 32, 290);
    table_->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Setting"),
                                       QStringLiteral("Unit"), QStringLiteral("Editor"),
                                       QStringLiteral("Controller")});
    table_->setStyleSheet(TableStyle());
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->horizontalHeader()->setHighlightSections(false);
    // Units run as long as "% (stall protection)"; the values are short.
    const int widths[Column::ColumnCount] = {104, 184, 156, 92, 92};
    // The fixed widths add up to 628 of the table's 652 pixels, and the last column is stretched
    // over whatever is left inside the frame.
    for (int c = 0; c < Column::ColumnCount; ++c) table_->setColumnWidth(c, widths[c]);
    table_->horizontalHeader()->setStretchLastSection(true);

    none_ = new QLabel(QStringLiteral("No differences"), this);
    none_->setObjectName(QStringLiteral("compareNoDifferences"));
    // The label takes the table's exact place, so one or the other shows in the same spot.
    none_->setGeometry(table_->geometry());
    none_->setAlignment(Qt::AlignCenter);
    none_->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: bold; color: #5fd35f;"
                       "border: 1px solid #8a8a8a; background-color: #2f2f2f;"));

    // Buttons sit at y 380, below the table, which ends at 76 + 290 = 366.
    constexpr int kRow = kHeight - 46;
    download_ = new QPushButton(QStringLiteral("Down-load"), this);
    download_->setObjectName(QStringLiteral("compareDownload"));
    download_->setIcon(QIcon(DrawButtonPicture(ButtonPicture::DownArrow, 48)));
    download_->setIconSize(QSize(20, 20));
    download_->setToolTip(QStringLiteral("Write the editor's settings into the controller"));
    download_->setGeometry(16, kRow, 150, 32);
    take_ = new QPushButton(QStringLiteral("Take controller values"), this);
    take_->setObjectName(QStringLiteral("compareTake"));
    take_->setIcon(QIcon(DrawButtonPicture(ButtonPicture::UpArrow, 48)));
    take_->setIconSize(QSize(20, 20));
    take_->setToolTip(QStringLiteral("Put the controller's settings into the editor"));
    take_->setGeometry(178, kRow, 210, 32);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("compareClose"));
    close_->setGeometry(kWidth - 16 - 110, kRow, 110, 32);

    connect(download_, &QPushButton::clicked, this,
            [this] { engine_.transfers().DownloadFromComparison(); });
    connect(take_, &QPushButton::clicked, this,
            [this] { engine_.transfers().TakeControllerValues(); });
    connect(close_, &QPushButton::clicked, this, [this] { engine_.transfers().CloseComparison(); });
}

void ComparePanel::refresh(const ScreenModel& screen) {
    const CompareModel& model = screen.compare;
    setVisible(model.visible);
    // A hidden panel is not refilled, so its labels and rows stay as last shown until it is
    // visible again.
    if (!model.visible) return;

    controller_->setText(QStringLiteral("Controller: version %1, serial number %2    "
                                        "Editor: version %3")
                             .arg(Text(model.controllerVersion), Text(model.controllerSerial),
                                  Text(screen.versionInfo)));
    const auto count = static_cast<int>(model.differences.size());
    // For example, 0 gives the "holds the editor's settings" line, 1 gives the singular, and 5
    // gives "5 settings differ."
    summary_->setText(count == 0   ? QStringLiteral("The controller holds the editor's settings.")
                      : count == 1 ? QStringLiteral("1 setting differs.")
                                   : QStringLiteral("%1 settings differ.").arg(count));

    // setRowCount drops surplus rows and adds missing ones. setItem below replaces each cell in
    // the rows that remain, and the table owns the new items.
    table_->setRowCount(count);
    std::string lastGroup;
    for (int row = 0; row < count; ++row) {
        const FieldDifference& d = model.differences[static_cast<std::size_t>(row)];
        // The group is named once, at its first row, so that the groups stand apart.
        table_->setItem(row, Column::Group, Cell(d.group == lastGroup ? QString() : Text(d.group)));
        lastGroup = d.group;
        table_->setItem(row, Column::Setting, Cell(Text(d.caption)));
        table_->setItem(row, Column::Unit, Cell(Text(d.unit)));
        table_->setItem(row, Column::Editor, Cell(Text(d.left), Qt::AlignRight));
        auto* controller = Cell(Text(d.right), Qt::AlignRight);
        // The controller's values are tinted so they stand out from the editor's column.
        controller->setForeground(QColor(0xFF, 0xD5, 0x4F));
        table_->setItem(row, Column::Controller, controller);
    }
    table_->setVisible(count > 0);
    none_->setVisible(count == 0);
    // With nothing different there is nothing to write or to take.
    download_->setEnabled(count > 0);
    take_->setEnabled(count > 0);
}

}  // namespace rkx
