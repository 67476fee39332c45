// The trend view: the seven live values over the last minutes, one chart per unit, fed
// from the live data that the main window already receives. It only listens; it never
// asks the controller for anything. It also shows a recorded log instead, zoomed and
// panned in time, while the live samples go on being collected behind it.
#pragma once

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_chooser.h"
#include "windows/trend_history.h"
#include "windows/trend_viewport.h"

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
    static constexpr std::array<int, 6> kSpans = {60, 120, 300, 600, 1800, 3600};
    static constexpr int kDefaultSpan = 120;
    // How often a shown window takes in what came. Each redraw strokes every line of every
    // chart anew (about 6 ms on the reference machine, nearly all of it Qt's stroker for the
    // 1.6-pixel lines); every eighth poll keeps the window under a millisecond a poll, and
    // at the default span the lines move by about six pixels each time.
    static constexpr int kRepaintMs = 800;

    explicit TrendWindow(QWidget* parent = nullptr);
    ~TrendWindow() override;

    // A decoded live-data reply and the wall-clock time it arrived.
    void addSample(std::int64_t msSinceEpoch, const LiveData& data);
    // The link went offline: the lines end here and start again with the next sample.
    void linkDropped();
    // Names the controller on exported pictures.
    void setSerialNumber(const QString& serial) { serial_ = serial; }

    void setSpanSeconds(int seconds);
    int spanSeconds() const { return viewport_.liveSpanSeconds(); }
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
    QString suggestedExportName() const;
    // Who answers the questions for a file: the desktop's dialogs unless replaced (tests).
    void setFileChooser(FileChooser& files) { files_ = &files; }

    // Shows the log in `path` in place of the live data, the whole recording at once, and
    // names it in the title. A file that is not such a log is reported to the file chooser and
    // nothing changes.
    bool openLog(const QString& path);
    // Asks for a log and opens it.
    void chooseAndOpenLog();
    // Leaves the log and shows the live data again, as far back as they were collected.
    void showLive();
    bool reviewing() const { return review_.has_value(); }
    QLabel& spanLabel() { return *spanLabel_; }
    const QString& reviewedLog() const;

    // The log's time scale: zoom by `factor` (below 1 closer) keeping `around` in place,
    // move by `ms` (positive later), or show the whole recording.
    void zoomLog(double factor, std::int64_t around);
    void panLog(std::int64_t ms);
    void showWholeLog();
    // The time the view shows, milliseconds since the epoch.
    std::int64_t viewFrom() const { return viewport_.from(); }
    std::int64_t viewEnd() const { return viewport_.end(); }
    const TrendViewport& viewport() const { return viewport_; }

    const TrendHistory& history() const { return history_; }
    // The points one signal has on its chart now, all lines together.
    std::vector<QPointF> shownPoints(TrendSignal signal) const;
    // How many separate lines a signal is drawn in (more than one after a link drop).
    int shownLines(TrendSignal signal) const;

    QComboBox& spanBox() { return *span_; }
    QPushButton& pauseButton() { return *pause_; }
    QPushButton& exportButton() { return *export_; }
    QPushButton& openLogButton() { return *open_; }
    QPushButton& liveButton() { return *live_; }
    QLabel& readoutLabel() { return *readout_; }
    QLabel& statusLabel() { return *status_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The log's keys, before a focused button takes the arrows for moving the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildCharts();
    void takeSnapshot();
    // True when a chart's margins moved.
    bool alignCharts();
    void updateStatus();
    int buckets() const;
    // What the charts draw: the log's samples in view, or the live snapshot.
    std::span<const TrendSample> viewSamples() const;
    // Zoom, pan and the whole-log key; false for any other key or without a log.
    bool handleLogKey(int key);
    // Nothing is drawn while the window cannot be seen.
    bool drawable() const;
    void updateTitle();

    static constexpr char kLiveTitle[] = "R-KX live trend";

    struct Review {
        QString path;
        std::vector<TrendSample> samples;
        int gaps = 0;
        bool truncated = false;  // its last row was cut off
        int skippedRows = 0;
        std::vector<TrendSignal> missing;  // values the log has no column for
    };

    TrendHistory history_;
    std::vector<TrendSample> shown_;  // what the charts draw; held still while paused
    TrendViewport viewport_{kDefaultSpan};
    bool paused_ = false;
    bool dirty_ = false;
    bool offline_ = false;
    std::optional<std::int64_t> cursor_;  // relative to the view's end
    std::optional<TrendSample> cursorSample_;
    std::optional<Review> review_;
    QString serial_;
    DesktopFileChooser desktopFiles_;
    FileChooser* files_ = &desktopFiles_;

    QLabel* spanLabel_;
    QComboBox* span_;
    QPushButton* pause_;
    QPushButton* export_;
    QPushButton* open_;
    QPushButton* live_;
    QLabel* readout_;
    QLabel* status_;
    QWidget* chartArea_;
    std::vector<TrendChart*> charts_;
    QSize laidOutFor_;  // the charts' size at their last layout
    QTimer repaint_;
};

}  // namespace rkx
