#include "windows/trend_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "connection/live_log_reader.h"
#include "look/colours.h"
#include "windows/trend_chart.h"

namespace rkx {

namespace {

constexpr int kRepaintMs = 250;  // four redraws a second keep up with ten samples a second

// Grouped by unit, so that lines on one chart can be read against one scale.
std::vector<TrendChartSpec> ChartSpecs() {
    const QString degrees = QStringLiteral("\u00b0C");
    return {
        {{{TrendSignal::InputVoltage, QStringLiteral("Input voltage"), QStringLiteral("V"),
           QColor(0xFF, 0xD5, 0x4F), 2}},
         {2.0, false},
         QStringLiteral("%.1f")},
        {{{TrendSignal::PumpRpm, QStringLiteral("Pump"), QStringLiteral("rpm"),
           QColor(0x66, 0xBB, 0x6A), 0},
          {TrendSignal::CanRpm, QStringLiteral("CAN"), QStringLiteral("rpm"),
           QColor(0x4F, 0xC3, 0xF7), 0}},
         {500.0, true},
         QStringLiteral("%.0f")},
        {{{TrendSignal::DriverTemp, QStringLiteral("Driver temp."), degrees,
           QColor(0xFF, 0x8A, 0x65), 0}},
         {10.0, false},
         QStringLiteral("%.0f")},
        {{{TrendSignal::InputLoad, QStringLiteral("Input load"), QStringLiteral("%"),
           QColor(0xCE, 0x93, 0xD8), 0},
          {TrendSignal::PumpOutput, QStringLiteral("Pump output"), QStringLiteral("%"),
           QColor(0x4D, 0xD0, 0xC0), 0}},
         {100.0, true},
         QStringLiteral("%.0f")},
        {{{TrendSignal::InjTime, QStringLiteral("CAN inj. time"), QStringLiteral("ms"),
           QColor(0x90, 0xCA, 0xF9), 3}},
         {1.0, true},
         QStringLiteral("%.1f")},
    };
}

QString ClockText(std::int64_t ms, bool tenths) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    QString text = t.toString(QStringLiteral("HH:mm:ss"));
    if (tenths) text += QLatin1Char('.') + QString::number(t.time().msec() / 100);
    return text;
}

// The four status bits as the CSV log has them: 1 for set.
QString StatusBitsText(const TrendSample& s) {
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("Enable pin %1   Pump on %2   Error %3   Power interrupted %4")
        .arg(bit(s.enablePinActive()), bit(s.fuelPumpOn()), bit(s.error()),
             bit(s.powerInterrupted()));
}

constexpr char kLiveTitle[] = "R-KX live trend";
constexpr std::int64_t kClosestLogSpanMs = 1000;

// A dropped file, when it is one local file.
QString DroppedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString StatusStyle(const char* colour) {
    return QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour));
}

}  // namespace

QPixmap TrendPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), s / 16));
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.12, s * 0.88, s * 0.76), s * 0.08, s * 0.08);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), s / 32));
    for (double y : {0.35, 0.55, 0.75})
        p.drawLine(QPointF(s * 0.12, s * y), QPointF(s * 0.88, s * y));
    const QPointF line[] = {{s * 0.12, s * 0.70}, {s * 0.30, s * 0.52}, {s * 0.45, s * 0.60},
                            {s * 0.62, s * 0.30}, {s * 0.76, s * 0.42}, {s * 0.88, s * 0.24}};
    p.setPen(QPen(QColor(0x66, 0xBB, 0x6A), s / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line, 6);
    return picture;
}

TrendWindow::TrendWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(QString::fromLatin1(kLiveTitle));
    // Room for every chart on a 1366 x 768 screen, under the title bar and above a panel.
    resize(1000, 680);
    setAcceptDrops(true);
    PaintBackground(*this, kWindowColour);

    // The dark style sits on an inner widget so that the save dialog keeps the desktop's look.
    auto* client = new QWidget(this);
    client->setStyleSheet(DarkStyleSheet());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(client);

    auto* spanLabel = new QLabel(QStringLiteral("Span"), client);
    span_ = new QComboBox(client);
    span_->setMinimumWidth(110);
    for (int seconds : kSpans) {
        span_->addItem(QStringLiteral("last %1 min").arg(seconds / 60), seconds);
    }
    span_->setCurrentIndex(span_->findData(kDefaultSpan));
    connect(span_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setSpanSeconds(span_->itemData(index).toInt()); });

    pause_ = new QPushButton(QStringLiteral("Pause"), client);
    pause_->setCheckable(true);
    pause_->setMinimumWidth(90);
    connect(pause_, &QPushButton::toggled, this, [this](bool on) { setPaused(on); });

    export_ = new QPushButton(QStringLiteral("Export PNG\u2026"), client);
    connect(export_, &QPushButton::clicked, this, [this] { exportView(); });

    open_ = new QPushButton(QStringLiteral("Open log..."), client);
    open_->setObjectName(QStringLiteral("trendOpenLog"));
    open_->setToolTip(QStringLiteral("Show a recorded live data log (or drop one here)"));
    connect(open_, &QPushButton::clicked, this, [this] { chooseAndOpenLog(); });
    live_ = new QPushButton(QStringLiteral("Back to live"), client);
    live_->setObjectName(QStringLiteral("trendLive"));
    live_->setVisible(false);
    connect(live_, &QPushButton::clicked, this, [this] { showLive(); });

    readout_ = new QLabel(client);
    readout_->setObjectName(QStringLiteral("trendReadout"));
    readout_->setStyleSheet(QStringLiteral("color: #e0a030;"));
    // Its text grows with the cursor; it must never widen the window.
    readout_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readout_->setMinimumHeight(readout_->fontMetrics().height() + 4);
    status_ = new QLabel(client);
    status_->setObjectName(QStringLiteral("trendStatus"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 8, 10, 4);
    bar->setSpacing(8);
    bar->addWidget(spanLabel);
    bar->addWidget(span_);
    bar->addWidget(pause_);
    bar->addWidget(export_);
    bar->addSpacing(12);
    bar->addWidget(open_);
    bar->addWidget(live_);
    bar->addStretch(1);
    bar->addWidget(status_);

    auto* readoutRow = new QHBoxLayout;
    readoutRow->setContentsMargins(10, 0, 10, 4);
    readoutRow->addWidget(readout_, 1);

    chartArea_ = new QWidget(client);
    PaintBackground(*chartArea_, kWindowColour);
    auto* charts = new QVBoxLayout(chartArea_);
    charts->setContentsMargins(4, 0, 4, 4);
    charts->setSpacing(0);
    const auto specs = ChartSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        auto* chart = new TrendChart(specs[i], i + 1 == specs.size(), chartArea_);
        chart->onHover = [this](std::optional<double> seconds) {
            if (!seconds) {
                setCursorTime(std::nullopt);
            } else {
                setCursorTime(viewEnd_ + static_cast<std::int64_t>(*seconds * 1000.0));
            }
        };
        // Zoom and pan move through a log; live, the view follows the newest sample.
        chart->onWheel = [this](double seconds, double steps) {
            if (!review_) return;
            zoomLog(std::pow(0.8, steps), viewEnd_ + static_cast<std::int64_t>(seconds * 1000.0));
        };
        chart->onDrag = [this](double seconds) {
            if (review_) panLog(static_cast<std::int64_t>(-seconds * 1000.0));
        };
        charts->addWidget(chart, 1);
        charts_.push_back(chart);
    }

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addLayout(readoutRow);
    layout->addWidget(chartArea_, 1);

    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (dirty_ && !paused_) redraw();
    });
    updateStatus();
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::addSample(std::int64_t msSinceEpoch, const LiveData& data) {
    history_.add(msSinceEpoch, data);
    const bool wasOffline = offline_;
    offline_ = false;
    dirty_ = true;
    if (wasOffline) updateStatus();
}

void TrendWindow::linkDropped() {
    history_.breakLine();
    offline_ = true;
    dirty_ = true;
    updateStatus();
}

void TrendWindow::setSpanSeconds(int seconds) {
    if (seconds <= 0 || seconds == spanSeconds_) return;
    spanSeconds_ = seconds;
    const int index = span_->findData(seconds);
    if (index >= 0 && index != span_->currentIndex()) span_->setCurrentIndex(index);
    // Paused, the view keeps its end and shows more or less of what led up to it.
    if (paused_ && !review_) shown_ = history_.between(viewEnd_ - spanSeconds_ * 1000LL, viewEnd_);
    redraw();
}

void TrendWindow::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    redraw();
}

void TrendWindow::takeSnapshot() {
    const auto newest = history_.newest();
    viewEnd_ = newest.value_or(0);
    shown_ = newest ? history_.between(viewEnd_ - spanSeconds_ * 1000LL, viewEnd_)
                    : std::vector<TrendSample>{};
}

int TrendWindow::buckets() const {
    // About one slice per pixel: finer cannot be seen, coarser would hide spikes.
    return std::max(200, charts_.front()->plotWidth());
}

std::int64_t TrendWindow::viewSpanMs() const {
    return review_ ? review_->spanMs : spanSeconds_ * 1000LL;
}

std::span<const TrendSample> TrendWindow::viewSamples() const {
    if (!review_) return shown_;
    const auto& all = review_->samples;
    const auto byTime = [](const TrendSample& s, std::int64_t ms) { return s.ms < ms; };
    const auto first = std::lower_bound(all.begin(), all.end(), viewFrom(), byTime);
    const auto last = std::lower_bound(first, all.end(), viewEnd_ + 1, byTime);
    return {first, last};
}

void TrendWindow::redraw() {
    if (!paused_ && !review_) takeSnapshot();
    const std::int64_t from = viewFrom();
    const auto samples = viewSamples();
    const int slices = buckets();
    bool scalesMoved = false;
    for (TrendChart* chart : charts_) {
        scalesMoved |= chart->plot(samples, from, viewEnd_, slices);
    }
    scalesMoved |= alignCharts();
    // The charts lay out their axes on a posted request; done now, the cursor and an export
    // that follows see the new scales, not the last ones. Most redraws only move the lines
    // along scales and sizes that stay as they were, and lay out nothing.
    if (scalesMoved || chartArea_->size() != laidOutFor_) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        laidOutFor_ = chartArea_->size();
    }
    setCursorTime(cursor_ ? std::optional(viewEnd_ + *cursor_) : std::nullopt);
    dirty_ = false;
    updateStatus();
}

bool TrendWindow::alignCharts() {
    int widest = 0;
    for (const TrendChart* chart : charts_) widest = std::max(widest, chart->valueLabelWidth());
    bool moved = false;
    for (TrendChart* chart : charts_) {
        moved |= chart->setLeftMargin(widest - chart->valueLabelWidth());
    }
    return moved;
}

void TrendWindow::setCursorTime(std::optional<std::int64_t> msSinceEpoch) {
    // Held relative to the view's end: while the view scrolls, the cursor stays where the
    // mouse is and the values under it move past.
    cursor_ = msSinceEpoch ? std::optional(*msSinceEpoch - viewEnd_) : std::nullopt;
    auto sample = msSinceEpoch ? NearestSample(viewSamples(), *msSinceEpoch) : std::nullopt;
    // Where nothing was measured (before the first sample, while the link was down) the
    // cursor shows nothing rather than values from elsewhere.
    const std::int64_t reach = std::max<std::int64_t>(1000, viewSpanMs() / 100);
    if (sample && std::abs(sample->ms - *msSinceEpoch) > reach) sample.reset();
    // A log knows where its gaps are: inside one, even a wide view shows nothing.
    if (sample && review_ && std::abs(sample->ms - *msSinceEpoch) > kLogGapMs / 4) {
        const auto& all = review_->samples;
        const auto after =
            std::lower_bound(all.begin(), all.end(), *msSinceEpoch,
                             [](const TrendSample& s, std::int64_t ms) { return s.ms < ms; });
        if (after != all.begin() && after != all.end() && after->startsLine) sample.reset();
    }
    cursorSample_ = sample;
    for (TrendChart* chart : charts_) chart->showCursorAt(sample, viewEnd_);
    if (!sample) {
        readout_->clear();
        return;
    }
    const double before = (viewEnd_ - sample->ms) / 1000.0;
    readout_->setText(QStringLiteral("Cursor %1   (%2 s)      %3")
                          .arg(ClockText(sample->ms, true))
                          .arg(before == 0
                                   ? QStringLiteral("0")
                                   : QStringLiteral("\u2212") + QString::number(before, 'f', 1))
                          .arg(StatusBitsText(*sample)));
}

QString TrendWindow::cursorText() const {
    if (!cursorSample_) return {};
    QStringList parts{ClockText(cursorSample_->ms, true)};
    for (const TrendChart* chart : charts_) {
        for (const TrendSeriesSpec& s : chart->spec().series) {
            parts << TrendValueText(s, cursorSample_->value(s.signal), true);
        }
    }
    parts << StatusBitsText(*cursorSample_);
    return parts.join(QStringLiteral(", "));
}

void TrendWindow::updateStatus() {
    QString text;
    const char* colour;
    if (review_) {
        text = QStringLiteral("Log %1 \u2013 %2, %3 gap%4")
                   .arg(ClockText(review_->samples.front().ms, false),
                        ClockText(review_->samples.back().ms, false))
                   .arg(review_->gaps)
                   .arg(review_->gaps == 1 ? QString() : QStringLiteral("s"));
        // What was left out is said, so that a missing stretch is not taken for a gap.
        if (review_->truncated) text += QStringLiteral(", last row cut off");
        if (review_->skippedRows > 0) {
            text += QStringLiteral(", %1 unreadable row%2")
                        .arg(review_->skippedRows)
                        .arg(review_->skippedRows == 1 ? QString() : QStringLiteral("s"));
        }
        colour = "#4fc3f7";
    } else if (paused_) {
        text = QStringLiteral("Paused at ") + ClockText(viewEnd_, false);
        colour = "#e0a030";
    } else if (offline_) {
        text = QStringLiteral("Link offline");
        colour = "#ff5a4a";
    } else if (history_.size() == 0) {
        text = QStringLiteral("Waiting for live data");
        colour = "#b0b0b0";
    } else {
        text = QStringLiteral("\u25cf Live");
        colour = "#5fd35f";
    }
    // A style sheet set anew re-polishes the label and lays out the bar, even when it is
    // the same; the status stays "Live" through almost every redraw. Set before the text,
    // so that the bold font is measured with it.
    const QString style = StatusStyle(colour);
    if (status_->styleSheet() != style) status_->setStyleSheet(style);
    status_->setText(text);
}

std::vector<QPointF> TrendWindow::shownPoints(TrendSignal signal) const {
    std::vector<QPointF> out;
    for (const TrendChart* chart : charts_) {
        const auto points = chart->points(signal);
        out.insert(out.end(), points.begin(), points.end());
    }
    return out;
}

int TrendWindow::shownLines(TrendSignal signal) const {
    int lines = 0;
    for (const TrendChart* chart : charts_) lines += chart->lines(signal);
    return lines;
}

QString TrendWindow::suggestedExportName() const {
    const std::int64_t when =
        viewSamples().empty() ? QDateTime::currentMSecsSinceEpoch() : viewEnd_;
    return QStringLiteral("rkx-trend_") +
           QDateTime::fromMSecsSinceEpoch(when).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".png");
}

bool TrendWindow::exportPng(const QString& path) {
    if (!chartArea_->isVisible()) chartArea_->adjustSize();
    const QPixmap charts = chartArea_->grab();
    constexpr int kHeading = 30;
    QPixmap picture(charts.width(), charts.height() + kHeading);
    picture.fill(FromDesignColour(kWindowColour));
    {
        QPainter p(&picture);
        p.setPen(QColor(0xF0, 0xF0, 0xF0));
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        QString heading = review_
                              ? QStringLiteral("R-KX log ") + QFileInfo(review_->path).fileName()
                              : QString::fromLatin1(kLiveTitle);
        if (!serial_.isEmpty() && !review_) heading += QStringLiteral("   SN ") + serial_;
        if (!viewSamples().empty()) {
            const QDateTime end = QDateTime::fromMSecsSinceEpoch(viewEnd_);
            heading += QStringLiteral("   ") + end.toString(QStringLiteral("yyyy-MM-dd")) +
                       QLatin1Char(' ') + ClockText(viewFrom(), false) +
                       QStringLiteral(" \u2013 ") + ClockText(viewEnd_, false);
        }
        p.drawText(QRect(12, 0, picture.width() - 24, kHeading), Qt::AlignVCenter, heading);
        p.drawPixmap(0, kHeading, charts);
    }
    return picture.save(path, "PNG");
}

void TrendWindow::exportView() {
    // What is saved is what the window shows now, not as of its last repaint.
    if (dirty_ && !paused_) redraw();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(suggestedExportName());
    QString path = chooseExportFile ? chooseExportFile(suggested)
                                    : QFileDialog::getSaveFileName(
                                          this, QStringLiteral("Export trend"), suggested,
                                          QStringLiteral("PNG picture (*.png)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    if (!exportPng(path)) {
        QMessageBox::warning(this, QStringLiteral("Export trend"),
                             QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path));
    }
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
    repaint_.start();
}

void TrendWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden, the samples are still collected but nothing is drawn.
    repaint_.stop();
}

}  // namespace rkx

namespace rkx {

const QString& TrendWindow::reviewedLog() const {
    static const QString none;
    return review_ ? review_->path : none;
}

bool TrendWindow::openLog(const QString& path) {
    const LiveLogReading reading = ReadLiveLog(std::filesystem::path(path.toStdU16String()));
    if (!reading.ok) {
        const QString why = QString::fromStdString(reading.error);
        if (reportProblem) {
            reportProblem(why);
        } else {
            QMessageBox::warning(this, QStringLiteral("Open log"), why);
        }
        return false;
    }
    Review review;
    review.path = path;
    review.samples.reserve(reading.log.samples.size());
    std::int64_t previous = reading.log.samples.front().ms;
    for (const LoggedSample& s : reading.log.samples) {
        review.samples.push_back(MakeTrendSample(s.ms, s.data, s.ms - previous > kLogGapMs));
        previous = s.ms;
    }
    review.gaps = static_cast<int>(reading.log.gaps.size());
    review.truncated = reading.log.truncated;
    review.skippedRows = reading.log.skippedRows;
    review_ = std::move(review);
    cursor_.reset();
    span_->setEnabled(false);
    pause_->setEnabled(false);
    live_->setVisible(true);
    showWholeLog();
    updateTitle();
    return true;
}

void TrendWindow::chooseAndOpenLog() {
    const QString folder =
        review_ ? QFileInfo(review_->path).absolutePath()
                : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path =
        chooseLogFile ? chooseLogFile()
                      : QFileDialog::getOpenFileName(this, QStringLiteral("Open log"), folder,
                                                     QStringLiteral("Live data log (*.csv)"));
    if (!path.isEmpty()) openLog(path);
}

void TrendWindow::showLive() {
    if (!review_) return;
    review_.reset();
    cursor_.reset();
    span_->setEnabled(true);
    pause_->setEnabled(true);
    live_->setVisible(false);
    // Paused before the log was opened, the view comes back where it was held.
    if (paused_) shown_ = history_.between(viewEnd_ - spanSeconds_ * 1000LL, viewEnd_);
    updateTitle();
    redraw();
}

void TrendWindow::updateTitle() {
    setWindowTitle(review_ ? QStringLiteral("R-KX log review \u2013 ") +
                                 QFileInfo(review_->path).fileName()
                           : QString::fromLatin1(kLiveTitle));
}

void TrendWindow::clampLogView() {
    const std::int64_t first = review_->samples.front().ms;
    const std::int64_t last = review_->samples.back().ms;
    const std::int64_t whole = std::max(kClosestLogSpanMs, last - first);
    review_->spanMs = std::clamp(review_->spanMs, kClosestLogSpanMs, whole);
    viewEnd_ = std::clamp(viewEnd_, first + review_->spanMs, std::max(last, first + whole));
}

void TrendWindow::showWholeLog() {
    if (!review_) return;
    review_->spanMs = review_->samples.back().ms - review_->samples.front().ms;
    viewEnd_ = review_->samples.back().ms;
    clampLogView();
    redraw();
}

void TrendWindow::zoomLog(double factor, std::int64_t around) {
    if (!review_ || factor <= 0) return;
    const std::int64_t from = viewFrom();
    const double share = viewSpanMs() > 0 ? double(around - from) / viewSpanMs() : 1.0;
    review_->spanMs = static_cast<std::int64_t>(std::llround(review_->spanMs * factor));
    review_->spanMs = std::max(review_->spanMs, kClosestLogSpanMs);
    // The moment under the mouse stays under it.
    viewEnd_ = around + static_cast<std::int64_t>(std::llround((1.0 - share) * review_->spanMs));
    clampLogView();
    redraw();
}

void TrendWindow::panLog(std::int64_t ms) {
    if (!review_) return;
    viewEnd_ += ms;
    clampLogView();
    redraw();
}

void TrendWindow::keyPressEvent(QKeyEvent* event) {
    if (!review_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::int64_t middle = viewEnd_ - viewSpanMs() / 2;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomLog(0.5, middle);
            break;
        case Qt::Key_Minus:
            zoomLog(2.0, middle);
            break;
        case Qt::Key_Left:
            panLog(-viewSpanMs() / 4);
            break;
        case Qt::Key_Right:
            panLog(viewSpanMs() / 4);
            break;
        case Qt::Key_Home:
            showWholeLog();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TrendWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TrendWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openLog(path);
}

}  // namespace rkx
