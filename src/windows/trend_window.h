// The trend view: the seven live values over the last minutes, one chart per unit, fed
// from the live data that the main window already receives. It only listens; it never
// asks the controller for anything.
#pragma once

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "windows/trend_history.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace rkx {

class TrendChart;

// The small picture of the button that opens the trend view: a line over a grid.
QPixmap TrendPicture(int size);

class TrendWindow final : public QWidget {
    Q_OBJECT
  public:
    // The spans the operator can choose, in seconds.
    static constexpr std::array<int, 3> kSpans = {60, 120, 300};
    static constexpr int kDefaultSpan = 120;

    explicit TrendWindow(QWidget* parent = nullptr);
    ~TrendWindow() override;

    // A decoded live-data reply and the wall-clock time it arrived.
    void addSample(std::int64_t msSinceEpoch, const LiveData& data);
    // The link went offline: the lines end here and start again with the next sample.
    void linkDropped();
    // Names the controller on exported pictures.
    void setSerialNumber(const QString& serial) { serial_ = serial; }

    void setSpanSeconds(int seconds);
    int spanSeconds() const { return spanSeconds_; }
    // Paused, the view holds still while the samples go on being collected, so that
    // resuming shows the time in between.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Brings the charts up to date now; the window also does this a few times a second
    // while it is shown and new samples came in.
    void redraw();

    // The cursor at a time in the view (mouse over a chart); nullopt hides it.
    void setCursorTime(std::optional<std::int64_t> msSinceEpoch);
    // The time and values at the cursor, as the window shows them; empty without cursor.
    QString cursorText() const;

    // Writes what the window shows, with a heading line, to `path`; false when it could not.
    bool exportPng(const QString& path);
    // Asks where to save, suggesting a name with the date and time, and saves there.
    void exportView();
    // Answers the save question; an empty answer cancels. Tests answer here.
    std::function<QString(const QString& suggestedPath)> chooseExportFile;
    QString suggestedExportName() const;

    const TrendHistory& history() const { return history_; }
    // The points one signal has on its chart now, all lines together.
    std::vector<QPointF> shownPoints(TrendSignal signal) const;
    // How many separate lines a signal is drawn in (more than one after a link drop).
    int shownLines(TrendSignal signal) const;

    QComboBox& spanBox() { return *span_; }
    QPushButton& pauseButton() { return *pause_; }
    QPushButton& exportButton() { return *export_; }
    QLabel& statusLabel() { return *status_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void takeSnapshot();
    // True when a chart's margin moved.
    bool alignCharts();
    void updateStatus();
    int buckets() const;

    TrendHistory history_;
    std::vector<TrendSample> shown_;  // what the charts draw; held still while paused
    std::int64_t viewEnd_ = 0;
    int spanSeconds_ = kDefaultSpan;
    bool paused_ = false;
    bool dirty_ = false;
    bool offline_ = false;
    std::optional<std::int64_t> cursor_;  // relative to viewEnd_
    std::optional<TrendSample> cursorSample_;
    QString serial_;

    QComboBox* span_;
    QPushButton* pause_;
    QPushButton* export_;
    QLabel* readout_;
    QLabel* status_;
    QWidget* chartArea_;
    std::vector<TrendChart*> charts_;
    QSize laidOutFor_;  // the charts' size at their last layout
    QTimer repaint_;
};

}  // namespace rkx
