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

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Overlay positions inside the window, as start-up places them.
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
bool AnyPanelShown(const ScreenModel& s) {
    return s.options.visible || s.pumpTest.visible || s.accessPanel.visible ||
           s.passwordPanel.visible || s.portDialog.visible || s.upDownMenu.visible ||
           s.compare.visible;
}

void Apply(FunctionButton& button, const Control& control) {
    button.setVisible(control.visible);
    button.setEnabled(control.enabled);
    button.setText(QString::fromStdString(control.caption));
}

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
                engine_.ports().setList(listPorts());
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

void MainWindow::redrawAll() {
    drawn_.reset();
    refresh();
}

void MainWindow::refresh() {
    refreshFrom(engine_.screen());
}

void MainWindow::refreshFrom(const ScreenModel& s) {
    const bool all = !drawn_;
    if (all) drawn_.emplace(s);
    ScreenModel& d = *drawn_;
    // True when a part differs from what was drawn, which then takes the new one.
    const auto changed = [all](auto& drawn, const auto& now) {
        if (!all && drawn == now) return false;
        drawn = now;
        return true;
    };

    if (changed(d.windowTitle, s.windowTitle)) {
        setWindowTitle(QString::fromStdString(s.windowTitle));
    }
    if (changed(d.functions, s.functions)) {
        Apply(*f2_, s.functions.f2);
        Apply(*f3_, s.functions.f3);
        Apply(*f4_, s.functions.f4);
        Apply(*f5_, s.functions.f5);
        Apply(*f7_, s.functions.f7);
        Apply(*port_, s.functions.comport);
        // F1, the port button, "mmu" and the error count are never disabled.
        port_->setEnabled(true);
        port_->setVisible(true);
        commErrors_->setText(QString::fromStdString(s.functions.commErrors));
    }
    if (changed(d.dashboard, s.dashboard)) dashboard_->refresh(s.dashboard);

    const bool versionChanged = changed(d.versionInfo, s.versionInfo);
    const bool serialChanged = changed(d.serialNumber, s.serialNumber);
    if (changed(d.powerNotice, s.powerNotice)) powerNotice_->refresh(s);
    if (changed(d.progress, s.progress)) progress_->refresh(s);

    // A panel to be shown is built now; not built, the panels' parts are still taken as
    // drawn, so that building them later draws them from the model last drawn.
    if (!panelsBuilt() && AnyPanelShown(s)) buildPanels();
    const bool panels = panelsBuilt();
    const bool allPanels = all || (panels && std::exchange(panelsStale_, false));
    const auto panelChanged = [allPanels](auto& drawn, const auto& now) {
        if (!allPanels && drawn == now) return false;
        drawn = now;
        return true;
    };
    // A panel that is shown follows every event, whether its part changed or not: its
    // editors show the settings record, which is no part of the screen model, and their
    // edits reach the engine through commands that redraw nothing, so what was last drawn
    // no longer says what they show. Their refreshes set only what differs; hidden, they
    // wait for their part to change, which opening them does. Bitwise |, not ||: every part
    // that changed is taken as drawn.
    const bool optionsChanged = panelChanged(d.options, s.options) | panelChanged(d.can, s.can) |
                                versionChanged | serialChanged;
    const bool pumpTestChanged = panelChanged(d.pumpTest, s.pumpTest);
    const bool accessChanged =
        panelChanged(d.accessPanel, s.accessPanel) | panelChanged(d.access, s.access);
    const bool passwordChanged = panelChanged(d.passwordPanel, s.passwordPanel);
    const bool portDialogChanged = panelChanged(d.portDialog, s.portDialog);
    const bool upDownMenuChanged = panelChanged(d.upDownMenu, s.upDownMenu);
    const bool compareChanged = panelChanged(d.compare, s.compare) | versionChanged;
    if (panels) {
        if (optionsChanged || s.options.visible) options_->refresh(s);
        if (pumpTestChanged || s.pumpTest.visible) pumpTest_->refresh(s);
        // The question after a flow test keeps its entry's text to itself until Ok.
        if (pumpTestChanged) flowResult_->refresh(s.pumpTest.flowResult);
        if (accessChanged || s.accessPanel.visible) access_->refresh(s);
        if (passwordChanged || s.passwordPanel.visible) password_->refresh(s);
        if (portDialogChanged || s.portDialog.visible) portDialog_->refresh(s);
        // These show the model and take no input beyond their buttons.
        if (upDownMenuChanged) upDownMenu_->refresh(s);
        if (compareChanged) compare_->refresh(s);
    }
    if (serialChanged) trend_->setSerialNumber(QString::fromStdString(s.serialNumber));
    // No part of the screen model: read from the engine, drawn only where it differs.
    glance_->refresh(GlanceOf(engine_, settings_.demo));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The density of sc.ini before anything is painted, then the dashboard captions' own.
    const ScIniRead density =
        ReadScIni(PathFromUtf8(settings_.appFolder.toStdString()) / sc_ini::kFileName);
    scale_->setSavedPpi(density.ppi);
    scale_->apply(density.ppi);
    fitScreen();
    dashboard_->setCaptionDensity(DashboardFontDensity(scale_->ppi(), MonitorPpi(this)));
    // Start reads the preset table into the preset list; its window shows the same table.
    engine_.Start();
    if (presets_) presets_->setTable(engine_.options().presetTable());
    // The port list may have been set after the window was built.
    if (panelsBuilt()) portDialog_->setPortList(engine_.ports().list());
    if (info_) info_->placeOver(pos(), dashboard_->y());
    redrawAll();
}

void MainWindow::fitScreen() {
    const QRect area = workArea              ? workArea()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect();
    if (area.isEmpty()) return;
    // The desktop may frame the window only after it is first shown: at least a title bar
    // and borders as Windows draws them at 100 % are assumed.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(kAssumedFrame);
    const int fitting =
        FittingPpi(scale_->ppi(), QSize(kClientWidth, kClientHeight), frame, area.size());
    if (fitting == scale_->ppi()) return;
    scale_->apply(fitting);
    move(area.topLeft());
    // Said once, beside the window and without holding up the connect that follows.
    auto* note = new QMessageBox(
        QMessageBox::Information, windowTitle(),
        QStringLiteral("The window is drawn at %1 PPI so that it fits the screen (%2 x %3).")
            .arg(fitting)
            .arg(area.width())
            .arg(area.height()),
        QMessageBox::Ok, this);
    note->setObjectName(QStringLiteral("WindowScaledToFit"));
    note->setInformativeText(
        QStringLiteral("This holds for this run. Options > Scaling changes the density; only a "
                       "density saved there is kept for the next start."));
    note->setModal(false);
    note->setAttribute(Qt::WA_DeleteOnClose);
    fitNote_ = note;
    QTimer::singleShot(0, note, &QWidget::show);
}

QMessageBox* MainWindow::fitNote() {
    return qobject_cast<QMessageBox*>(fitNote_.data());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    engine_.Shutdown();
    refresh();
    trend_->close();
    event->accept();
    emit closed();
}

// ---- Keys ---------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;

    // Passing up from a child to its parent is the same key, already seen.
    const bool passedUp = event == lastKeyEvent_ && type == lastKeyType_ && lastKeyReceiver_ &&
                          widget->isAncestorOf(lastKeyReceiver_);
    lastKeyEvent_ = event;
    lastKeyType_ = type;
    lastKeyReceiver_ = widget;
    if (passedUp) return false;

    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const Key key = KeyTableKey(keyEvent->key(), keyEvent->modifiers());
    const bool alt = keyEvent->modifiers() & Qt::AltModifier;
    if (type == QEvent::ShortcutOverride) {
        if (key == Key::Other) return false;
        keyHandledEarly_ = keyEvent->key();
        handleTableKey(key, alt);
        return false;
    }
    if (key != Key::Other) {
        if (keyHandledEarly_ == keyEvent->key()) {
            keyHandledEarly_.reset();
        } else {
            handleTableKey(key, alt);
        }
        return false;
    }
    // The window never consumes a key: the focused control still gets it.
    return false;
}

void MainWindow::handleTableKey(Key key, bool alt) {
    const ViewCommand command = engine_.HandleKey(key, alt);
    redrawAll();
    carryOut(command);
}

void MainWindow::carryOut(ViewCommand command) {
    switch (command) {
        case ViewCommand::OpenHelp:
            openHelp();
            break;
        case ViewCommand::OpenFile:
            openMappingFile();
            break;
        case ViewCommand::SaveFile:
            saveMappingFile();
            break;
        case ViewCommand::ShowShortcuts:
            showShortcuts();
            break;
        case ViewCommand::ShowTrend:
            showTrend();
            break;
        case ViewCommand::ShowHistory:
            if (showHistory) showHistory();
            break;
        case ViewCommand::None:
            break;
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (clickMarkedButton(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainWindow::clickMarkedButton(int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) return false;
    if (!panelsBuilt()) return false;
    QPushButton* target = nullptr;
    if (portDialog_->isVisible()) {
        if (!enter) target = &portDialog_->cancelButton();
    } else if (upDownMenu_->isVisible()) {
        // Esc leaves the menu by its own way out: Cancel, or staying offline where the
        // operator went online by hand.
        if (!enter) {
            target = upDownMenu_->cancelButton().isVisible() ? &upDownMenu_->cancelButton()
                                                             : &upDownMenu_->stayOfflineButton();
        }
    } else {
        target = enter ? options_->enterTarget() : options_->escapeTarget();
    }
    if (target == nullptr || !target->isVisible() || !target->isEnabled()) return false;
    target->click();
    return true;
}

// ---- Commands -----------------------------------------------------------------------------

DocumentLauncher MainWindow::guardedLauncher() {
    // The desktop's answer may come after the window (and the engine) are gone.
    return [self = QPointer<MainWindow>(this)](const QUrl& url, DocumentDone done) {
        if (!self || !self->launchDocument) {
            if (done) done(false);
            return;
        }
        self->launchDocument(url, [self, done](bool opened) {
            if (self && done) done(opened);
        });
    };
}

void MainWindow::openHelp() {
    act([this] {
        OpenHelp(settings_.appFolder, engine_, guardedLauncher(), quickStartFolders,
                 [this](const QString& path) { return showQuickStart(path); });
    });
}

void MainWindow::showPortDetails() {
    if (portDetails_ == nullptr) portDetails_ = new PortDetailsWindow(this);
    portDetails_->setPorts(DescribePorts(listPorts ? listPorts() : engine_.ports().list()));
    portDetails_->show();
    portDetails_->raise();
    portDetails_->activateWindow();
}

bool MainWindow::showQuickStart(const QString& path) {
    if (quickStart_ == nullptr) quickStart_ = new QuickStartWindow(this);
    if (!quickStart_->load(path)) return false;
    quickStart_->show();
    quickStart_->raise();
    quickStart_->activateWindow();
    return true;
}

void MainWindow::openDeviceList() {
    const QString folder =
        settings_.programFolder.isEmpty() ? settings_.appFolder : settings_.programFolder;
    if (deviceListBatchOnly || QFileInfo(folder + QString::fromLatin1(kDeviceListBatch)).isFile()) {
        OpenDeviceList(folder, engine_, guardedLauncher());
    } else {
        showPortDetails();
    }
    // Whether found or not, the manual choice is over.
    engine_.ports().HideManualList();
    redrawAll();
}

void MainWindow::setFileChooser(FileChooser& files) {
    files_ = &files;
    trend_->setFileChooser(files);
    liveLog_->setFileChooser(files);
    if (upDownMenu_) upDownMenu_->setFileChooser(files);
}

QString MainWindow::chooseMappingFile(bool open) {
    FileQuestion question;
    question.kind = open ? FileQuestion::Kind::Open : FileQuestion::Kind::Save;
    question.title = FromView(open ? mapping_file::kOpenTitle : mapping_file::kSaveTitle);
    question.filter = QStringLiteral("Velmor R-KX mapping (*.Rkx)");
    question.defaultSuffix = FromView(mapping_file::kDefaultExtension);
    // Neither dialog asks before overwriting, nor checks that an opened file exists: the
    // load reports a missing file itself.
    question.askBeforeReplacing = false;
    question.mustExist = false;
    const QString& last = open ? lastOpenPath_ : lastSavePath_;
    question.folder = settings_.appFolder;
    if (!last.isEmpty()) {
        question.folder = QFileInfo(last).absolutePath();
        question.name = QFileInfo(last).fileName();
    } else if (!open) {
        question.name = FromView(mapping_file::kInitialSaveName);
    }
    return files_->choose(this, question);
}

void MainWindow::openMappingFile() {
    const QString path = chooseMappingFile(true);
    if (path.isEmpty()) return;
    loadMappingFile(path);
}

void MainWindow::loadMappingFile(const QString& path) {
    lastOpenPath_ = path;
    act([&] { engine_.editor().OpenMappingFile(path.toStdString()); });
}

void MainWindow::saveMappingFile() {
    const QString path = chooseMappingFile(false);
    if (path.isEmpty()) return;
    lastSavePath_ = path;
    act([&] { engine_.editor().SaveMappingFile(path.toStdString()); });
}

void MainWindow::showShortcuts() {
    if (!shortcuts_) return;
    shortcuts_->show();
    shortcuts_->raise();
    shortcuts_->activateWindow();
}

void MainWindow::showPresetWindow() {
    if (!presets_) return;
    presets_->show();
    presets_->raise();
}

void MainWindow::showTrend() {
    trend_->show();
    trend_->raise();
    trend_->activateWindow();
}

void MainWindow::toggleInputModeInfo() {
    if (info_) info_->toggle(pos(), dashboard_->y());
}

}  // namespace rkx
