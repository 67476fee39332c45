/*
 * Builds the history window around a HistoryListModel and keeps the detail pane in step with the
 * list's selection. search turns the serial and date fields into a PointQuery and hands it to the
 * model, and afterListing then selects the first row, refreshes the detail and refits the columns.
 * Every selection change runs showDetail. It shows one point against its previous record, or two
 * points side by side, and it enables Open and Save only when one point that holds a record is
 * selected. The callbacks set from outside are optional, and each use checks them before calling.
 */
#include "history_window/history_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "history_store/sqlite_history_store.h"
#include "history_window/history_list_model.h"
#include "settings/mapping_file.h"

namespace rkx {

namespace {

// The local time, two spaces, then the kind's caption and the serial, used in both the one-point
// and the side-by-side captions.
QString Caption(const RestorePoint& p) {
    return LocalTimeOf(p.utc) + QStringLiteral("  ") +
           QString::fromStdString(std::string(PointKindCaption(p.kind)) + ", " + p.serial);
}

}  // namespace

// Pen widths and the circle scale with `size`, so any size keeps the same look; for 28 pixels the
// rim pen is 2 wide and the circle spans 21.28 from an inset of 3.36.
QPixmap HistoryPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), s / 14));
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
    p.setPen(QPen(QColor(0x1E, 0x63, 0xB0), s / 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.26));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.58));
    return picture;
}

// The model gets this window as its parent, so Qt deletes it with the window; the widgets below
// are parented the same way.
HistoryWindow::HistoryWindow(HistoryStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), model_(new HistoryListModel(this)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(QStringLiteral("History"));
    resize(980, 640);

    serial_ = new QLineEdit(this);
    serial_->setObjectName(QStringLiteral("historySerial"));
    serial_->setPlaceholderText(QStringLiteral("any controller"));
    serial_->setMaximumWidth(140);
    byDate_ = new QCheckBox(QStringLiteral("From"), this);
    // The date range starts as the last month up to today, but it is ignored until the From box is
    // checked.
    from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* date : {from_, to_}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Disabled to match the unchecked From box; the two toggled connections below keep them in
        // step afterwards.
        date->setEnabled(false);
    }
    hideUnchanged_ = new QCheckBox(QStringLiteral("Hide reads that changed nothing"), this);
    hideUnchanged_->setObjectName(QStringLiteral("historyHideUnchanged"));
    hideDemo_ = new QCheckBox(QStringLiteral("Hide demo runs"), this);
    hideDemo_->setObjectName(QStringLiteral("historyHideDemo"));
    connect(byDate_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(byDate_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), this);
    auto* connectedButton = new QPushButton(QStringLiteral("Connected controller"), this);
    connect(searchButton, &QPushButton::clicked, this, &HistoryWindow::search);
    connect(serial_, &QLineEdit::returnPressed, this, &HistoryWindow::search);
    connect(connectedButton, &QPushButton::clicked, this, &HistoryWindow::showConnectedController);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Serial"), this));
    searchRow->addWidget(serial_);
    searchRow->addWidget(byDate_);
    searchRow->addWidget(from_);
    searchRow->addWidget(new QLabel(QStringLiteral("to"), this));
    searchRow->addWidget(to_);
    searchRow->addWidget(searchButton);
    searchRow->addWidget(hideUnchanged_);
    searchRow->addWidget(hideDemo_);
    searchRow->addStretch();
    searchRow->addWidget(connectedButton);

    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->verticalHeader()->hide();
    list_->setWordWrap(false);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection made earlier would be lost.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::showDetail);
    // A filter changes which rows exist, so the first row is selected again and the detail and
    // widths are redone as after a search.
    connect(hideUnchanged_, &QCheckBox::toggled, this, [this](bool hide) {
        model_->setHideUnchangedReads(hide);
        afterListing();
    });
    connect(hideDemo_, &QCheckBox::toggled, this, [this](bool hide) {
        model_->setHideDemoRuns(hide);
        afterListing();
    });

    detailCaption_ =
        new QLabel(QStringLiteral("Select a point, or two to set them side by side."), this);
    detailCaption_->setObjectName(QStringLiteral("historyDetailCaption"));
    detailCaption_->setWordWrap(true);
    differences_ = new QTableWidget(0, 5, this);
    differences_->setObjectName(QStringLiteral("historyDifferences"));
    differences_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences_->verticalHeader()->hide();
    differences_->setWordWrap(false);
    differences_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    detailCaption_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    openButton_ = new QPushButton(QStringLiteral("Open in editor"), this);
    openButton_->setObjectName(QStringLiteral("historyOpenInEditor"));
    saveButton_ = new QPushButton(QStringLiteral("Save as mapping file"), this);
    saveButton_->setObjectName(QStringLiteral("historySaveAs"));
    connect(openButton_, &QPushButton::clicked, this, &HistoryWindow::openSelectedInEditor);
    connect(saveButton_, &QPushButton::clicked, this, &HistoryWindow::saveSelected);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("historyNote"));
    note_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note_, 1);
    buttons->addWidget(openButton_);
    buttons->addWidget(saveButton_);

    auto* detail = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detailCaption_);
    detailLayout->addWidget(differences_, 1);
    // The list keeps a few rows' height; what the window has beyond that goes to the table
    // of the chosen point's differences.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(list_);
    split->addWidget(detail);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({320, 240});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    // The viewports, not the views, are watched, because their widths are the room FitColumns
    // shares out.
    list_->viewport()->installEventFilter(this);
    differences_->viewport()->installEventFilter(this);
    // Sets the buttons and caption for the empty list before any search has run.
    showDetail();
}

// Without the callback the serial is empty, which the query takes as any controller; the date
// filter is cleared so the whole history is listed.
void HistoryWindow::showConnectedController() {
    serial_->setText(connectedSerial ? QString::fromStdString(connectedSerial()) : QString());
    byDate_->setChecked(false);
    search();
}

// Blanks around the typed serial are trimmed, so " 1234 " searches "1234".
void HistoryWindow::search() {
    PointQuery query;
    query.serial = serial_->text().trimmed().toStdString();
    if (byDate_->isChecked()) {
        // The dates are the operator's local days; the store keeps UTC.
        query.fromUtc =
            QDateTime(from_->date(), QTime(0, 0)).toUTC().toString(Qt::ISODateWithMs).toStdString();
        // The upper bound is midnight starting the day after the To date, so the whole To day is
        // included; From 3rd to 5th covers three full local days.
        query.toUtc = QDateTime(to_->date().addDays(1), QTime(0, 0))
                          .toUTC()
                          .toString(Qt::ISODateWithMs)
                          .toStdString();
    }
    // Preset names are fetched again on each search, so the list's texts use the names current at
    // that moment.
    if (presetNames) model_->setPresetNames(presetNames());
    model_->list(store_, query, sharing);
    // Kept for showDetail's empty-list caption, which names the serial that found nothing.
    listedSerial_ = QString::fromStdString(query.serial);
    afterListing();
}

// Selecting row 0 emits selectionChanged, which already runs showDetail; the direct call covers an
// empty list, where nothing is selected and no signal comes.
void HistoryWindow::afterListing() {
    if (model_->rowCount() > 0) selectRows({0});
    showDetail();
    fitColumns();
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    // The tables' widths change after the window's, as its layout hands the room out.
    if (event->type() == QEvent::Resize &&
        (watched == list_->viewport() || watched == differences_->viewport())) {
        fitColumns();
    }
    // Returning the base result lets the resize still reach the viewport.
    return QWidget::eventFilter(watched, event);
}

namespace {

// Columns as wide as their titles and the texts shown, and `flexible` taking what the view
// has left (down to its title's width; an elided text shows whole as a tooltip).
void FitColumns(QTableView& view, int flexible) {
    // Example: a viewport of 900 with the fixed columns using 700 gives the flexible column 200;
    // if they use 950, the room is negative and the column falls back to its title width.
    QHeaderView& header = *view.horizontalHeader();
    // Without a model there are no columns, so nothing is sized and the range check below returns.
    const int columns = view.model() ? view.model()->columnCount() : 0;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == flexible) continue;
        // QTableView keeps its override protected; the base's is public.
        const int contents = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c);
        const int width = std::max(header.sectionSizeHint(c), contents);
        view.setColumnWidth(c, width);
        used += width;
    }
    // A flexible index outside the columns still lets every column get its fitted width; only the
    // stretching is skipped.
    if (flexible < 0 || flexible >= columns) return;
    const int title = header.sectionSizeHint(flexible);
    const int room = view.viewport()->width() - used;
    view.setColumnWidth(flexible, std::max({title, room, 0}));
}

}  // namespace

void HistoryWindow::fitColumns() {
    // The Changes column of the list and the Field column of the differences table take the spare
    // room.
    FitColumns(*list_, HistoryListModel::Changes);
    FitColumns(*differences_, 1);
}

void HistoryWindow::setSharingNote(const QString& note) {
    note_->setText(note);
}

// Each row is selected from its first to its last column so whole rows match the view's row
// selection; ClearAndSelect replaces any earlier selection.
void HistoryWindow::selectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int row : rows) {
        selection.select(model_->index(row, 0),
                         model_->index(row, HistoryListModel::ColumnCount - 1));
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> HistoryWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted ascending, and since the list is newest first, rows[0] is always the newest selected
    // point.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Headers are set on every call because the value columns are titled with the compared times;
// setRowCount drops the old rows before the new items are placed.
void HistoryWindow::fillDifferences(const std::vector<FieldDifference>& rows,
                                    const QString& leftTitle, const QString& rightTitle) {
    differences_->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Field"),
                                             leftTitle, rightTitle, QStringLiteral("Unit")});
    differences_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const FieldDifference& d = rows[static_cast<std::size_t>(r)];
        int column = 0;
        for (const std::string* text : {&d.group, &d.caption, &d.left, &d.right, &d.unit}) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*text));
            // The full text goes into a tooltip, because FitColumns may elide the flexible column.
            item->setToolTip(item->text());
            differences_->setItem(r, column++, item);
        }
    }
    FitColumns(*differences_, 1);
}

// The cases are tried in order: two selected, an empty list, a selection other than one, then the
// single point.
void HistoryWindow::showDetail() {
    const std::vector<int> rows = selectedRows();
    const bool one = rows.size() == 1;
    const bool withRecord = one && model_->pointAt(rows[0]).holdsRecord();
    openButton_->setEnabled(withRecord);
    saveButton_->setEnabled(withRecord);
    // With rows sorted ascending over a newest-first list, rows[1] is the older point and rows[0]
    // the newer.
    if (rows.size() == 2) {
        // Older on the left, as the comparison shows the file before the controller.
        const RestorePoint& older = model_->pointAt(rows[1]);
        const RestorePoint& newer = model_->pointAt(rows[0]);
        if (!older.holdsRecord() || !newer.holdsRecord()) {
            detailCaption_->setText(
                QStringLiteral("Only points that hold a record can be set side by side."));
            fillDifferences({}, QString(), QString());
            return;
        }
        // Without the presetNames callback, the comparison is made with an empty name list.
        const auto differences =
            ChangesBetween(older, newer, presetNames ? presetNames() : std::vector<std::string>{});
        detailCaption_->setText(
            QStringLiteral("Side by side: %1  |  %2 — %3")
                .arg(Caption(older), Caption(newer))
                .arg(differences.empty()
                         ? QStringLiteral("the same settings")
                         : QStringLiteral("%1 field(s) differ").arg(differences.size())));
        fillDifferences(differences, LocalTimeOf(older.utc), LocalTimeOf(newer.utc));
        return;
    }
    // This is checked before the selection count, so an empty list shows the no-points caption
    // rather than a prompt to select.
    if (model_->rowCount() == 0) {
        // As rkx-cli history says it.
        detailCaption_->setText(listedSerial_.isEmpty()
                                    ? QStringLiteral("No points.")
                                    : QStringLiteral("No points of %1.").arg(listedSerial_));
        fillDifferences({}, QStringLiteral("Before"), QStringLiteral("After"));
        return;
    }
    // Reached with no selection or with three or more points.
    if (!one) {
        detailCaption_->setText(
            rows.empty() ? QStringLiteral("Select a point, or two to set them side by side.")
                         : QStringLiteral("Select one point, or two to set them side by side."));
        fillDifferences({}, QStringLiteral("Before"), QStringLiteral("After"));
        return;
    }
    const RestorePoint& point = model_->pointAt(rows[0]);
    // Null when the controller has no earlier confirmed record.
    const RestorePoint* before = model_->previousRecordOf(rows[0]);
    QString caption = Caption(point) + QStringLiteral(" by ") +
                      QString::fromStdString(point.user + " @ " + point.computer) +
                      QStringLiteral(": ") + QString::fromStdString(PointSummary(point));
    // A point without a record gets only its caption and summary, with an empty table.
    if (!point.holdsRecord()) {
        fillDifferences({}, QStringLiteral("Before"), QStringLiteral("After"));
    } else if (!before) {
        caption += QStringLiteral(" — the first record of this controller here.");
        fillDifferences({}, QStringLiteral("Before"), QStringLiteral("After"));
    } else {
        const auto changes = model_->changesAt(rows[0]);
        caption +=
            changes.empty()
                ? QStringLiteral(" — nothing changed since %1.").arg(LocalTimeOf(before->utc))
                : QStringLiteral(" — changed since %1:").arg(LocalTimeOf(before->utc));
        fillDifferences(changes, LocalTimeOf(before->utc), LocalTimeOf(point.utc));
    }
    detailCaption_->setText(caption);
}

QString HistoryWindow::detailCaption() const {
    return detailCaption_->text();
}

QStringList HistoryWindow::detailRows() const {
    QStringList rows;
    // Reads columns 1 to 3 of each row; fillDifferences sets an item in every cell, so none of
    // these items is null.
    for (int r = 0; r < differences_->rowCount(); ++r) {
        rows << differences_->item(r, 1)->text() + QStringLiteral(": ") +
                    differences_->item(r, 2)->text() + QStringLiteral(" -> ") +
                    differences_->item(r, 3)->text();
    }
    return rows;
}

void HistoryWindow::openSelectedInEditor() {
    const std::vector<int> rows = selectedRows();
    // More or fewer than one selected point, or no editor callback, does nothing.
    if (rows.size() != 1 || !openInEditor) return;
    const QString problem = openInEditor(model_->pointAt(rows[0]));
    note_->setText(
        problem.isEmpty()
            ? QStringLiteral("Loaded into the editor; Alt+P writes it to the controller.")
            : problem);
}

// A point without settings, a missing save callback or a cancelled dialog each end quietly without
// a note.
void HistoryWindow::saveSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1 || !chooseSaveFile) return;
    const RestorePoint& point = model_->pointAt(rows[0]);
    const auto settings = SettingsOf(point);
    if (!settings) return;
    // Example name: serial, a dash, the first ten characters of the local time text, and ".Rkx".
    const QString suggested = QString::fromStdString(point.serial) + QLatin1Char('-') +
                              LocalTimeOf(point.utc).left(10) + QStringLiteral(".Rkx");
    const QString path = chooseSaveFile(suggested);
    if (path.isEmpty()) return;
    const MappingFileSave saved =
        SaveMappingFile(path.toStdString(), settings->settings, settings->version);
    // A failed save shows the error and its detail in the note line instead of a message box.
    note_->setText(saved ? QStringLiteral("Saved as %1.").arg(path)
                         : QString::fromStdString(saved.error + ": " + saved.detail));
}

}  // namespace rkx
