// One chart of the trend view: the signals that share a unit, on a time axis in seconds
// before the newest sample, with a cursor line and the values at the cursor.
#pragma once

#include <QColor>
#include <QString>
#include <QtCharts/QChartView>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "windows/trend_history.h"
#include "windows/trend_viewport.h"

class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

namespace rkx {

struct TrendSeriesSpec {
    TrendSignal signal;
    QString name;  // legend and cursor text
    QString unit;
    QColor colour;
    int decimals;
};

struct TrendChartSpec {
    std::vector<TrendSeriesSpec> series;
    AxisRule rule;
    QString labelFormat;  // of the value axis
};

// The texts a cursor shows for one chart: "13.8 V", "Pump 2400 rpm", and a dash for a value
// that was not measured ("Driver temp. —").
QString TrendValueText(const TrendSeriesSpec& series, const TrendSample& sample, bool withName);

class TrendChart final : public QChartView {
    Q_OBJECT
  public:
    TrendChart(TrendChartSpec spec, bool timeLabels, QWidget* parent = nullptr);

    // Draws `samples` between `from` and `to` (milliseconds since the epoch), the time axis
    // in seconds before `to`, or with `logScale` reading the time since a log's start; true
    // when a scale changed and the chart must be laid out again.
    bool plot(std::span<const TrendSample> samples, std::int64_t from, std::int64_t to, int buckets,
              const std::optional<LogTimeScale>& logScale = std::nullopt);
    // The cursor at `sample`, or none.
    void showCursorAt(const std::optional<TrendSample>& sample, std::int64_t viewEnd);

    // Charts stacked under each other share one time scale only if their plots start and
    // end at the same x, whatever their labels take: where the plot's edges lie without
    // margins, as last laid out, and the margins that move them to the common edges.
    std::pair<double, double> plotEdgesWithoutMargins() const;
    // True when the margins changed.
    bool setPlotMargins(int left, int right);

    const TrendChartSpec& spec() const { return spec_; }
    std::vector<QPointF> points(TrendSignal signal) const;
    int lines(TrendSignal signal) const;
    // The legend's entry for `signal`.
    QString legendText(TrendSignal signal) const;
    int plotWidth() const;
    // The time axis under the plot: seconds before the view's end, or a log's time.
    const QValueAxis& shownTimeAxis() const { return logScale_ ? *logTime_ : *time_; }

  signals:
    // The mouse moved over the plot, at `seconds` before the view's end.
    void hovered(double seconds);
    // The mouse left the plot.
    void hoverEnded();
    // The wheel turned over the plot at `seconds`, by `steps` notches (positive away from
    // the operator).
    void wheelTurned(double seconds, double steps);
    // The plot was dragged sideways with the left button by `seconds` of its time scale
    // (positive to the right).
    void dragged(double seconds);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct Pool {
        TrendSeriesSpec spec;
        std::vector<QLineSeries*> lines;  // one per piece between link drops; extras empty
        int used = 0;
        bool notLogged = false;  // the log shown has no column for it
    };
    static QString LegendName(const TrendSeriesSpec& spec, bool notLogged);
    QLineSeries* line(Pool& pool, int index);
    // The plot's x in seconds at a point of the view, if it lies over the plot.
    std::optional<double> secondsAt(QPointF viewPoint) const;
    void reportHover(std::optional<double> seconds);
    // Seconds before the view's end, or a log's time, on the axis.
    void showLogTime(const std::optional<LogTimeScale>& scale);

    TrendChartSpec spec_;
    std::vector<Pool> pools_;
    QValueAxis* time_;
    QValueAxis* logTime_;  // a log's time under the plot; holds no line
    std::optional<LogTimeScale> logScale_;
    bool timeLabels_;
    QValueAxis* value_;
    QGraphicsLineItem* cursorLine_;
    QGraphicsRectItem* cursorBox_;
    QGraphicsSimpleTextItem* cursorText_;
    std::optional<double> dragFrom_;  // the x in pixels where a drag last was
};

}  // namespace rkx
