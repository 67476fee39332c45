/*
 * Fills a dialog with one table row per serial port, showing path, description, maker, serial
 * number and stable name. A note above the table changes when the list is empty. setPorts may be
 * called again; it replaces every row.
 */
#include "main_window/port_details_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rkx {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PortDetailsWindow::PortDetailsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PortDetailsWindow"));
    setWindowTitle(QStringLiteral("Serial ports"));
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    table_ = new QTreeWidget(this);
    table_->setRootIsDecorated(false);
    table_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Description"),
                             QStringLiteral("Maker"), QStringLiteral("Serial number"),
                             QStringLiteral("Stable name")});
    // Each column grows to fit its text, so long stable names show whole.
    table_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(720, 260);
}

void PortDetailsWindow::setPorts(const std::vector<PortDetails>& ports) {
    // Cleared first, so each call shows only the ports given.
    table_->clear();
    for (const PortDetails& port : ports) {
        // An item created with the table as parent is appended as a top-level row.
        auto* row = new QTreeWidgetItem(table_);
        row->setText(0, Text(port.path));
        row->setText(1, Text(port.description));
        row->setText(2, Text(port.manufacturer));
        row->setText(3, Text(port.serialNumber));
        row->setText(4, Text(port.byId));
    }
    note_->setText(ports.empty()
                       ? QStringLiteral("The system reports no serial ports. Plug in the USB "
                                        "cable and open this window again.")
                       : QStringLiteral("The serial ports the system reports. The stable name "
                                        "stays the same whichever USB socket the cable is in."));
}

}  // namespace rkx
