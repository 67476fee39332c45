// One end-of-line programming job on the engine, without windows: upload, download,
// compare, monitor, lock or a service report. The same frames, timings and retries as the desktop
// tool; the questions the desktop tool asks in boxes get the answers the options give.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "connection/dialogs.h"
#include "connection/engine.h"
#include "connection/live_log.h"
#include "connection/service_report.h"

namespace rkx::cli {

enum ExitCode : int {
    Success = 0,
    Differences = 1,  // compare found differences
    Usage = 2,
    CommFailure = 3,     // no port, no answer, link dropped
    VersionRefused = 4,  // an unsupported or newer device, or a file that does not match
    FileError = 5,       // a mapping or log file could not be read or written
};

enum class Command { Upload, Download, Compare, Monitor, Lock, Report };

struct Options {
    Command command = Command::Monitor;
    std::string port;
    std::string file;    // mapping file of upload, download and compare; report: the PDF
    std::string csv;     // monitor: log file, "-" for standard output
    int seconds = 10;    // monitor: how long
    bool force = false;  // answer "Ignore" where the desktop tool asks to go on anyway
    bool demo = false;   // the device simulator inside the program instead of a port
    int timeoutSeconds = 60;
    std::string customer;  // report: printed on it as given
    std::string vehicle;
    // --history URL: the workshop's shared history server for this run, instead of the one
    // history.ini names.
    std::string history;
};

inline constexpr const char* kProgramName = "rkx-cli";

// The engine's start-up for a job: the report reads the CAN preset table from `dataFolder`,
// as the desktop tool does, so that both name the same preset.
StartupOptions StartupFor(const Options& options, const std::string& dataFolder);

// Parses the arguments after the program name; nullopt with `error` set on bad usage.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// `rkx-cli [--history URL] history ...`: the history command's own arguments, and the
// server given for this run, before the command or among its options; nullopt when the
// arguments name another command.
struct HistoryRun {
    std::string server;
    std::vector<std::string> args;
};
std::optional<HistoryRun> HistoryRunOf(const std::vector<std::string>& args);
std::string UsageText();

// Writes the engine's boxes to the error stream, control bytes shown as escapes, and
// answers its questions as the options say: Cancel, or with --force go on. How a job ended
// comes from the engine's outcomes, never from a box.
class CliDialogs : public Dialogs {
  public:
    CliDialogs(std::ostream& err, bool force) : err_(err), force_(force) {}
    BoxAnswer showBox(BoxKind kind, const Message& message, BoxButtons buttons) override;

  private:
    std::ostream& err_;
    bool force_;
};

// The exit code and the closing words for a command that did not end done.
struct FailureReport {
    int code;
    std::string line;
};
FailureReport DescribeOutcome(const Outcome& outcome, const std::string& port);

// Text for a terminal: CR/LF runs become one space and other control bytes "\xNN".
std::string PrintableLine(const std::string& text);

// Writes a finished report to `path`; returns what went wrong, or "" when it was written.
// The PDF needs Qt, so the program that has it passes the writer in.
using ReportWriter = std::function<std::string(const ServiceReport&, const std::string& path)>;

// Drives the engine through one command. The caller delivers events to the engine and
// calls tick() regularly; `finish` is called once with the exit code.
class Session {
  public:
    Session(Engine& engine, CliDialogs& dialogs, Options options, std::ostream& out,
            std::ostream& err, std::function<void(int)> finish);

    // The report command's writer and the local date and time printed on the report.
    void SetReportWriter(ReportWriter write, std::function<std::string()> now) {
        writeReport_ = std::move(write);
        now_ = std::move(now);
    }

    // The workshop's name for the report (from the workshop setting).
    void setWorkshop(std::string name) { workshop_ = std::move(name); }

    void Start();
    // Ctrl+C or a kill: ends the job at once as a communication failure, with whatever it
    // has written so far kept and flushed. `signalName` as "SIGINT".
    void Interrupt(const std::string& signalName);
    // Regular check for progress, time-outs and the end of a monitor run; `elapsed` since
    // start.
    void Tick(std::chrono::milliseconds elapsed);
    bool finished() const { return done_; }

  private:
    void onEvent(EngineEvent event, const Outcome& outcome);
    // Fails now, before the controller is read, when `options_.file` cannot be written.
    bool CheckOutputWritable();
    // Download and compare: the file is read and judged before the engine takes it.
    bool CheckMappingFile();
    // The file into the editor; false, with the job ended, when it cannot be used.
    bool openMappingFile();
    void onLiveData(const LiveData& data);
    void end(int code, const std::string& line);
    void connectFirst();
    void afterConnect();
    // A transfer step finished: its progress is shown as complete, whatever the last
    // regular check saw of it.
    void completeProgress();
    // The CSV goes to standard output, so everything else goes to the error stream.
    bool csvOnOutput() const { return options_.csv == "-"; }
    std::ostream& report() { return csvOnOutput() ? err_ : out_; }

    Engine& engine_;
    EventSubscription events_;
    CliDialogs& dialogs_;
    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::function<void(int)> finish_;
    ReportWriter writeReport_;
    std::function<std::string()> now_;
    std::string workshop_;
    LiveDataLog log_;
    bool done_ = false;
    bool connected_ = false;
    bool transferStarted_ = false;
    std::optional<Outcome> failed_;  // ends the job at the next regular check
    int lastProgress_ = -1;
    std::string lastCaption_;
    long liveRows_ = 0;
    std::chrono::milliseconds monitorStart_{-1};
    std::chrono::milliseconds lastElapsed_{0};
};

}  // namespace rkx::cli
