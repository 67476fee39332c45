#include "windows/trend_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cstdlib>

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
    setWindowTitle(QStringLiteral("R-KX live trend"));
    resize(960, 820);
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

    readout_ = new QLabel(client);
    readout_->setObjectName(QStringLiteral("trendReadout"));
    readout_->setStyleSheet(QStringLiteral("color: #e0a030;"));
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
    bar->addWidget(readout_, 1);
    bar->addWidget(status_);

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
        charts->addWidget(chart, 1);
        charts_.push_back(chart);
    }

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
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
    if (paused_) shown_ = history_.between(viewEnd_ - spanSeconds_ * 1000LL, viewEnd_);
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

void TrendWindow::redraw() {
    if (!paused_) takeSnapshot();
    const std::int64_t from = viewEnd_ - spanSeconds_ * 1000LL;
    const int slices = buckets();
    bool scalesMoved = false;
    for (TrendChart* chart : charts_) {
        scalesMoved |= chart->plot(shown_, from, viewEnd_, slices);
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
    auto sample = msSinceEpoch ? NearestSample(shown_, *msSinceEpoch) : std::nullopt;
    // Where nothing was measured (before the first sample, while the link was down) the
    // cursor shows nothing rather than values from elsewhere.
    const std::int64_t reach = std::max<std::int64_t>(1000, spanSeconds_ * 10LL);
    if (sample && std::abs(sample->ms - *msSinceEpoch) > reach) sample.reset();
    cursorSample_ = sample;
    for (TrendChart* chart : charts_) chart->showCursorAt(sample, viewEnd_);
    if (!sample) {
        readout_->clear();
        return;
    }
    const double before = (viewEnd_ - sample->ms) / 1000.0;
    readout_->setText(QStringLiteral("Cursor %1   (%2 s)")
                          .arg(ClockText(sample->ms, true))
                          .arg(before == 0
                                   ? QStringLiteral("0")
                                   : QStringLiteral("\u2212") + QString::number(before, 'f', 1)));
}

QString TrendWindow::cursorText() const {
    if (!cursorSample_) return {};
    QStringList parts{ClockText(cursorSample_->ms, true)};
    for (const TrendChart* chart : charts_) {
        for (const TrendSeriesSpec& s : chart->spec().series) {
            parts << TrendValueText(s, cursorSample_->value(s.signal), true);
        }
    }
    return parts.join(QStringLiteral(", "));
}

void TrendWindow::updateStatus() {
    QString text;
    const char* colour;
    if (paused_) {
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
    status_->setText(text);
    // A style sheet set anew re-polishes the label and lays out the bar, even when it is
    // the same; the status stays "Live" through almost every redraw.
    const QString style = StatusStyle(colour);
    if (status_->styleSheet() != style) status_->setStyleSheet(style);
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
    const std::int64_t when = shown_.empty() ? QDateTime::currentMSecsSinceEpoch() : viewEnd_;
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
        QString heading = QStringLiteral("R-KX live trend");
        if (!serial_.isEmpty()) heading += QStringLiteral("   SN ") + serial_;
        if (!shown_.empty()) {
            const QDateTime end = QDateTime::fromMSecsSinceEpoch(viewEnd_);
            heading += QStringLiteral("   ") + end.toString(QStringLiteral("yyyy-MM-dd")) +
                       QLatin1Char(' ') + ClockText(viewEnd_ - spanSeconds_ * 1000LL, false) +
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
