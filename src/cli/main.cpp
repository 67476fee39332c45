// rkx-cli: end-of-line programming and monitoring without windows, on the desktop tool's
// engine.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/cli_session.h"
#include "platform/engine_io.h"
#include "platform/port_list.h"
#include "platform/program_arguments.h"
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
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Ctrl+C or a kill ends the job through the loop: the port is closed on the way out,
    // which releases its exclusive lock for the next program, and the output is flushed.
    // Caught from here on; one that comes before the loop runs waits for it.
    rkx::TerminationSignals interruption;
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
    QTimer::singleShot(0, [&] { session.start(); });
    if (!session.finished()) app->exec();
    io.closePort();
    io.release();
    std::cout.flush();
    std::cerr.flush();
    return exitCode;
}
