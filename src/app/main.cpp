// rkx-service: the R-KX service tool.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/demo_simulator.h"
#include "app/quit_on_signal.h"
#include "app/service_program.h"
#include "history_store/history_folder.h"
#include "history_store/history_sharing.h"
#include "platform/program_arguments.h"
#include "platform/program_fonts.h"

namespace {

// The folder for the small files, with a trailing separator; an installed program's start
// first copies into the user's folder whichever of the package's data files it lacks.
QString DataFolder() {
    const auto fromQt = [](const QString& path) {
        return std::filesystem::path(path.toStdU16String());
    };
    const rkx::DataFolderPlaces places = rkx::DataFolderPlacesFor(
        rkx::ThisDataFolderRule(),
        fromQt(QDir(QCoreApplication::applicationDirPath()).absolutePath()),
        fromQt(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)),
        fromQt(qEnvironmentVariable("APPDATA")));
    const rkx::DataFolderChoice choice = rkx::ChooseDataFolder(places, rkx::FolderAcceptsNewFiles);
    if (choice.kind == rkx::DataFolderKind::UserConfiguration) {
        // What cannot be copied shows up later as the missing file it is; no reason to stop.
        for (const std::string& failure :
             rkx::SeedDataFolder(places.sharedFolder, choice.folder).failed) {
            qWarning("rkx-service: could not copy %s", failure.c_str());
        }
    }
    const std::u16string folder = choice.folder.u16string();
    return QDir(QString::fromStdU16String(folder)).absolutePath() + '/';
}

}  // namespace

int main(int argc, char** argv) {
    // Help, version and usage mistakes are answered before any window system is touched,
    // so they work without a display too.
    const rkx::StartRequest request = rkx::ReadStartRequest(rkx::ProgramArguments(argc, argv));
    switch (request.action) {
        case rkx::StartAction::ShowHelp:
        case rkx::StartAction::ShowVersion:
            std::cout << request.text << std::flush;
            return 0;
        case rkx::StartAction::UsageError:
            std::cerr << request.text;
            return rkx::kUsageErrorStatus;
        case rkx::StartAction::Run:
            break;
    }
    const rkx::CommandLine& line = request.line;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rkx-service"));
    // The window's own close ends the program; auxiliary windows left open do not keep it.
    QApplication::setQuitOnLastWindowClosed(false);
    rkx::LoadProgramFonts();
    rkx::QuitOnTerminationSignals();

    const QString appFolder = DataFolder();

    std::unique_ptr<rkx::ServiceProgram> program;
    const auto startProgram = [&](const std::string& port, rkx::PortKind kind) {
        if (rkx::TerminationRequested()) return;
        program = std::make_unique<rkx::ServiceProgram>(
            line, appFolder, port, kind,
            rkx::ChooseHistoryFolder(rkx::HistoryFolderPlacesOf(
                QDir(QCoreApplication::applicationDirPath()).absolutePath())));
        // Ended during the opening screen: the window is never shown, nothing connects.
        if (rkx::TerminationRequested()) return;
        QObject::connect(program.get(), &rkx::ServiceProgram::finished, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        program->show();
    };

    rkx::DemoSimulator simulator;
    if (line.demo && line.port.empty() && rkx::DemoRunsInProcess()) {
        startProgram({}, rkx::PortKind::Simulated);
    } else if (line.demo && line.port.empty()) {
        QObject::connect(&simulator, &rkx::DemoSimulator::ready, &app, [&](const QString& path) {
            startProgram(path.toStdString(), rkx::PortKind::Serial);
        });
        QObject::connect(&simulator, &rkx::DemoSimulator::failed, &app, [&](const QString& why) {
            QMessageBox::warning(nullptr, QStringLiteral("R-KX service"),
                                 QStringLiteral("The device simulator could not be started:\n%1\n\n"
                                                "The tool starts without it.")
                                     .arg(why));
            startProgram({}, rkx::PortKind::Serial);
        });
        simulator.start();
    } else {
        startProgram({}, rkx::PortKind::Serial);
    }

    const int status = rkx::TerminationRequested() ? 0 : app.exec();
    // Ended by a signal with the window still open: the same shutdown as its own close.
    if (program) program->close();
    program.reset();
    simulator.stop();
    // A sharing thread blocked on a frozen server is not waited for: its points stay in
    // the local outbox for the next run.
    if (rkx::HistorySharing::leftRunning()) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
    }
    return status;
}
