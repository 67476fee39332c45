// rkx-cli: end-of-line programming and monitoring without windows, on the desktop tool's
// engine.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_session.h"
#include "cli/history_command.h"
#include "history/history_recorder.h"
#include "history_store/history_folder.h"
#include "history_store/history_sharing.h"
#include "history_store/sqlite_history_store.h"
#include "platform/account_name.h"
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

// How the sharing at the end of a run went.
enum class SharingEnd { Shared, Interrupted, TimedOut, Busy, Refused, Unreachable };

SharingEnd SharingEndOf(const rkx::SharingStatus& status, bool ended) {
    if (!ended) {
        return rkx::TerminationSignals::received() ? SharingEnd::Interrupted : SharingEnd::TimedOut;
    }
    if (status.reachable) return SharingEnd::Shared;
    if (status.problem.contains(QLatin1String("canceling statement"))) return SharingEnd::Busy;
    return status.refused ? SharingEnd::Refused : SharingEnd::Unreachable;
}

// What the operator reads of each end but the one that went. {server}: the server as shown,
// {why}: the first line of its problem, {waiting}: the points not yet shared, {history}:
// the history file, {then}: what follows.
struct SharingWords {
    SharingEnd end;
    const char* words;
};
constexpr SharingWords kSharingWords[] = {
    {SharingEnd::Interrupted,
     "the sharing with {server} was interrupted; the points not yet shared wait in {history}"},
    {SharingEnd::TimedOut,
     "the history server {server} did not answer in time; the points not yet shared wait in "
     "{history}, and {then}"},
    {SharingEnd::Busy,
     "the history server {server} is busy ({why}); {waiting} point(s) wait in {history}, and "
     "{then}"},
    {SharingEnd::Refused,
     "the history server {server} refused this computer ({why}): check the server's address in "
     "history.ini; {waiting} point(s) wait in {history}, and {then}"},
    {SharingEnd::Unreachable,
     "the history server {server} is not reachable ({why}); {waiting} point(s) wait in "
     "{history}, and {then}"},
};

// `words` with each {name} replaced by its value, in one pass: a value that holds braces
// stays as it is.
QString FillIn(const char* words, const std::vector<std::pair<QString, QString>>& values) {
    const QString text = QString::fromUtf8(words);
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        if (close < 0) break;
        out += text.mid(at, open - at);
        const QString name = text.mid(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto& v) { return v.first == name; });
        out += value != values.end() ? value->second : text.mid(open, close - open + 1);
        at = close + 1;
    }
    return out + text.mid(at);
}

// What the operator should know of the sharing at the end of a run: nothing when it went,
// else whether the server refused this computer (a setting to fix) or was away or too slow
// (the points wait); `then` says what follows.
void TellSharing(const rkx::FinalSharing& sharing, bool ended, const QString& shown,
                 const QString& historyPath, const QString& then) {
    const rkx::SharingStatus& status = sharing.status();
    const SharingEnd end = SharingEndOf(status, ended);
    const auto words = std::find_if(std::begin(kSharingWords), std::end(kSharingWords),
                                    [end](const SharingWords& w) { return w.end == end; });
    if (words == std::end(kSharingWords)) return;
    const QString text = FillIn(
        words->words, {
                          {QStringLiteral("server"), shown},
                          {QStringLiteral("why"), status.problem.section(QLatin1Char('\n'), 0, 0)},
                          {QStringLiteral("waiting"), QString::number(status.waiting)},
                          {QStringLiteral("history"), historyPath},
                          {QStringLiteral("then"), then},
                      });
    std::cerr << "rkx-cli: " << text.toStdString() << '\n';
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
            return rkx::cli::ExitCode::Success;
        }
        if (a == "--version") {
            std::cout << rkx::cli::kProgramName << ' ' << rkx::kProgramVersion << '\n';
            return rkx::cli::ExitCode::Success;
        }
    }
    const rkx::HistoryFolderPlaces historyPlaces =
        rkx::HistoryFolderPlacesOf(QCoreApplication::applicationDirPath());
    const QString historyFolder = rkx::ChooseHistoryFolder(historyPlaces);
    const QString historyPath = QDir(historyFolder).filePath(QLatin1String(rkx::kHistoryFileName));
    const auto tell = [](const QString& text) {
        std::cerr << "rkx-cli: " << text.toStdString() << '\n';
    };
    // A server given with --history for this run stands in for history.ini's.
    const auto sharedServer = [&](const std::string& givenForRun = {}) {
        const rkx::SharedServerSetting server =
            givenForRun.empty()
                ? rkx::ReadSharedServerSetting(rkx::HistoryIniFolders(historyPlaces, historyFolder))
                : rkx::ParseSharedServer(QString::fromStdString(givenForRun));
        if (!server.problem.isEmpty()) {
            tell(QStringLiteral("the history is kept on this computer only: ") +
                 (givenForRun.empty() ? QString() : QStringLiteral("--history: ")) +
                 server.problem);
        }
        return server;
    };
    if (const auto historyRun = rkx::cli::HistoryRunOf(args)) {
        QString notice;
        rkx::SqliteHistoryStore store(historyPath, &notice);
        if (!notice.isEmpty()) tell(notice);
        store.onNotice = tell;
        // With a shared server, the workshop's history: the points other benches took come
        // into the local file first (and this one's waiting points go), for a bounded time.
        const rkx::SharedServerSetting server = sharedServer(historyRun->server);
        bool sharingLeft = false;
        if (server.address && store.usable()) {
            rkx::FinalSharing sharing(historyPath, *server.address);
            QObject::connect(&interruption, &rkx::TerminationSignals::requested, &sharing,
                             &rkx::FinalSharing::giveUp);
            const bool ended = sharing.run();
            TellSharing(sharing, ended, server.address->shown, historyPath,
                        QStringLiteral("this computer's history is what follows"));
            sharingLeft = !ended;
        }
        // The notice said why; an empty list would read as a history that holds nothing.
        if (!store.usable()) return rkx::cli::ExitCode::FileError;
        const int code = rkx::cli::RunHistoryCommand(store, historyRun->args, std::cout, std::cerr);
        if (sharingLeft) {
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(code);
        }
        return code;
    }
    std::string error;
    auto options = rkx::cli::ParseArguments(args, error);
    if (!options) {
        std::cerr << "rkx-cli: " << error << "\n" << rkx::cli::UsageText();
        return rkx::cli::ExitCode::Usage;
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

    int exitCode = rkx::cli::ExitCode::CommFailure;
    rkx::cli::Session session(engine, dialogs, *options, std::cout, std::cerr, [&](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    session.SetReportWriter(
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
    const QMetaObject::Connection interruptJob =
        QObject::connect(&interruption, &rkx::TerminationSignals::requested,
                         [&](const QString& name) { session.Interrupt(name.toStdString()); });
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { session.Tick(std::chrono::milliseconds(clock.elapsed())); });
    ticker.start(50);
    // Each job's reads and writes become restore points, as the desktop tool's do; a history
    // that cannot be kept is said once and changes nothing about the job or its exit code.
    QString historyNotice;
    rkx::SqliteHistoryStore history(historyPath, &historyNotice);
    if (!historyNotice.isEmpty()) tell(historyNotice);
    history.onNotice = tell;
    rkx::HistoryRecorder recorder(
        engine, history,
        {rkx::AccountName(), QSysInfo::machineHostName().toStdString(), options->demo});
    // A history that could not be opened was told already, with its reason, at the start.
    recorder.onNotKept = [toldAtStart = !history.usable()](const std::string& message) {
        if (!toldAtStart) std::cerr << "rkx-cli: " << message << '\n';
    };
    // RKX_HISTORY_TRACE=FILE: each point's id and time once it is kept, for the history's
    // torture run, which checks later that none of them was lost.
    const QString trace = qEnvironmentVariable("RKX_HISTORY_TRACE");
    if (!trace.isEmpty()) {
        recorder.onKept = [trace](const rkx::RestorePoint& point) {
            QFile file(trace);
            if (file.open(QIODevice::Append | QIODevice::Text)) {
                file.write(QByteArray::fromStdString(point.id + ' ' + point.utc + '\n'));
            }
        };
    }
    QTimer::singleShot(0, [&] {
        session.Start();
        recorder.attach();  // heard before the job's own listener
    });
    if (!session.finished()) app->exec();
    // The port is free for the next job before anything else happens.
    io.closePort();
    io.release();
    QObject::disconnect(interruptJob);
    std::cout.flush();
    // With a shared server set in history.ini, the job's points go there now, for a bounded
    // time; what does not go waits in the local history for the next run that reaches it.
    const rkx::SharedServerSetting server = sharedServer(options->history);
    if (server.address && history.usable() && !rkx::TerminationSignals::received()) {
        rkx::FinalSharing sharing(historyPath, *server.address);
        QObject::connect(&interruption, &rkx::TerminationSignals::requested, &sharing,
                         &rkx::FinalSharing::giveUp);
        const bool ended = sharing.run();
        TellSharing(sharing, ended, server.address->shown, historyPath,
                    QStringLiteral("go with the next run that reaches it"));
        if (!ended) {
            // The sharing's thread is blocked on the server: end without waiting for it.
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(exitCode);
        }
    }
    std::cout.flush();
    std::cerr.flush();
    return exitCode;
}
