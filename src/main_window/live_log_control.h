// Recording the live data to a CSV file: the record button, the folder the files go to,
// and the indicator that shows, while recording, that rows are being written.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "connection/engine.h"
#include "connection/live_log.h"
#include "platform/file_chooser.h"

class QLabel;
class QPushButton;

namespace rkx {

class LiveLogControl final : public QWidget {
    Q_OBJECT
  public:
    using Clock = LiveDataLog::Clock;
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 30;

    // `engine` names the controller (its serial number) and shows the error boxes.
    explicit LiveLogControl(Engine& engine, QWidget* parent = nullptr);

    // The documents folder: always writable by the technician and where files meant to be
    // mailed or kept are looked for, unlike the program's folder, which an installation
    // may protect.
    static QString DefaultFolder();

    QString folder() const { return folder_; }
    void setFolder(const QString& folder);

    // Starts a file named for the time and the controller; false (after a box) if it
    // cannot be created.
    bool start();
    void stop();
    bool logging() const { return log_.active(); }
    const LiveDataLog& log() const { return log_; }

    // A live-data reply; written when recording.
    void append(Clock::time_point when, const LiveData& data);
    // The link dropped: the file stays open, complete up to its last row, and recording
    // goes on when the link returns.
    void linkWentOffline();

    // The time that names new files. Tests set it.
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    // Who answers the question for a folder: the desktop's dialog unless replaced (tests).
    void setFileChooser(FileChooser& files) { files_ = &files; }

    QPushButton& recordButton() { return *record_; }
    QPushButton& folderButton() { return *folderButton_; }
    QLabel& indicator() { return *indicator_; }

  signals:
    // A recording ended; its file is at `path`.
    void logSaved(const QString& path);

  private:
    void askForFolder();
    bool openFile(const std::string& serial);
    void reportLater();
    void showState();

    Engine& engine_;
    LiveDataLog log_;
    QString folder_;
    std::string serial_;  // the controller the open file belongs to
    bool waitingForLink_ = false;
    QLabel* dot_;
    QLabel* indicator_;
    QPushButton* record_;
    QPushButton* folderButton_;
    DesktopFileChooser desktopFiles_;
    FileChooser* files_ = &desktopFiles_;
};

}  // namespace rkx
