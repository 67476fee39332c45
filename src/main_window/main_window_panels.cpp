// The window's tables: the function column, and every panel the operator opens over the
// centre. A new panel is a row here and its widget.
#include <QDir>
#include <QPushButton>
#include <algorithm>

#include "look/button_pictures.h"
#include "main_window/access_panel.h"
#include "main_window/compare_panel.h"
#include "main_window/dashboard_panel.h"
#include "main_window/function_button.h"
#include "main_window/main_window.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/port_dialog.h"
#include "main_window/progress_group.h"
#include "main_window/pump_test_panel.h"
#include "main_window/up_down_menu.h"

namespace rkx {

namespace {

using Layer = PanelRow::Layer;

// Positions in the client area. The comparison panel reuses the pump test's position.
constexpr QPoint kOptionsAt(5, 0);
constexpr QPoint kPumpTestAt(13, 47);
constexpr QPoint kUpDownMenuAt(204, 121);
constexpr QPoint kPortDialogAt(196, 176);
constexpr QPoint kAccessAt(188, 115);
constexpr QPoint kPasswordAt(196, 147);

// `control` points to the member of the function column's model that the button is drawn from;
// F1's is null.
struct FunctionKeySpec {
    Key key;
    const char* name;
    const char* caption;
    const char* hint;
    ButtonPicture picture;
    QPoint at;
    Control FunctionColumnModel::*control;
};

// A button clicks its key: both go through the engine's key table, which gates them alike.
const FunctionKeySpec kFunctionKeys[] = {
    {Key::F1, "sBitBtn_Help_F1", "F1", nullptr, ButtonPicture::Help, {713, 8}, nullptr},
    {Key::F2,
     "sBitBtn_openfile_F2",
     "F2",
     "Open file",
     ButtonPicture::OpenFolder,
     {713, 50},
     &FunctionColumnModel::f2},
    {Key::F3,
     "sBitBtn_savefile_F3",
     "F3",
     "Save file",
     ButtonPicture::Floppy,
     {713, 92},
     &FunctionColumnModel::f3},
    {Key::F4,
     "sBitBtn_options_F4",
     "F4",
     "Settings",
     ButtonPicture::Gear,
     {713, 134},
     &FunctionColumnModel::f4},
    {Key::F5,
     "sBitBtn_Pump_test_F5",
     " F5",
     "Pump test",
     ButtonPicture::MeasuringCup,
     {712, 182},
     &FunctionColumnModel::f5},
    {Key::F7,
     "sBitBtn_up_download_F7",
     "F7",
     "Up/Download & Lock",
     ButtonPicture::UpDownArrows,
     {713, 257},
     &FunctionColumnModel::f7},
};

}  // namespace

// The rows' order is the order of `panels_`, and `builtPanel` finds a panel by its type. Only the
// comparison row sets `layer`; all others keep the default.
std::vector<PanelRow> MainWindow::panelTable() {
    return {
        {
            .at = kOptionsAt,
            .shown = &ShownBy<&ScreenModel::options>,
            .differs = &AnyDiffers<&ScreenModel::options, &ScreenModel::can,
                                   &ScreenModel::versionInfo, &ScreenModel::serialNumber>,
            .drawnWhileShown = true,
            .build =
                [this](QWidget* parent) {
                    // Needs `scale_`, so the display scale must exist before the panels are built.
                    auto* panel = new OptionsPanel(engine_, *scale_, parent);
                    connect(panel, &OptionsPanel::inputModeInfoToggled, this,
                            [this] { toggleInputModeInfo(); });
                    return panel;
                },
            .draw = &DrawPanel<OptionsPanel>,
        },
        {
            .at = kPumpTestAt,
            .shown = &ShownBy<&ScreenModel::pumpTest>,
            .differs = &AnyDiffers<&ScreenModel::pumpTest>,
            .drawnWhileShown = true,
            .build = [this](QWidget* parent) { return new PumpTestPanel(engine_, parent); },
            .draw = &DrawPanel<PumpTestPanel>,
        },
        {
            .at = kAccessAt,
            .shown = &ShownBy<&ScreenModel::accessPanel>,
            .differs = &AnyDiffers<&ScreenModel::accessPanel, &ScreenModel::access>,
            .drawnWhileShown = true,
            .build = [this](QWidget* parent) { return new AccessPanel(engine_, parent); },
            .draw = &DrawPanel<AccessPanel>,
        },
        {
            .at = kPasswordAt,
            .shown = &ShownBy<&ScreenModel::passwordPanel>,
            .differs = &AnyDiffers<&ScreenModel::passwordPanel>,
            .drawnWhileShown = true,
            .build = [this](QWidget* parent) { return new PasswordPanel(engine_, parent); },
            .draw = &DrawPanel<PasswordPanel>,
        },
        {
            .at = kUpDownMenuAt,
            .shown = &ShownBy<&ScreenModel::upDownMenu>,
            .differs = &AnyDiffers<&ScreenModel::upDownMenu>,
            .build =
                [this](QWidget* parent) {
                    // Takes the file chooser current at build time; a later `setFileChooser`
                    // reaches the menu through `builtPanel`.
                    auto* menu = new UpDownMenu(engine_, parent);
                    menu->setFileChooser(*files_);
                    // After a report is written, the view is redrawn first, then the saved path is
                    // shown in the notice line with the platform's separators.
                    connect(menu, &UpDownMenu::reportWritten, this, [this](const QString& path) {
                        redrawAll();
                        showNotice(QStringLiteral("Report saved: ") +
                                   QDir::toNativeSeparators(path));
                    });
                    return menu;
                },
            .draw = &DrawPanel<UpDownMenu>,
        },
        {
            .at = kPortDialogAt,
            .shown = &ShownBy<&ScreenModel::portDialog>,
            .differs = &AnyDiffers<&ScreenModel::portDialog>,
            .drawnWhileShown = true,
            .build =
                [this](QWidget* parent) {
                    auto* dialog = new PortDialog(engine_, parent);
                    // The list given here is the engine's one at build time; the port button
                    // replaces it with a fresh list before the dialog opens.
                    dialog->setPortList(engine_.ports().list());
                    connect(dialog, &PortDialog::deviceListRequested, this,
                            [this] { openDeviceList(); });
                    return dialog;
                },
            .draw = &DrawPanel<PortDialog>,
        },
        {
            .at = kPumpTestAt,
            .layer = Layer::UnderLiveTools,
            .shown = &ShownBy<&ScreenModel::compare>,
            .differs = &AnyDiffers<&ScreenModel::compare, &ScreenModel::versionInfo>,
            .build = [this](QWidget* parent) { return new ComparePanel(engine_, parent); },
            .draw = &DrawPanel<ComparePanel>,
        },
    };
}

// Each panel is parented to the client area, placed, hidden and stacked under the progress group
// or the trend button, so the overlays stay above it. Both widgets must exist before this runs.
void MainWindow::buildPanels() {
    for (const PanelRow& row : panelRows_) {
        QWidget* panel = row.build(client_);
        panel->move(row.at);
        panel->hide();
        panel->stackUnder(row.layer == Layer::UnderProgress ? static_cast<QWidget*>(progress_)
                                                            : static_cast<QWidget*>(trendButton_));
        panels_.push_back(panel);
    }
    // Marks the new panels as showing nothing yet, so the next draw gives them the whole model
    // instead of only what changed.
    panelsStale_ = true;
}

// True as soon as any row's `shown` holds for `s`; rows are checked in table order.
bool MainWindow::anyPanelShown(const ScreenModel& s) const {
    return std::any_of(panelRows_.begin(), panelRows_.end(),
                       [&s](const PanelRow& row) { return row.shown(s); });
}

void MainWindow::buildFunctionColumn() {
    // A click runs the same table path as the key, with Alt counted as released, so the engine
    // gates button and key alike.
    for (const FunctionKeySpec& spec : kFunctionKeys) {
        auto* button = new FunctionButton(QString::fromLatin1(spec.caption),
                                          DrawButtonPicture(spec.picture, 48),
                                          FunctionButton::Arrangement::PictureRight, client_);
        button->setObjectName(QString::fromLatin1(spec.name));
        if (spec.hint) button->setToolTip(QString::fromLatin1(spec.hint));
        button->move(spec.at);
        const Key key = spec.key;
        connect(button, &QAbstractButton::clicked, this,
                [this, key] { handleTableKey(key, false); });
        // Kept with the control pointer, so a button can be drawn from its model control and found
        // by `functionButton`.
        keyButtons_.push_back({key, button, spec.control});
    }
    // Starts with the caption "com3"; the picture lies above the caption, unlike the picture-right
    // function keys.
    port_ = new FunctionButton(QStringLiteral("com3"), DrawButtonPicture(ButtonPicture::Port, 48),
                               FunctionButton::Arrangement::PictureAbove, client_);
    port_->setObjectName(QStringLiteral("sBitBtn_comport"));
    port_->setToolTip(QStringLiteral("Commport settings"));
    port_->move(713, 457);

    mmu_ = new QPushButton(QStringLiteral("mmu"), client_);
    mmu_->setObjectName(QStringLiteral("Button_mmu_weergeven"));
    mmu_->setGeometry(720, 416, 43, 25);
    mmu_->setStyleSheet(QStringLiteral("padding: 0px;"));

    commErrors_ = new ClickableLabel(client_);
    commErrors_->setObjectName(QStringLiteral("Label_comm_errors"));
    // The label's own font is copied and shrunk to 10 pixels, keeping the family the label already
    // had.
    QFont small = commErrors_->font();
    small.setPixelSize(10);
    commErrors_->setFont(small);
    commErrors_->setStyleSheet(QStringLiteral("color: white;"));
    commErrors_->setGeometry(692, 496, 95, 14);
    commErrors_->setCursor(Qt::PointingHandCursor);

    // Shared by the port button and the communication-errors label, so both open the dialog the
    // same way and redraw all parts afterwards.
    const auto openPortDialog = [this] {
        act([this] {
            // Not under a search that is walking the list.
            if (listPorts && !engine_.screen().portDialog.visible) {
                engine_.ports().SetList(listPorts());
                panel<PortDialog>().setPortList(engine_.ports().list());
            }
            engine_.ports().OpenDialog();
        });
    };
    connect(port_, &QAbstractButton::clicked, this, openPortDialog);
    connect(commErrors_, &ClickableLabel::clicked, this, openPortDialog);
    connect(mmu_, &QPushButton::clicked, this, [this] { showPresetWindow(); });
}

// Only the keys in the function-key table have a button; asking for any other key ends the program
// through `qFatal`.
FunctionButton& MainWindow::functionButton(Key key) {
    for (const KeyButton& b : keyButtons_) {
        if (b.key == key) return *b.button;
    }
    qFatal("no function button for this key");
}

}  // namespace rkx
