// The running program: the platform adapters, the engine and the five windows, created in
// the start-up order and wired together.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/command_line.h"
#include "connection/engine.h"
#include "platform/engine_io.h"
#include "platform/qt_dialogs.h"

namespace rkx {

class InputModeInfoWindow;
class LiveDataFeed;
class MainWindow;
class PresetWindow;
class ProgramHistory;
class ShortcutsWindow;

class ServiceProgram final : public QObject {
    Q_OBJECT
  public:
    // `appFolder` with a trailing separator; `port` (when not empty) is the demo
    // simulator's pseudo-terminal, for this run only, never written to com.ini. With
    // PortKind::Simulated the simulator runs inside the program instead.
    // `historyFolder` holds the history (empty: beside the small files).
    ServiceProgram(const CommandLine& line, const QString& appFolder, const std::string& port,
                   PortKind portKind = PortKind::Serial, const QString& historyFolder = {});
    ~ServiceProgram() override;

    // Shows the main window; its first showing starts the connection. A mapping file named
    // on the command line is then loaded as F2 loads it; with a log to open, the trend view
    // comes up over it showing that log.
    void show();
    // Ends the run as closing the main window does, when it is still open.
    void close();

    Engine& engine() { return *engine_; }
    // Null until the window was first shown.
    ProgramHistory* history() { return history_.get(); }

  signals:
    void finished();

  private:
    EngineIo io_;
    QtDialogs dialogs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<LiveDataFeed> liveData_;  // goes before the window it feeds
    std::unique_ptr<InputModeInfoWindow> info_;
    std::unique_ptr<ShortcutsWindow> shortcuts_;
    std::unique_ptr<PresetWindow> presets_;
    std::unique_ptr<ProgramHistory> history_;
    QString openLog_;
    QString mappingFile_;
    QString smallFilesFolder_;  // com.ini's, where history.ini is looked for first
    QString historyFolder_;
    QString historyServer_;  // --history: the shared server for this run
    bool demo_ = false;      // the simulator's run: its points are marked demo
};

// The port given for this run only: --port, else the simulator's. Empty: the engine takes
// com.ini's, a switch's or the default (StartupOptions::portNaming).
std::string PortForThisRun(const CommandLine& line, const std::string& simulatorPort);

// Whether --demo runs the simulator inside the program (where no pseudo-terminal exists)
// rather than the rkx-sim program on one.
bool DemoRunsInProcess();

}  // namespace rkx
