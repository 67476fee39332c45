/*
 * Draws one dark-themed QtCharts chart of trend samples. Each signal in the spec gets a pool of
 * line series, one per unbroken piece, on a seconds axis ending at 0 and a value axis fitted to
 * the data. plot rebuilds the pieces with TrendLines, refits the value axis with FitAxis and
 * NiceTicks, and reports whether a scale changed so the caller can lay out again and align charts
 * through plotEdgesWithoutMargins and setPlotMargins. Mouse input is turned into seconds on the
 * plot and leaves as signals, and the cursor moves only when showCursorAt is called.
 */
#include "windows/trend_chart.h"

#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

namespace rkx {

namespace {

// The dark look of the main window, a shade deeper where the lines are drawn.
const QColor kChartBackground(0x3C, 0x3C, 0x3C);
const QColor kPlotBackground(0x2A, 0x2A, 0x2A);
const QColor kGrid(0x50, 0x50, 0x50);
const QColor kText(0xF0, 0xF0, 0xF0);
const QColor kCursor(0xE0, 0xA0, 0x30);  // the focus colour of the window's buttons

constexpr char kTimeLabelFormat[] = "%.0f s";

// Returns one more than the interval count for the first step that splits the span into at most
// six whole intervals. For a 120 s span, 10 s gives 12 intervals, too many, while 30 s gives
// exactly 4, so 5 ticks fall at -120, -90, -60, -30 and 0. A span that no step divides evenly,
// such as 45 s, falls back to 5 ticks.
int TickCount(double spanSeconds) {
    // A tick every 10 s, 30 s, minute or more, whichever gives a readable count.
    for (double step : {10.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0}) {
        const double ticks = spanSeconds / step;
        if (ticks <= 6 && std::abs(ticks - std::round(ticks)) < 1e-9) {
            return static_cast<int>(ticks) + 1;
        }
    }
    return 5;
}

}  // namespace

// The name is prefixed only when withName is set, and showCursorAt sets it when the chart holds
// more than one signal. Decimals come from the series spec, and the unit is appended after a space
// only if it is non-empty.
QString TrendValueText(const TrendSeriesSpec& series, const TrendSample& sample, bool withName) {
    QString text;
    if (!sample.has(series.signal)) {
        text = QStringLiteral("\u2014");
    } else {
        text = QString::number(sample.value(series.signal), 'f', series.decimals);
        if (!series.unit.isEmpty()) text += QLatin1Char(' ') + series.unit;
    }
    return withName ? series.name + QLatin1Char(' ') + text : text;
}

// The QChart is handed to the view, and the axes, series and cursor items below are all created as
// its children.
TrendChart::TrendChart(TrendChartSpec spec, bool timeLabels, QWidget* parent)
    : QChartView(new QChart, parent), spec_(std::move(spec)), timeLabels_(timeLabels) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    // Keys belong to the window (zoom and pan), not to the view's own scrolling.
    setFocusPolicy(Qt::NoFocus);
    // Charts that show time labels need extra height for the label row.
    setMinimumHeight(timeLabels ? 130 : 108);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(kChartBackground);

    QChart* c = chart();
    c->setBackgroundBrush(kChartBackground);
    c->setBackgroundRoundness(0);
    c->setBackgroundPen(Qt::NoPen);
    c->setPlotAreaBackgroundBrush(kPlotBackground);
    c->setPlotAreaBackgroundVisible(true);
    c->setMargins(QMargins(0, 0, 0, 0));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    // Live data arrives ten times a second; animation would only lag behind it.
    c->setAnimationOptions(QChart::NoAnimation);

    QLegend* legend = c->legend();
    legend->setAlignment(Qt::AlignTop);
    legend->setLabelColor(kText);
    legend->setBackgroundVisible(false);
    QFont legendFont = legend->font();
    legendFont.setPixelSize(12);
    legend->setFont(legendFont);

    QFont axisFont = font();
    axisFont.setPixelSize(11);
    time_ = new QValueAxis(c);
    time_->setLabelFormat(QString::fromLatin1(kTimeLabelFormat));
    time_->setLabelsVisible(timeLabels);
    time_->setLabelsBrush(kText);
    time_->setLabelsFont(axisFont);
    time_->setGridLineColor(kGrid);
    time_->setLinePen(QPen(kGrid));
    time_->setMinorTickCount(0);
    c->addAxis(time_, Qt::AlignBottom);

    // A second bottom axis, hidden until a log scale is given. Its dynamic ticks anchored at 0 let
    // the interval set in showLogTime give round labels. No series attaches to it, so it only
    // labels the plot and never positions points.
    logTime_ = new QValueAxis(c);
    logTime_->setLabelsVisible(timeLabels);
    logTime_->setLabelsBrush(kText);
    logTime_->setLabelsFont(axisFont);
    logTime_->setGridLineColor(kGrid);
    logTime_->setLinePen(QPen(kGrid));
    logTime_->setMinorTickCount(0);
    logTime_->setTickType(QValueAxis::TicksDynamic);
    logTime_->setTickAnchor(0);
    logTime_->setVisible(false);
    c->addAxis(logTime_, Qt::AlignBottom);

    value_ = new QValueAxis(c);
    value_->setLabelFormat(spec_.labelFormat);
    value_->setLabelsBrush(kText);
    value_->setLabelsFont(axisFont);
    value_->setGridLineColor(kGrid);
    value_->setLinePen(QPen(kGrid));
    value_->setTickCount(5);
    c->addAxis(value_, Qt::AlignLeft);

    // Every pool starts with one line, so lines.front() exists for each pool, and showCursorAt,
    // secondsAt and legendText rely on that.
    for (const TrendSeriesSpec& s : spec_.series) pools_.push_back({s, {}, 0});
    for (Pool& pool : pools_) line(pool, 0);  // the first line carries the legend entry

    cursorLine_ = new QGraphicsLineItem(c);
    cursorLine_->setPen(QPen(kCursor, 1, Qt::DashLine));
    cursorLine_->setZValue(10);
    cursorBox_ = new QGraphicsRectItem(c);
    cursorBox_->setBrush(QColor(0x1E, 0x1E, 0x1E, 230));
    cursorBox_->setPen(QPen(kCursor));
    cursorBox_->setZValue(11);
    cursorText_ = new QGraphicsSimpleTextItem(c);
    cursorText_->setBrush(kText);
    QFont cursorFont = font();
    cursorFont.setPixelSize(12);
    cursorText_->setFont(cursorFont);
    cursorText_->setZValue(12);
    // Hides the cursor items until a sample is given.
    showCursorAt(std::nullopt, 0);

    // Scales before the first plot: the last 120 seconds, and zero up to the rule's minimum span.
    time_->setRange(-120, 0);
    value_->setRange(0, spec_.rule.minimumSpan);
}

// For example, a spec named Pump with unit rpm gives "Pump (rpm)", or "Pump (rpm) — not logged".
QString TrendChart::LegendName(const TrendSeriesSpec& spec, bool notLogged) {
    QString name = spec.name + QStringLiteral(" (") + spec.unit + QLatin1Char(')');
    if (notLogged) name += QStringLiteral(" \u2014 not logged");
    return name;
}

// Grows the pool's series on demand up to index and returns that one. Series are only cleared,
// never removed, so a pool keeps as many as its most broken plot needed. Each new series gets the
// pool's name, colour and both main axes. Only the first keeps a visible legend marker, so each
// signal has a single legend entry.
QLineSeries* TrendChart::line(Pool& pool, int index) {
    while (static_cast<int>(pool.lines.size()) <= index) {
        auto* series = new QLineSeries(chart());
        series->setName(LegendName(pool.spec, false));
        QPen pen(pool.spec.colour);
        pen.setWidthF(1.6);
        series->setPen(pen);
        chart()->addSeries(series);
        series->attachAxis(time_);
        series->attachAxis(value_);
        if (!pool.lines.empty()) {
            for (QLegendMarker* marker : chart()->legend()->markers(series)) {
                marker->setVisible(false);
            }
        }
        pool.lines.push_back(series);
    }
    return pool.lines[static_cast<std::size_t>(index)];
}

bool TrendChart::plot(std::span<const TrendSample> samples, std::int64_t from, std::int64_t to,
                      int buckets, const std::optional<LogTimeScale>& logScale) {
    std::vector<std::vector<QPointF>> all;
    for (Pool& pool : pools_) {
        // One point list per unbroken piece of measurement, with at most two points per bucket.
        auto lines = TrendLines(samples, pool.spec.signal, from, to, buckets);
        const int count = static_cast<int>(lines.size());
        for (int i = 0; i < count; ++i) {
            const auto& points = lines[static_cast<std::size_t>(i)];
            line(pool, i)->replace(QList<QPointF>(points.begin(), points.end()));
        }
        // Series left over from an earlier, more broken plot are emptied rather than deleted, so
        // line() can reuse them later.
        for (int i = count; i < pool.used; ++i) pool.lines[static_cast<std::size_t>(i)]->clear();
        pool.used = count;
        for (auto& l : lines) all.push_back(std::move(l));
        // A log's missing column is absent from every one of its samples: its legend says
        // so, rather than leaving an empty plot under the value's name.
        const bool notLogged = !samples.empty() && !samples.front().has(pool.spec.signal);
        // Only the first sample decides, and an empty span counts as logged. The legend entry is
        // renamed only when the flag changes.
        if (notLogged != pool.notLogged) {
            pool.notLogged = notLogged;
            pool.lines.front()->setName(LegendName(pool.spec, notLogged));
        }
    }
    // For example, from and to one minute apart give a span of 60, so the time axis runs from -60
    // to 0.
    const double span = (to - from) / 1000.0;
    // A label needs about 20 pixels of height; fewer ticks than that allows stay readable.
    const int room = static_cast<int>(chart()->plotArea().height()) / 20;
    // room is how many 20-pixel labels fit in the last laid-out plot height. A 90-pixel plot gives
    // 4, and the clamp keeps the value axis between 2 and 5 intervals.
    const AxisTicks ticks = NiceTicks(FitAxis(all, spec_.rule), std::clamp(room, 2, 5));
    // The axes are touched only when something differs. Exact comparison is enough because
    // unchanged inputs produce the same doubles, and returning false lets the caller skip a new
    // layout.
    const bool moved = time_->min() != -span || time_->max() != 0 ||
                       time_->tickCount() != TickCount(span) || value_->min() != ticks.low ||
                       value_->max() != ticks.high || value_->tickCount() != ticks.count ||
                       logScale_ != logScale;
    if (!moved) return false;
    // showLogTime stores logScale in logScale_, which the comparison above reads on the next call.
    showLogTime(logScale);
    time_->setRange(-span, 0);
    time_->setTickCount(TickCount(span));
    value_->setRange(ticks.low, ticks.high);
    value_->setTickCount(ticks.count);
    return true;
}

void TrendChart::showLogTime(const std::optional<LogTimeScale>& scale) {
    logScale_ = scale;
    // Seconds before the view's end say nothing of where a dragged view lies in a log: its
    // axis reads the time since the recording began, on round steps that move with it.
    time_->setVisible(!scale);
    logTime_->setVisible(scale.has_value());
    if (!scale) return;
    // For example, decimals 1 and unit "min" give the label format "%.1f min".
    logTime_->setLabelFormat(
        QStringLiteral("%.%1f %2").arg(scale->decimals).arg(QLatin1String(scale->unit)));
    // Dynamic ticks fall on multiples of step counted from the anchor 0, within low to high.
    logTime_->setTickInterval(scale->step);
    logTime_->setRange(scale->low, scale->high);
}

void TrendChart::showCursorAt(const std::optional<TrendSample>& sample, std::int64_t viewEnd) {
    const bool shown = sample.has_value() && !pools_.empty();
    cursorLine_->setVisible(shown);
    cursorBox_->setVisible(shown);
    cursorText_->setVisible(shown);
    if (!shown) return;

    // x is the sample's place on the axis in seconds before viewEnd, so a sample 1500 ms before it
    // gives -1.5.
    const double x = (sample->ms - viewEnd) / 1000.0;
    const QRectF area = chart()->plotArea();
    // Any series maps values to pixels, because every series shares the same two axes.
    QLineSeries* any = pools_.front().lines.front();
    const double px = chart()->mapToPosition(QPointF(x, 0), any).x();
    cursorLine_->setLine(px, area.top(), px, area.bottom());

    QStringList texts;
    for (const Pool& pool : pools_) {
        texts << TrendValueText(pool.spec, *sample, pools_.size() > 1);
    }
    cursorText_->setText(texts.join(QStringLiteral("   ")));
    const QRectF text = cursorText_->boundingRect();
    // Right of the line, or left of it where the right edge is too near.
    double left = px + 6;
    // Flips the box to the left when the text plus 8 pixels of padding would pass the plot's right
    // edge.
    if (left + text.width() + 8 > area.right()) left = px - 6 - text.width() - 8;
    // At the top of the plot, unless a line runs through there at the cursor.
    double highest = area.bottom();
    // Pixel y grows downward, so highest ends as the topmost pixel of the measured values at the
    // cursor.
    for (const Pool& pool : pools_) {
        if (!sample->has(pool.spec.signal)) continue;
        const QPointF at(x, sample->value(pool.spec.signal));
        highest = std::min(highest, chart()->mapToPosition(at, any).y());
    }
    const double height = text.height() + 4;
    // The box goes at the top of the plot only if more than its height plus 8 pixels separate the
    // plot's top from that topmost value; otherwise it goes at the bottom.
    const double top =
        highest - area.top() > height + 8 ? area.top() + 4 : area.bottom() - height - 4;
    const QRectF box(left, top, text.width() + 8, height);
    cursorBox_->setRect(box);
    cursorText_->setPos(box.left() + 4, box.top() + 2);
}

// Joins the points of the in-use series for signal from every pool carrying it, in series order.
// Reading only up to used skips the emptied extras.
std::vector<QPointF> TrendChart::points(TrendSignal signal) const {
    std::vector<QPointF> out;
    for (const Pool& pool : pools_) {
        if (pool.spec.signal != signal) continue;
        for (int i = 0; i < pool.used; ++i) {
            const QList<QPointF> p = pool.lines[static_cast<std::size_t>(i)]->points();
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    return out;
}

// Returns the first line's name, which plot switches to the not-logged form, or an empty string
// when no pool carries signal.
QString TrendChart::legendText(TrendSignal signal) const {
    for (const Pool& pool : pools_) {
        if (pool.spec.signal == signal) return pool.lines.front()->name();
    }
    return {};
}

int TrendChart::lines(TrendSignal signal) const {
    for (const Pool& pool : pools_) {
        if (pool.spec.signal == signal) return pool.used;
    }
    return 0;
}

// Never below 1, so mouseMoveEvent can divide by it even before the first layout gives the plot a
// width.
int TrendChart::plotWidth() const {
    return std::max(1, static_cast<int>(chart()->plotArea().width()));
}

// Adds the current margins back, which gives the plot's edges as if both margins were zero, so
// each chart's margin can be set to reach the common edges.
std::pair<double, double> TrendChart::plotEdgesWithoutMargins() const {
    const QRectF area = chart()->plotArea();
    const QMargins margins = chart()->margins();
    return {area.left() - margins.left(), area.right() + margins.right()};
}

// Negative margins become 0. Returns false when nothing changed, so no relayout is needed.
bool TrendChart::setPlotMargins(int left, int right) {
    const QMargins margins(std::max(0, left), 0, std::max(0, right), 0);
    if (chart()->margins() == margins) return false;
    chart()->setMargins(margins);
    return true;
}

// Maps the view point through the scene into chart coordinates. Points outside the plot area, and
// charts with no pools, give nothing.
std::optional<double> TrendChart::secondsAt(QPointF viewPoint) const {
    if (pools_.empty()) return std::nullopt;
    const QPointF at = chart()->mapFromScene(mapToScene(viewPoint.toPoint()));
    if (!chart()->plotArea().contains(at)) return std::nullopt;
    return chart()->mapToValue(at, pools_.front().lines.front()).x();
}

void TrendChart::reportHover(std::optional<double> seconds) {
    if (seconds) {
        emit hovered(*seconds);
    } else {
        emit hoverEnded();
    }
}

void TrendChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // The visible time range over the plot width gives seconds per pixel, so 120 s over 600 px is
    // 0.2 and a 15-pixel move right emits dragged(3). dragFrom_ is updated on every move, so each
    // signal carries only the step since the last event.
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        const double x = event->position().x();
        const double secondsPerPixel = (time_->max() - time_->min()) / plotWidth();
        const double moved = (x - *dragFrom_) * secondsPerPixel;
        dragFrom_ = x;
        emit dragged(moved);
    }
    reportHover(secondsAt(event->position()));
}

void TrendChart::mousePressEvent(QMouseEvent* event) {
    QChartView::mousePressEvent(event);
    // A drag starts only on a press over the plot area, so presses on the legend or labels do not
    // pan.
    if (event->button() == Qt::LeftButton && secondsAt(event->position())) {
        dragFrom_ = event->position().x();
    }
}

void TrendChart::mouseReleaseEvent(QMouseEvent* event) {
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) dragFrom_.reset();
}

void TrendChart::wheelEvent(QWheelEvent* event) {
    const auto at = secondsAt(event->position());
    // Turns outside the plot and purely horizontal turns go to QChartView. One standard notch of
    // 120 units gives 1 step.
    if (!at || event->angleDelta().y() == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    event->accept();
    emit wheelTurned(*at, event->angleDelta().y() / 120.0);
}

void TrendChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    // Leaving the view always ends the hover, even if the last move was already outside the plot.
    emit hoverEnded();
}

}  // namespace rkx
