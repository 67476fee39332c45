#include "app/service_program.h"

#include <QCoreApplication>
#include <QLocale>

#include "app/live_data_feed.h"
#include "app/program_history.h"
#include "history_window/history_window.h"
#include "main_window/main_window.h"
#include "platform/port_list.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/shortcuts_window.h"
#include "windows/splash_dialog.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

StartupOptions MakeStartupOptions(const CommandLine& line, const QString& appFolder,
                                  const std::string& port, PortNaming naming) {
    StartupOptions options;
    options.autoConnect = line.autoConnect;
    options.arguments = line.switchArguments;
    options.appFolder = appFolder.toStdString();
    const QString point = QLocale::system().decimalPoint();
    options.decimalSeparator = point.isEmpty() ? '.' : point.at(0).toLatin1();
    if (options.decimalSeparator == 0) options.decimalSeparator = '.';
    options.portOverride = port;
    options.portNaming = std::move(naming);
    options.portWording = PortWordingFor(ThisPortSystem());
    options.readPresetTable = true;
    return options;
}

void RunSplash() {
    SplashDialog splash;
    splash.setText(QStringLiteral("Velmor Fuel pump controller R-KX Fuel pump controller"));
    splash.exec();
}

}  // namespace

std::string PortForThisRun(const CommandLine& line, const std::string& simulatorPort) {
    if (!line.port.empty()) return line.port;
    return simulatorPort;
}

bool DemoRunsInProcess() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

ServiceProgram::ServiceProgram(const CommandLine& line, const QString& appFolder,
                               const std::string& port, PortKind portKind,
                               const QString& historyFolder)
    : io_(portKind),
      openLog_(QString::fromStdString(line.openLog)),
      mappingFile_(QString::fromStdString(line.mappingFile)),
      smallFilesFolder_(appFolder),
      historyFolder_(historyFolder.isEmpty() ? appFolder : historyFolder),
      historyServer_(QString::fromStdString(line.history)) {
    const bool simulated = io_.simulated();
    const std::string thisRun = PortForThisRun(line, simulated ? io_.simulatedPortName() : port);
    // The system's ports are read when com.ini names none, and each time the port dialog
    // opens; a port named for this run needs neither.
    PortNaming naming;
    if (simulated) {
        naming = PortNamingFor(ThisPortSystem(), PortList{io_.simulatedPortName()});
    } else if (thisRun.empty()) {
        naming = PortNamingFor(ThisPortSystem(), SystemPortList);
    }
    engine_ =
        std::make_unique<Engine>(io_.port(), io_.timers(), dialogs_,
                                 MakeStartupOptions(line, appFolder, thisRun, std::move(naming)));
    if (simulated) engine_->ports().SetList({io_.simulatedPortName()});

    // Start-up order: the opening screen, which the window's creation waits for, the main
    // window, then the input-mode information, the shortcuts and the preset table windows.
    if (line.showSplash) RunSplash();
    // A port handed in without --port is the built-in simulator's.
    const bool demo = line.demo && line.port.empty() && (simulated || !port.empty());
    demo_ = demo;
    MainWindowOptions options{appFolder, demo, {}};
    options.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    main_ = std::make_unique<MainWindow>(*engine_, options);
    dialogs_.setParent(main_.get());
    liveData_ = std::make_unique<LiveDataFeed>(*engine_, *main_);
    if (!simulated) main_->listPorts = SystemPortList;
    info_ = std::make_unique<InputModeInfoWindow>();
    shortcuts_ = std::make_unique<ShortcutsWindow>();
    presets_ = std::make_unique<PresetWindow>();
    main_->setAuxiliaryWindows(info_.get(), shortcuts_.get(), presets_.get());

    io_.drive(*engine_);

    connect(main_.get(), &MainWindow::closed, this, [this] {
        // The auxiliary windows go with the main window.
        info_->close();
        shortcuts_->close();
        presets_->close();
        if (history_) history_->window().close();
        emit finished();
    });
}

ServiceProgram::~ServiceProgram() {
    io_.release();
}

void ServiceProgram::show() {
    main_->show();
    // Opened while the connect's first link step waits: nothing is recorded before it.
    if (!history_)
        history_ =
            std::make_unique<ProgramHistory>(*engine_, *main_, historyFolder_, historyServer_,
                                             QStringList{smallFilesFolder_}, demo_);
    history_->tellStartNotice();
    if (!mappingFile_.isEmpty()) main_->loadMappingFile(mappingFile_);
    if (openLog_.isEmpty()) return;
    // Over the main window, which connects as ever: the log is read while the link runs.
    main_->trendWindow().openLog(openLog_);
    main_->showTrend();
}

void ServiceProgram::close() {
    if (main_->isVisible()) main_->close();
}

}  // namespace rkx
