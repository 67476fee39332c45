/*
 * Builds the communication-port overlay. It holds a read-only field with the chosen port, buttons
 * that send search, manual-list, save and cancel commands to the engine, a "searching" cover and a
 * manual-selection strip, all shown by refresh from the screen model. A port list given while the
 * dialog is hidden is kept undescribed. It is turned into labelled entries when the dialog is next
 * shown. The device-manager button only re-emits a signal.
 */
#include "main_window/port_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "look/colours.h"

namespace rkx {

PortDialog::PortDialog(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Communication port"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_set_communicationport"));
    setFixedSize(kWidth, kHeight);

    auto* portLabel = new QLabel(QStringLiteral("Port:"), this);
    portLabel->setObjectName(QStringLiteral("Label_set_communicationport"));
    portLabel->setGeometry(14, 26, 36, 22);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit_commport"));
    // Read-only: the port changes only through the buttons and the manual list.
    edit_->setReadOnly(true);
    edit_->setGeometry(52, 26, 150, 22);

    const auto button = [this](const char* caption, const char* name, QRect geometry) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        return b;
    };
    autoSearch_ = button("&Autosearch COM port", "Button_Auto_search_Com_port", {14, 56, 188, 24});
    manualSelect_ =
        button("&Manual select COM port", "Button_Manual_select_Com_port", {14, 84, 188, 24});
    deviceManager_ =
        button("Open device manager", "Button_open_device_manager", {14, 112, 188, 24});
    save_ = button("&Save", "Button_Save_set_communicationport", {214, 84, 94, 24});
    cancel_ = button("&Cancel", "Button_Cancel_set_communicationport", {214, 112, 94, 24});

    searching_ = new QFrame(this);
    searching_->setObjectName(QStringLiteral("Panel_searching_com_port"));
    // The cover spans the controls below the title, from y 24 to 140, hiding them while a search
    // runs.
    searching_->setGeometry(3, 24, kWidth - 6, 116);
    searching_->setFrameShape(QFrame::Box);
    PaintBackground(*searching_, kSearchingPanelColour);
    auto* searchingText = new QLabel(QStringLiteral("Searching Com port"), searching_);
    QFont big = searchingText->font();
    big.setPixelSize(18);
    big.setBold(true);
    searchingText->setFont(big);
    searchingText->setStyleSheet(QStringLiteral("color: black;"));
    searchingText->setAlignment(Qt::AlignCenter);
    searchingText->setGeometry(0, 28, searching_->width(), 26);
    auto* wait = new QLabel(QStringLiteral("please wait"), searching_);
    wait->setStyleSheet(QStringLiteral("color: black;"));
    wait->setAlignment(Qt::AlignCenter);
    wait->setGeometry(0, 60, searching_->width(), 20);
    searching_->hide();

    manualPanel_ = new QFrame(this);
    manualPanel_->setObjectName(QStringLiteral("Panel_manual_select_Com_port"));
    // The manual strip fills the bottom 46 px inside the box's 1 px frame.
    manualPanel_->setGeometry(1, kHeight - 47, kWidth - 2, 46);
    PaintBackground(*manualPanel_, 0x000000);
    manualList_ = new QComboBox(manualPanel_);
    manualList_->setObjectName(QStringLiteral("ComboBox_Manual_select_comport"));
    // On Linux a device path that the list does not offer can be typed in.
    manualList_->setEditable(true);
    manualList_->setGeometry(13, 11, 188, 24);
    // The entries carry descriptions and by-id names; the open list is as wide as they are.
    manualList_->view()->setTextElideMode(Qt::ElideNone);
    // The field keeps the bare device name, which is what Save stores.
    connect(manualList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1, from clearing the list, leaves the typed text alone.
        if (index >= 0) manualList_->setEditText(manualList_->itemData(index).toString());
    });
    manualOk_ = new QPushButton(QStringLiteral("&Ok"), manualPanel_);
    manualOk_->setObjectName(QStringLiteral("Button2"));
    manualOk_->setGeometry(213, 11, 94, 24);
    manualPanel_->hide();

    connect(autoSearch_, &QPushButton::clicked, this, [this] { engine_.ports().StartSearch(); });
    connect(manualSelect_, &QPushButton::clicked, this,
            [this] { engine_.ports().ShowManualList(); });
    connect(manualOk_, &QPushButton::clicked, this,
            [this] { engine_.ports().TakeManualChoice(manualList_->currentText().toStdString()); });
    connect(deviceManager_, &QPushButton::clicked, this, &PortDialog::deviceListRequested);
    connect(save_, &QPushButton::clicked, this, [this] { engine_.ports().Save(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { engine_.ports().Cancel(); });
}

// Describes the list at once only while the dialog is shown. Otherwise it waits, and a newer list
// replaces one still waiting.
void PortDialog::setPortList(const PortList& ports) {
    undescribed_ = ports;
    if (isVisible()) describeWaitingPorts();
}

// Described before the base show, so the list is already filled when the dialog appears.
void PortDialog::showEvent(QShowEvent* event) {
    describeWaitingPorts();
    QGroupBox::showEvent(event);
}

// The waiting list is taken out before it is described, so each list is described at most once.
void PortDialog::describeWaitingPorts() {
    if (!undescribed_) return;
    const PortList ports = std::move(*undescribed_);
    undescribed_.reset();
    setPorts(DescribePorts(ports));
}

void PortDialog::setPorts(const std::vector<PortDetails>& ports) {
    // A list given here replaces one still waiting to be described.
    undescribed_.reset();
    manualList_->clear();
    for (const PortDetails& port : ports) {
        manualList_->addItem(QString::fromStdString(PortLabel(port, ThisPortSystem())),
                             QString::fromStdString(port.path));
    }
    // Entries show the label and carry the bare path as data. The open list is widened to its
    // widest label plus 24 px.
    manualList_->view()->setMinimumWidth(manualList_->view()->sizeHintForColumn(0) + 24);
    manualList_->setCurrentIndex(0);
    if (!ports.empty()) manualList_->setEditText(QString::fromStdString(ports.front().path));
}

void PortDialog::refresh(const ScreenModel& screen) {
    const PortDialogModel& model = screen.portDialog;
    // Opening is told by the widget still being hidden before setVisible.
    const bool opening = model.visible && isHidden();
    setVisible(model.visible);
    // Rewriting an unchanged text would drop the operator's selection in the field.
    const QString candidate = QString::fromStdString(model.editCommport);
    if (edit_->text() != candidate) edit_->setText(candidate);
    searching_->setVisible(model.searchingVisible);
    manualPanel_->setVisible(model.manualSelectVisible);
    // Focus goes to Cancel only on opening, and only when Cancel is not hidden.
    if (opening && !cancel_->isHidden()) cancel_->setFocus();
}

}  // namespace rkx
