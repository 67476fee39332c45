#include "app/service_program.h"

#include <QLocale>
#include <algorithm>
#include <filesystem>

#include "app/program_history.h"
#include "history_window/history_window.h"
#include "main_window/main_window.h"
#include "platform/port_list.h"
#include "settings/small_files.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/shortcuts_window.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

StartupOptions MakeStartupOptions(const CommandLine& line, const QString& appFolder,
                                  const std::string& port) {
    StartupOptions options;
    options.autoConnect = line.autoConnect;
    options.arguments = line.switchArguments;
    options.appFolder = appFolder.toStdString();
    const QString point = QLocale::system().decimalPoint();
    options.decimalSeparator = point.isEmpty() ? '.' : point.at(0).toLatin1();
    if (options.decimalSeparator == 0) options.decimalSeparator = '.';
    options.portOverride = port;
    options.readPresetTable = true;
    return options;
}

}  // namespace

std::string PortForThisRun(const CommandLine& line, const std::string& simulatorPort,
                           const QString& appFolder, const PortList& ports) {
    if (!line.port.empty()) return line.port;
    if (!simulatorPort.empty()) return simulatorPort;
#ifndef Q_OS_WIN
    const auto comIni = std::filesystem::path(appFolder.toStdString()) / com_ini::kFileName;
    if (ReadComIni(comIni).ok()) return {};
    // "COM1", the port without file or switch, means nothing here: the first port that
    // exists takes its place, as "-1" would pick it.
    const auto entry = static_cast<std::size_t>(std::max(line.portSwitch, 1));
    if (entry <= ports.size()) return ports[entry - 1];
#else
    (void)appFolder;
    (void)ports;
#endif
    return {};
}

ServiceProgram::ServiceProgram(const CommandLine& line, const QString& appFolder,
                               const std::string& port, const QString& historyFolder)
    : openLog_(QString::fromLocal8Bit(line.openLog.data(), qsizetype(line.openLog.size()))) {
    const PortList ports = SystemPortList();
    engine_ = std::make_unique<Engine>(
        port_, timers_, dialogs_,
        MakeStartupOptions(line, appFolder, PortForThisRun(line, port, appFolder, ports)));
    engine_->setPortList(ports);

    // Start-up order: the main window (its creation shows the opening screen), then the
    // input-mode information, the shortcuts and the preset table windows.
    // A port handed in without --port is the built-in simulator's.
    const bool demo = line.demo && line.port.empty() && !port.empty();
    main_ =
        std::make_unique<MainWindow>(*engine_, MainWindowOptions{appFolder, line.showSplash, demo});
    dialogs_.setParent(main_.get());
    main_->listPorts = SystemPortList;
    info_ = std::make_unique<InputModeInfoWindow>();
    shortcuts_ = std::make_unique<ShortcutsWindow>();
    presets_ = std::make_unique<PresetWindow>();
    main_->setAuxiliaryWindows(info_.get(), shortcuts_.get(), presets_.get());
    history_ = std::make_unique<ProgramHistory>(*engine_, *main_,
                                                historyFolder.isEmpty() ? appFolder : historyFolder,
                                                QString::fromStdString(line.history));

    port_.onBytesReceived = [this](std::size_t waiting) { engine_->OnBytesReceived(waiting); };
    port_.onVanished = [this] { engine_->PortVanished(); };
    timers_.onTick = [this](TimerId id) { engine_->OnTimer(id); };

    connect(main_.get(), &MainWindow::closed, this, [this] {
        // The auxiliary windows go with the main window.
        info_->close();
        shortcuts_->close();
        presets_->close();
        history_->window().close();
        emit finished();
    });
}

ServiceProgram::~ServiceProgram() {
    port_.onBytesReceived = nullptr;
    port_.onVanished = nullptr;
    timers_.onTick = nullptr;
}

void ServiceProgram::show() {
    main_->show();
    history_->tellStartNotice();
    if (openLog_.isEmpty()) return;
    // Over the main window, which connects as ever: the log is read while the link runs.
    main_->trendWindow().openLog(openLog_);
    main_->showTrend();
}

void ServiceProgram::close() {
    if (main_->isVisible()) main_->close();
}

}  // namespace rkx
