// The running program: the platform adapters, the engine and the five windows, created in
// the start-up order and wired together.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/command_line.h"
#include "connection/engine.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer_service.h"

namespace rkx {

class InputModeInfoWindow;
class MainWindow;
class PresetWindow;
class ProgramHistory;
class ShortcutsWindow;

class ServiceProgram final : public QObject {
    Q_OBJECT
  public:
    // `appFolder` with a trailing separator; `port` (when not empty) is the port for this
    // run only, never written to com.ini.
    // `historyFolder` holds the history (empty: beside the small files).
    ServiceProgram(const CommandLine& line, const QString& appFolder, const std::string& port,
                   const QString& historyFolder = {});
    ~ServiceProgram() override;

    // Shows the main window; its first showing starts the connection. With a log to open,
    // the trend view comes up over it showing that log.
    void show();
    // Ends the run as closing the main window does, when it is still open.
    void close();

    MainWindow& mainWindow() { return *main_; }
    Engine& engine() { return *engine_; }
    ProgramHistory& history() { return *history_; }

  signals:
    void finished();

  private:
    QtSerialPort port_;
    QtTimerService timers_;
    QtDialogs dialogs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<InputModeInfoWindow> info_;
    std::unique_ptr<ShortcutsWindow> shortcuts_;
    std::unique_ptr<PresetWindow> presets_;
    std::unique_ptr<ProgramHistory> history_;
    QString openLog_;
};

// The port for this run: --port, else the simulator's, else on Linux, when com.ini cannot be
// read, the list entry a "-1".."-9" switch picks, or without one the first entry (the switch
// means "COMn" on Windows, and no switch "COM1").
std::string PortForThisRun(const CommandLine& line, const std::string& simulatorPort,
                           const QString& appFolder, const PortList& ports);

}  // namespace rkx
