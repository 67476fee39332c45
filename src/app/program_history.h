// The desktop program's history: the local store in the history folder, the recorder on
// the engine's milestones, the sharing with the workshop's server when one is set, and the
// window F8 opens. Whatever goes wrong here is told to the operator in a box that waits for
// nothing: the link and the window go on.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "connection/engine.h"

namespace rkx {

class HistoryRecorder;
class HistorySharing;
class HistoryWindow;
class MainWindow;
class SqliteHistoryStore;

class ProgramHistory final : public QObject {
    Q_OBJECT
  public:
    // `folder` holds history.sqlite; history.ini is read from the first of `iniFolders`
    // that has one (the small files' folder, then `folder`); `serverUrl` (--history)
    // overrides the ini's server for this run. `demo`: the run talks to the simulator; its
    // points are marked and never shared.
    ProgramHistory(Engine& engine, MainWindow& main, const QString& folder,
                   const QString& serverUrl, const QStringList& iniFolders = {}, bool demo = false);
    ~ProgramHistory() override;

    void showWindow();
    HistoryWindow& window() { return *window_; }
    // Tells the operator what they should hear of at start (a damaged file set aside, an
    // address refused); nothing when there is nothing.
    void tellStartNotice();

  private:
    void tell(const QString& text);
    QString sharingNote() const;

    Engine& engine_;
    MainWindow& main_;
    std::unique_ptr<SqliteHistoryStore> store_;
    std::unique_ptr<HistoryRecorder> recorder_;
    std::unique_ptr<HistorySharing> sharing_;
    std::unique_ptr<HistoryWindow> window_;
    QString startNotice_;
};

}  // namespace rkx
