// The main window: its pixel layout, the panels built when first needed, the function
// column and the live tools.
#include "main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "history_window/history_window.h"
#include "look/button_pictures.h"
#include "look/colours.h"
#include "look/product_picture.h"
#include "main_window/access_panel.h"
#include "main_window/compare_panel.h"
#include "main_window/dashboard_panel.h"
#include "main_window/display_scale.h"
#include "main_window/flow_result_panel.h"
#include "main_window/function_button.h"
#include "main_window/glance_line.h"
#include "main_window/help.h"
#include "main_window/key_map.h"
#include "main_window/live_log_control.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/port_details_window.h"
#include "main_window/port_dialog.h"
#include "main_window/power_notice.h"
#include "main_window/progress_group.h"
#include "main_window/pump_test_panel.h"
#include "main_window/up_down_menu.h"
#include "platform/port_list.h"
#include "settings/mapping_file.h"
#include "settings/small_files.h"
#include "settings/utf8_path.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/quickstart_window.h"
#include "windows/shortcuts_window.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

class ProductPictureView final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintProductPicture(p, QRectF(rect()).adjusted(10, 10, -10, -10));
    }
};

constexpr QPoint kOptionsAt(5, 0);
constexpr QPoint kPumpTestAt(13, 47);
constexpr QPoint kFlowResultInPumpTest(20, 283);
constexpr QPoint kUpDownMenuAt(204, 121);
constexpr QPoint kPowerNoticeAt(216, 144);
constexpr QPoint kPortDialogAt(196, 176);
constexpr QPoint kAccessAt(188, 115);
constexpr QPoint kPasswordAt(196, 147);
constexpr QPoint kProgressAt(104, 426);
constexpr QRect kDashboard(9, 536, 756, 157);
// Under the dashboard's right end: the trend button, left of it the history beside the data
// log's folder, and the data log.
constexpr QRect kTrendButton(669, 702, 96, 30);
constexpr QRect kHistoryButton(631, 703, 30, 28);
constexpr QPoint kLiveLogAt(297, 702);
// Under the data log and the trend button: a word on what the last action did.
constexpr QRect kNotice(297, 734, 468, 18);
constexpr int kNoticeMs = 15000;
// Left of the data log: what the operator sees at a glance.
constexpr QPoint kGlanceAt(9, 699);

// The panels the operator opens; the window builds them with the first one shown.

}  // namespace

MainWindow::MainWindow(Engine& engine, MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      engine_(engine),
      settings_(std::move(options)) {
    quickStartFolders = QuickStartFolders(settings_.appFolder);
    deviceListBatchOnly = ThisPortSystem() == PortSystem::Windows;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromStdString(engine_.screen().windowTitle));
    setFixedSize(kClientWidth, kClientHeight);
    PaintBackground(*this, kWindowColour);

    move(0, 0);
    // The dark style sits on the client area only, so that message boxes and file dialogs,
    // children of the window itself, keep the desktop's own look.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setGeometry(0, 0, kClientWidth, kClientHeight);
    client_->setStyleSheet(DarkStyleSheet());

    auto* picture = new ProductPictureView(client_);
    picture->setGeometry(0, 0, 700, 530);

    buildFunctionColumn();

    dashboard_ = new DashboardPanel(client_);
    dashboard_->setGeometry(kDashboard);
    connect(dashboard_, &DashboardPanel::clicked, this,
            [this] { act([this] { engine_.ToggleOnlineFromDashboard(); }); });
    // Before the overlays, which lie over it.
    glance_ = new GlanceLine(client_);
    glance_->move(kGlanceAt);

    scale_ = new DisplayScale(this);
    buildOverlays();
    buildLiveTools();
    // The options panel reaches a little past the left edge of the error count; the count
    // lies above it so that it reads whole while the panel is open.
    commErrors_->raise();

    engine_.onScreenChanged = [this] { refresh(); };
    qApp->installEventFilter(this);
    refresh();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    engine_.onScreenChanged = nullptr;
}

void MainWindow::buildFunctionColumn() {
    struct Spec {
        FunctionButton** slot;
        const char* name;
        const char* caption;
        const char* hint;
        ButtonPicture picture;
        QPoint at;
    };
    const Spec specs[] = {
        {&f1_, "sBitBtn_Help_F1", "F1", nullptr, ButtonPicture::Help, {713, 8}},
        {&f2_, "sBitBtn_openfile_F2", "F2", "Open file", ButtonPicture::OpenFolder, {713, 50}},
        {&f3_, "sBitBtn_savefile_F3", "F3", "Save file", ButtonPicture::Floppy, {713, 92}},
        {&f4_, "sBitBtn_options_F4", "F4", "Settings", ButtonPicture::Gear, {713, 134}},
        {&f5_, "sBitBtn_Pump_test_F5", " F5", "Pump test", ButtonPicture::MeasuringCup, {712, 182}},
        {&f7_,
         "sBitBtn_up_download_F7",
         "F7",
         "Up/Download & Lock",
         ButtonPicture::UpDownArrows,
         {713, 257}},
    };
    for (const Spec& spec : specs) {
        auto* button = new FunctionButton(QString::fromLatin1(spec.caption),
                                          DrawButtonPicture(spec.picture, 48),
                                          FunctionButton::Arrangement::PictureRight, client_);
        button->setObjectName(QString::fromLatin1(spec.name));
        if (spec.hint) button->setToolTip(QString::fromLatin1(spec.hint));
        button->move(spec.at);
        *spec.slot = button;
    }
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
    QFont small = commErrors_->font();
    small.setPixelSize(10);
    commErrors_->setFont(small);
    commErrors_->setStyleSheet(QStringLiteral("color: white;"));
    commErrors_->setGeometry(692, 496, 95, 14);
    commErrors_->setCursor(Qt::PointingHandCursor);

    connect(f1_, &QAbstractButton::clicked, this, [this] { openHelp(); });
    connect(f2_, &QAbstractButton::clicked, this, [this] { openMappingFile(); });
    connect(f3_, &QAbstractButton::clicked, this, [this] { saveMappingFile(); });
    connect(f4_, &QAbstractButton::clicked, this,
            [this] { act([this] { engine_.options().Open(); }); });
    connect(f5_, &QAbstractButton::clicked, this,
            [this] { act([this] { engine_.pumpTest().Open(); }); });
    connect(f7_, &QAbstractButton::clicked, this,
            [this] { act([this] { engine_.transfers().OpenUpDownMenu(); }); });
    const auto openPortDialog = [this] {
        act([this] {
            // Not under a search that is walking the list.
            if (listPorts && !engine_.screen().portDialog.visible) {
                engine_.ports().SetList(listPorts());
                portDialog().setPortList(engine_.ports().list());
            }
            engine_.ports().OpenDialog();
        });
    };
    connect(port_, &QAbstractButton::clicked, this, openPortDialog);
    connect(commErrors_, &ClickableLabel::clicked, this, openPortDialog);
    connect(mmu_, &QPushButton::clicked, this, [this] { showPresetWindow(); });
}

void MainWindow::buildOverlays() {
    // Created bottom to top: the later an overlay, the higher it lies. The power notice lies
    // lowest: it stays up for as long as the controller keeps its flag, and a panel the
    // operator opens over it must still take his clicks. Closing the panel uncovers it. The
    // panels between the two come later (buildPanels) and are placed there.
    powerNotice_ = new PowerNotice(engine_, client_);
    powerNotice_->move(kPowerNoticeAt);
    progress_ = new ProgressGroup(client_);
    progress_->move(kProgressAt);
    powerNotice_->hide();
    progress_->hide();
}

void MainWindow::ensurePanels() {
    if (panelsBuilt()) return;
    buildPanels();
    if (!drawn_) return;
    const ScreenModel last = *drawn_;
    refreshFrom(last);
}

void MainWindow::buildPanels() {
    // Each goes under the progress group, above the panel built before it: the order they
    // would have had, built with the window.
    const auto place = [this](QWidget* panel, QPoint at) {
        panel->move(at);
        panel->hide();
        panel->stackUnder(progress_);
    };
    options_ = new OptionsPanel(engine_, *scale_, client_);
    place(options_, kOptionsAt);
    connect(options_, &OptionsPanel::inputModeInfoToggled, this, [this] { toggleInputModeInfo(); });
    pumpTest_ = new PumpTestPanel(engine_, client_);
    place(pumpTest_, kPumpTestAt);
    // On the test panel's lower left, which holds no control: the slider, the test
    // buttons, the counter and "Close" stay in reach while it waits for the volume. Part of
    // the test panel, it goes and comes back with it.
    flowResult_ = new FlowResultPanel(engine_, pumpTest_);
    flowResult_->move(kFlowResultInPumpTest);
    flowResult_->hide();
    access_ = new AccessPanel(engine_, client_);
    place(access_, kAccessAt);
    password_ = new PasswordPanel(engine_, client_);
    place(password_, kPasswordAt);
    upDownMenu_ = new UpDownMenu(engine_, client_);
    place(upDownMenu_, kUpDownMenuAt);
    upDownMenu_->setFileChooser(*files_);
    connect(upDownMenu_, &UpDownMenu::reportWritten, this, [this](const QString& path) {
        redrawAll();
        showNotice(QStringLiteral("Report saved: ") + QDir::toNativeSeparators(path));
    });
    portDialog_ = new PortDialog(engine_, client_);
    place(portDialog_, kPortDialogAt);
    portDialog_->setPortList(engine_.ports().list());
    connect(portDialog_, &PortDialog::deviceListRequested, this, [this] { openDeviceList(); });
    // The comparison lies over the progress group and under the live tools.
    compare_ = new ComparePanel(engine_, client_);
    compare_->move(kPumpTestAt);
    compare_->hide();
    compare_->stackUnder(trendButton_);
    panelsStale_ = true;
}

void MainWindow::buildLiveTools() {
    trend_ = new TrendWindow(this);
    trendButton_ = new QPushButton(QStringLiteral("Trend  F6"), client_);
    trendButton_->setObjectName(QStringLiteral("trendButton"));
    trendButton_->setIcon(QIcon(TrendPicture(32)));
    trendButton_->setToolTip(QStringLiteral("Live values over time"));
    trendButton_->setGeometry(kTrendButton);
    connect(trendButton_, &QPushButton::clicked, this, [this] { showTrend(); });

    historyButton_ = new QPushButton(client_);
    historyButton_->setObjectName(QStringLiteral("historyButton"));
    historyButton_->setIcon(QIcon(HistoryPicture(48)));
    historyButton_->setIconSize(QSize(20, 20));
    historyButton_->setStyleSheet(QStringLiteral("padding: 0px;"));
    historyButton_->setToolTip(QStringLiteral("History  F8: what each controller held, and when"));
    historyButton_->setGeometry(kHistoryButton);
    connect(historyButton_, &QPushButton::clicked, this, [this] {
        if (showHistory) showHistory();
    });

    liveLog_ = new LiveLogControl(engine_, client_);
    liveLog_->move(kLiveLogAt);
    liveLog_->clock = [this] { return liveClock(); };
    connect(liveLog_, &LiveLogControl::logSaved, this,
            [this](const QString& path) { showNotice(QStringLiteral("Log saved: ") + path); });

    notice_ = new QLabel(client_);
    notice_->setObjectName(QStringLiteral("actionNotice"));
    notice_->setGeometry(kNotice);
    notice_->setTextFormat(Qt::PlainText);
    QFont small = notice_->font();
    small.setPixelSize(11);
    notice_->setFont(small);
    notice_->setStyleSheet(QStringLiteral("color: #d7d7d7;"));
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(kNoticeMs);
    connect(&noticeTimer_, &QTimer::timeout, notice_, &QLabel::clear);
}

void MainWindow::showNotice(const QString& text) {
    // A long path loses its middle; the tooltip keeps it whole.
    notice_->setText(notice_->fontMetrics().elidedText(text, Qt::ElideMiddle, kNotice.width()));
    notice_->setToolTip(text);
    noticeTimer_.start();
}

void MainWindow::setAuxiliaryWindows(InputModeInfoWindow* info, ShortcutsWindow* shortcuts,
                                     PresetWindow* presets) {
    info_ = info;
    shortcuts_ = shortcuts;
    presets_ = presets;
    if (shortcuts_) {
        connect(shortcuts_, &ShortcutsWindow::helpRequested, this, [this] { openHelp(); });
    }
    if (presets_) {
        // Edits change what the next preset choice applies; the file stays as it is.
        connect(presets_, &PresetWindow::cellEdited, this,
                [this](int column, int row, const std::string& text) {
                    engine_.options().SetPresetCell(column, row, text);
                });
    }
}

FunctionButton& MainWindow::functionButton(FunctionSlot slot) {
    switch (slot) {
        case FunctionSlot::F1:
            return *f1_;
        case FunctionSlot::F2:
            return *f2_;
        case FunctionSlot::F3:
            return *f3_;
        case FunctionSlot::F4:
            return *f4_;
        case FunctionSlot::F5:
            return *f5_;
        case FunctionSlot::F7:
            return *f7_;
        case FunctionSlot::Port:
            break;
    }
    return *port_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    engine_.Shutdown();
    refresh();
    trend_->close();
    event->accept();
    emit closed();
}

}  // namespace rkx
