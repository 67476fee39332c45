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
#include "main_window/dashboard_panel.h"
#include "main_window/display_scale.h"
#include "main_window/function_button.h"
#include "main_window/glance_line.h"
#include "main_window/help.h"
#include "main_window/live_log_control.h"
#include "main_window/port_details_window.h"
#include "main_window/power_notice.h"
#include "main_window/progress_group.h"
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

constexpr QPoint kPowerNoticeAt(216, 144);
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

}  // namespace

MainWindow::MainWindow(Engine& engine, MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      engine_(engine),
      settings_(std::move(options)),
      panelRows_(panelTable()) {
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

void MainWindow::closeEvent(QCloseEvent* event) {
    engine_.Shutdown();
    refresh();
    trend_->close();
    event->accept();
    emit closed();
}

}  // namespace rkx
