#include "windows/trend_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
#include <limits>

#include "connection/live_log_reader.h"
#include "look/colours.h"
#include "windows/trend_chart.h"

namespace rkx {

namespace {

// Each chart's value axis; the lines on it are the rows of the table of live values that
// name the chart, in the table's order, so that lines on one chart read against one scale.
struct ChartAxis {
    TrendChartId chart;
    AxisRule rule;
    const char* labelFormat;
};
constexpr ChartAxis kChartAxes[] = {
    {TrendChartId::Voltage, {2.0, false}, "%.1f"},
    {TrendChartId::Rpm, {500.0, true}, "%.0f"},
    {TrendChartId::Temperature, {10.0, false}, "%.0f"},
    {TrendChartId::Percent, {100.0, true}, "%.0f"},
    {TrendChartId::InjectionTime, {1.0, true}, "%.1f"},
};

static_assert(
    [] {
        for (const LiveSignalInfo& info : kLiveSignals) {
            bool drawn = false;
            for (const ChartAxis& axis : kChartAxes) drawn = drawn || axis.chart == info.chart;
            if (!drawn) return false;
        }
        return true;
    }(),
    "every live value's chart has its axis");

std::vector<TrendChartSpec> ChartSpecs() {
    std::vector<TrendChartSpec> specs;
    for (const ChartAxis& axis : kChartAxes) {
        TrendChartSpec spec{{}, axis.rule, QString::fromLatin1(axis.labelFormat)};
        for (const LiveSignalInfo& info : kLiveSignals) {
            if (info.chart != axis.chart) continue;
            spec.series.push_back({info.signal, QString::fromUtf8(info.trendName),
                                   QString::fromUtf8(info.unit), QColor::fromRgb(info.colour),
                                   info.decimals});
        }
        specs.push_back(std::move(spec));
    }
    return specs;
}

QString ClockText(std::int64_t ms, bool tenths) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    QString text = t.toString(QStringLiteral("HH:mm:ss"));
    if (tenths) text += QLatin1Char('.') + QString::number(t.time().msec() / 100);
    return text;
}

// The four status bits as the CSV log has them, 1 for set, the lowest bit first.
QString StatusBitsText(const TrendSample& s) {
    QStringList parts;
    for (auto b = kStatusBits.rbegin(); b != kStatusBits.rend(); ++b) {
        parts << QString::fromLatin1(b->caption) + QLatin1Char(' ') +
                     QLatin1Char(s.isSet(b->bit) ? '1' : '0');
    }
    return parts.join(QStringLiteral("   "));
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

    spanLabel_ = new QLabel(QStringLiteral("Span"), client);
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
    bar->addWidget(spanLabel_);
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

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addLayout(readoutRow);
    layout->addWidget(chartArea_, 1);

    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (dirty_ && !paused_ && drawable()) redraw();
    });
    // The log's keys reach the window whichever of its controls has the focus.
    for (QWidget* child : client->findChildren<QWidget*>()) child->installEventFilter(this);
    updateStatus();
}

void TrendWindow::buildCharts() {
    // The charts come with the first drawing, not with the program's start: most runs never
    // open the trend, and the samples are collected without them.
    if (!charts_.empty()) return;
    auto* charts = static_cast<QVBoxLayout*>(chartArea_->layout());
    const auto specs = ChartSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        auto* chart = new TrendChart(specs[i], i + 1 == specs.size(), chartArea_);
        connect(chart, &TrendChart::hovered, this, [this](double seconds) {
            setCursorTime(viewEnd() + static_cast<std::int64_t>(seconds * 1000.0));
        });
        connect(chart, &TrendChart::hoverEnded, this, [this] { setCursorTime(std::nullopt); });
        // Zoom and pan move through a log; live, the view follows the newest sample.
        connect(chart, &TrendChart::wheelTurned, this, [this](double seconds, double steps) {
            if (!review_) return;
            zoomLog(std::pow(0.8, steps), viewEnd() + static_cast<std::int64_t>(seconds * 1000.0));
        });
        connect(chart, &TrendChart::dragged, this, [this](double seconds) {
            if (review_) panLog(static_cast<std::int64_t>(-seconds * 1000.0));
        });
        charts->addWidget(chart, 1);
        charts_.push_back(chart);
        chart->show();
    }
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
    if (seconds <= 0 || seconds == spanSeconds()) return;
    viewport_.setLiveSpan(seconds);
    const int index = span_->findData(seconds);
    if (index >= 0 && index != span_->currentIndex()) span_->setCurrentIndex(index);
    // Paused, the view keeps its end and shows more or less of what led up to it.
    if (paused_ && !review_) shown_ = history_.between(viewFrom(), viewEnd());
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
    viewport_.endAt(newest.value_or(0));
    shown_ = newest ? history_.between(viewFrom(), viewEnd()) : std::vector<TrendSample>{};
}

int TrendWindow::buckets() const {
    // About one slice per pixel: finer cannot be seen, coarser would hide spikes.
    return std::max(200, charts_.front()->plotWidth());
}

std::span<const TrendSample> TrendWindow::viewSamples() const {
    if (!review_) return shown_;
    return SamplesBetween(review_->samples, viewFrom(), viewEnd());
}

void TrendWindow::redraw() {
    buildCharts();
    if (!paused_ && !review_) takeSnapshot();
    const std::int64_t from = viewFrom();
    const auto samples = viewSamples();
    const int slices = buckets();
    // About one label per 90 pixels of the bottom chart.
    const auto logScale = review_ ? std::optional(viewport_.logTimeScale(
                                        std::clamp(charts_.back()->plotWidth() / 90, 3, 12)))
                                  : std::nullopt;
    bool scalesMoved = false;
    for (TrendChart* chart : charts_) {
        scalesMoved |= chart->plot(samples, from, viewEnd(), slices, logScale);
    }
    // The charts lay out their axes on a posted request; done now, the cursor and an export
    // that follows see the new scales, not the last ones. Most redraws only move the lines
    // along scales and sizes that stay as they were, and lay out nothing.
    if (scalesMoved || chartArea_->size() != laidOutFor_) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Their plots' edges are known once laid out; lined up, they are laid out again, and
        // a margin can move a label that decides an edge, hence a second look.
        for (int pass = 0; pass < 3 && alignCharts(); ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        laidOutFor_ = chartArea_->size();
    }
    setCursorTime(cursor_ ? std::optional(viewEnd() + *cursor_) : std::nullopt);
    dirty_ = false;
    updateStatus();
}

bool TrendWindow::alignCharts() {
    // Every plot starts where the one with the widest value labels must, and ends where the
    // one whose time labels reach furthest right must.
    double left = 0;
    double right = std::numeric_limits<double>::max();
    for (const TrendChart* chart : charts_) {
        const auto [l, r] = chart->plotEdgesWithoutMargins();
        left = std::max(left, l);
        right = std::min(right, r);
    }
    bool moved = false;
    for (TrendChart* chart : charts_) {
        const auto [l, r] = chart->plotEdgesWithoutMargins();
        moved |= chart->setPlotMargins(static_cast<int>(std::lround(left - l)),
                                       static_cast<int>(std::lround(r - right)));
    }
    return moved;
}

void TrendWindow::setCursorTime(std::optional<std::int64_t> msSinceEpoch) {
    // Held relative to the view's end: while the view scrolls, the cursor stays where the
    // mouse is and the values under it move past.
    cursor_ = msSinceEpoch ? std::optional(*msSinceEpoch - viewEnd()) : std::nullopt;
    const auto inView = viewSamples();
    const auto sample =
        msSinceEpoch
            ? viewport_.cursorSample(
                  inView, review_ ? std::span<const TrendSample>(review_->samples) : inView,
                  *msSinceEpoch)
            : std::nullopt;
    cursorSample_ = sample;
    for (TrendChart* chart : charts_) chart->showCursorAt(sample, viewEnd());
    if (!sample) {
        readout_->clear();
        return;
    }
    const double before = (viewEnd() - sample->ms) / 1000.0;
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
    for (const TrendChartSpec& chart : ChartSpecs()) {
        for (const TrendSeriesSpec& s : chart.series) {
            parts << TrendValueText(s, *cursorSample_, true);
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
        if (!review_->missing.empty()) {
            QStringList names;
            for (const TrendSignal s : review_->missing) {
                names << QString::fromUtf8(InfoOf(s).trendName);
            }
            text += QStringLiteral(", not logged: ") + names.join(QStringLiteral(", "));
        }
        colour = "#4fc3f7";
    } else if (paused_) {
        text = QStringLiteral("Paused at ") + ClockText(viewEnd(), false);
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
        viewSamples().empty() ? QDateTime::currentMSecsSinceEpoch() : viewEnd();
    return QStringLiteral("rkx-trend_") +
           QDateTime::fromMSecsSinceEpoch(when).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".png");
}

bool TrendWindow::exportPng(const QString& path) {
    buildCharts();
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
            const QDateTime end = QDateTime::fromMSecsSinceEpoch(viewEnd());
            heading += QStringLiteral("   ") + end.toString(QStringLiteral("yyyy-MM-dd")) +
                       QLatin1Char(' ') + ClockText(viewFrom(), false) +
                       QStringLiteral(" \u2013 ") + ClockText(viewEnd(), false);
        }
        p.drawText(QRect(12, 0, picture.width() - 24, kHeading), Qt::AlignVCenter, heading);
        p.drawPixmap(0, kHeading, charts);
    }
    return picture.save(path, "PNG");
}

void TrendWindow::exportView() {
    // What is saved is what the window shows now, not as of its last repaint.
    if (dirty_ && !paused_) redraw();
    FileQuestion question;
    question.kind = FileQuestion::Kind::Save;
    question.title = QStringLiteral("Export trend");
    question.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    question.name = suggestedExportName();
    question.filter = QStringLiteral("PNG picture (*.png)");
    QString path = files_->choose(this, question);
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    if (!exportPng(path)) {
        files_->tellFailure(this, QStringLiteral("Export trend"),
                            QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path));
    }
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!drawable()) return;
    redraw();
    repaint_.start();
}

void TrendWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden, the samples are still collected but nothing is drawn.
    repaint_.stop();
}

bool TrendWindow::drawable() const {
    return isVisible() && !isMinimized();
}

void TrendWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Minimised, the window gets no hide event; brought back, it shows what came meanwhile.
    if (isMinimized()) {
        repaint_.stop();
    } else if (isVisible() && !repaint_.isActive()) {
        if (dirty_ && !paused_) redraw();
        repaint_.start();
    }
}

}  // namespace rkx
