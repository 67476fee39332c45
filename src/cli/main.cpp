// rkx-cli: end-of-line programming and monitoring without windows, on the desktop tool's
// engine.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/cli_session.h"
#include "cli/history_command.h"
#include "history/history_recorder.h"
#include "history_store/history_folder.h"
#include "history_store/history_sharing.h"
#include "history_store/sqlite_history_store.h"
#include "platform/engine_io.h"
#include "platform/port_list.h"
#include "platform/program_arguments.h"
#include "platform/program_fonts.h"
#include "platform/termination_signals.h"
#include "report/report_pdf.h"
#include "report/workshop_setting.h"
#include "settings/version.h"

namespace {

bool WantsReport(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "report") return true;
    }
    return false;
}

// The folder the desktop tool reads its preset table and workshop setting from: beside the
// program in a build, the user's copy once installed, else the package's own data.
QString DesktopDataFolder() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QStringList candidates = {
        program.absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/rkx-service"),
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/rkx-service"))),
    };
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Can_preset_RKX.mmu")))) {
            return folder;
        }
    }
    return program.absolutePath();
}

}  // namespace

int main(int argc, char** argv) {
    // The report's PDF needs fonts, which come with a GUI application; it opens no window,
    // so it needs no display either.
    std::unique_ptr<QCoreApplication> app;
    if (WantsReport(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
        rkx::LoadProgramFonts();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Ctrl+C or a kill ends the job through the loop: the port is closed on the way out,
    // which releases its exclusive lock for the next program, and the output is flushed.
    // Caught from here on; one that comes before the loop runs waits for it.
    rkx::TerminationSignals interruption;
    const rkx::Utf8Console console;
    const std::vector<std::string> args = rkx::ProgramArguments(argc, argv);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << rkx::cli::UsageText();
            return rkx::cli::kSuccess;
        }
        if (a == "--version") {
            std::cout << rkx::cli::kProgramName << ' ' << rkx::kProgramVersion << '\n';
            return rkx::cli::kSuccess;
        }
    }
    const QString historyFolder = rkx::ChooseHistoryFolder(
        rkx::HistoryFolderPlacesOf(QCoreApplication::applicationDirPath()));
    const QString historyPath = QDir(historyFolder).filePath(QLatin1String(rkx::kHistoryFileName));
    if (!args.empty() && args[0] == "history") {
        QString notice;
        rkx::SqliteHistoryStore store(historyPath, &notice);
        if (!notice.isEmpty()) std::cerr << "rkx-cli: " << notice.toStdString() << '\n';
        return rkx::cli::RunHistoryCommand(store, {args.begin() + 1, args.end()}, std::cout,
                                           std::cerr);
    }
    std::string error;
    auto options = rkx::cli::ParseArguments(args, error);
    if (!options) {
        std::cerr << "rkx-cli: " << error << "\n" << rkx::cli::UsageText();
        return rkx::cli::kUsage;
    }

    rkx::EngineIo io(options->demo ? rkx::PortKind::Simulated : rkx::PortKind::Serial);
    if (options->demo) options->port = io.simulatedPortName();
    rkx::cli::CliDialogs dialogs(std::cerr, options->force);
    const QString dataFolder = options->command == rkx::cli::Command::Report
                                   ? DesktopDataFolder()
                                   : QCoreApplication::applicationDirPath();
    rkx::StartupOptions startup = rkx::cli::StartupFor(*options, dataFolder.toStdString() + "/");
    startup.portWording = rkx::PortWordingFor(rkx::ThisPortSystem());
    rkx::Engine engine(io.port(), io.timers(), dialogs, startup);
    io.drive(engine);

    int exitCode = rkx::cli::kCommFailure;
    rkx::cli::Session session(engine, dialogs, *options, std::cout, std::cerr, [&](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    session.setReportWriter(
        [](const rkx::ServiceReport& report, const std::string& path) {
            return rkx::WriteServiceReportPdf(report, QString::fromStdString(path)).error;
        },
        [] {
            return QDateTime::currentDateTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                .toStdString();
        });
    if (options->command == rkx::cli::Command::Report) {
        session.setWorkshop(rkx::ReadWorkshopName(dataFolder).toStdString());
    }
    QObject::connect(&interruption, &rkx::TerminationSignals::requested,
                     [&](const QString& name) { session.interrupt(name.toStdString()); });
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { session.tick(std::chrono::milliseconds(clock.elapsed())); });
    ticker.start(50);
    // Each job's reads and writes become restore points, as the desktop tool's do; a history
    // that cannot be kept is said once and changes nothing about the job or its exit code.
    QString historyNotice;
    rkx::SqliteHistoryStore history(historyPath, &historyNotice);
    if (!historyNotice.isEmpty()) std::cerr << "rkx-cli: " << historyNotice.toStdString() << '\n';
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    rkx::HistoryRecorder recorder(engine, history,
                                  {user.toStdString(), QSysInfo::machineHostName().toStdString()});
    recorder.onNotKept = [](const std::string& message) {
        std::cerr << "rkx-cli: " << message << '\n';
    };
    QTimer::singleShot(0, [&] {
        session.start();
        recorder.attach();  // heard before the job's own listener
    });
    if (!session.finished()) app->exec();
    io.closePort();
    // With a shared server set in history.ini, the job's points go there now (or with the
    // next run that reaches it); the port is already free for the next job.
    const rkx::SharedServerSetting server = rkx::ReadSharedServerSetting(historyFolder);
    if (!server.problem.isEmpty()) std::cerr << "rkx-cli: " << server.problem.toStdString() << '\n';
    if (server.address && history.usable()) {
        rkx::SharingWorker sharing(historyPath, *server.address);
        QObject::connect(&sharing, &rkx::SharingWorker::statusChanged,
                         [](const rkx::SharingStatus& status) {
                             if (status.waiting > 0) {
                                 std::cerr << "rkx-cli: " << status.waiting
                                           << " history point(s) not yet shared";
                                 // Why, in the server's or libpq's words: a refused
                                 // certificate or password is the workshop's to put right.
                                 if (!status.reachable && !status.problem.isEmpty()) {
                                     std::cerr << " (server not reachable: "
                                               << status.problem.simplified().toStdString() << ')';
                                 }
                                 std::cerr << '\n';
                             }
                         });
        sharing.exchange();
    }
    io.release();
    std::cout.flush();
    std::cerr.flush();
    return exitCode;
}
