#include "cli/cli_session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/mapping_file.h"
#include "settings/utf8_path.h"

namespace rkx::cli {
namespace {

// What each reason a command ends without being done means for an unattended run: the
// exit code and the words; `forceHelps` where --force answers the question that stopped it.
struct ReasonRule {
    MessageId id;
    int code;
    const char* words;
    bool forceHelps = false;
};

constexpr std::array kReasonRules = {
    ReasonRule{MessageId::MappingFileUnreadable, kFileError, "the mapping file cannot be read"},
    ReasonRule{MessageId::InterfaceNotSupported, kVersionRefused,
               "the CAN interface's version is not supported"},
    ReasonRule{MessageId::VersionNotSupported, kVersionRefused,
               "the controller's version is not supported"},
    ReasonRule{MessageId::ForeignSettingsRefused, kVersionRefused,
               "the settings are another product's and are never written to this controller"},
    ReasonRule{MessageId::ControllerNewer, kVersionRefused,
               "the controller is newer than this program", true},
    ReasonRule{MessageId::FileNewer, kVersionRefused, "the file is newer than this program", true},
    ReasonRule{MessageId::FileDoesNotMatch, kVersionRefused,
               "the file's version does not match the controller's", true},
    ReasonRule{MessageId::PortNotAvailable, kCommFailure, "did not open"},
    ReasonRule{MessageId::PortNotAvailableForUpload, kCommFailure, "did not open"},
    ReasonRule{MessageId::PortOpenFailed, kCommFailure, "did not open"},
    ReasonRule{MessageId::SendOnClosedPort, kCommFailure, "the port was closed"},
    ReasonRule{MessageId::WriteFailed, kCommFailure, "writing to the port failed"},
    ReasonRule{MessageId::LineBreak, kCommFailure, "a break on the line"},
    ReasonRule{MessageId::LineError, kCommFailure, "an error on the line"},
    ReasonRule{MessageId::LinkLost, kCommFailure,
               "the link went offline: six replies in a row were missing or bad"},
    ReasonRule{MessageId::UnknownRequest, kCommFailure, "an unknown request was due again"},
};

bool IsPortReason(MessageId id) {
    return id == MessageId::PortNotAvailable || id == MessageId::PortNotAvailableForUpload ||
           id == MessageId::PortOpenFailed;
}

// The first line of a box's details, without the indent.
std::string FirstDetailLine(const std::string& detail) {
    std::string line = detail.substr(0, detail.find('\n'));
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    return line;
}

bool IsNewerNotice(MessageId id) {
    return id == MessageId::ControllerNewer || id == MessageId::FileNewer;
}

std::optional<int> ParseSeconds(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// "0-13, 40-45" for addresses in order.
std::string AddressRanges(const std::vector<int>& addresses) {
    std::string out;
    for (std::size_t i = 0; i < addresses.size();) {
        std::size_t j = i;
        while (j + 1 < addresses.size() && addresses[j + 1] == addresses[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(addresses[i]);
        if (j > i) out += "-" + std::to_string(addresses[j]);
        i = j + 1;
    }
    return out;
}

bool NeedsFile(Command command) {
    return command == Command::Upload || command == Command::Download ||
           command == Command::Compare || command == Command::Report;
}

}  // namespace

std::string PrintableLine(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

FailureReport DescribeOutcome(const Outcome& outcome, const std::string& port) {
    const auto rule = outcome.reason
                          ? std::ranges::find(kReasonRules, *outcome.reason, &ReasonRule::id)
                          : kReasonRules.end();
    if (rule == kReasonRules.end()) {
        return {outcome.kind == Outcome::Kind::Refused ? kVersionRefused : kCommFailure,
                outcome.kind == Outcome::Kind::Refused ? "refused" : "the link went offline"};
    }
    std::string line = rule->words;
    if (IsPortReason(rule->id)) {
        line = "the port " + port + " " + line;
    } else if (rule->id == MessageId::LinkLost && !outcome.detail.empty()) {
        // The port opened but nothing answered on it.
        line = "the port " + port + " opened but nothing answered";
    }
    const std::string why = FirstDetailLine(outcome.detail);
    if (!why.empty()) line += ": " + PrintableLine(why);
    if (rule->forceHelps) line += " (--force goes on anyway)";
    return {rule->code, line};
}

std::string UsageText() {
    return "Usage: rkx-cli --port PORT [--force] [--timeout SECONDS] [--history URL] COMMAND\n"
           "       rkx-cli --demo [--force] [--timeout SECONDS] [--history URL] COMMAND\n"
           "       rkx-cli [--history URL] history [--serial N] [--json]\n"
           "       rkx-cli history export POINT FILE.Rkx\n"
           "       rkx-cli --help | --version\n"
           "--demo talks to the device simulator inside the program: a try without hardware.\n"
           "Options take their value after a space or after '=' (--port=PORT).\n"
           "Commands:\n"
           "  upload FILE.Rkx     read the controller's settings and save them to FILE\n"
           "  download FILE.Rkx   write the settings of FILE into the controller\n"
           "  compare FILE.Rkx    show where the controller differs from FILE\n"
           "  monitor [--csv FILE] [--seconds N]   poll live data (default 10 s);\n"
           "                      --csv - writes the CSV to standard output\n"
           "  lock                lock the program in the controller\n"
           "  report FILE.pdf [--customer NAME] [--vehicle TEXT]   read the controller's\n"
           "                      settings and write a service report (A4 PDF) to FILE\n"
           "--timeout SECONDS   the longest the whole job may take, connecting included\n"
           "                    (default 60; monitor adds its --seconds); past it the job\n"
           "                    fails as a communication failure\n"
           "--history URL       share this run's restore points with the PostgreSQL server at\n"
           "                    URL (postgresql://user@host/database) instead of the one\n"
           "                    history.ini names; no password in it: use ~/.pgpass\n"
           "The history of restore points each job keeps on this computer:\n"
           "  history [--serial N] [--json]   list the points, newest first; N matches the\n"
           "                      beginning of a serial, in any case (h15 finds H15T0R)\n"
           "  history export POINT FILE.Rkx   write a point (its id, or its first 8 or more\n"
           "                      characters) out as a mapping file, to download back\n"
           "Questions the desktop tool asks are answered Cancel; --force answers Ignore\n"
           "(go on despite a version warning). Exit codes: 0 done, 1 compare found\n"
           "differences, 2 usage, 3 communication failure (also when interrupted by Ctrl+C\n"
           "or SIGTERM), 4 version refused, 5 file error.\n";
}

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::optional<Command> command;
    std::string commandName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // "--port=PATH" is "--port PATH".
        std::optional<std::string> attached;
        if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            attached = a.substr(eq + 1);
            a.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (attached) return attached;
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        const bool takesValue = a == "--port" || a == "--csv" || a == "--seconds" ||
                                a == "--timeout" || a == "--customer" || a == "--vehicle" ||
                                a == "--history";
        if (attached && !takesValue) {
            error = a + " takes no value";
            return std::nullopt;
        }
        if (a == "--port") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.port = *v;
        } else if (a == "--csv") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.csv = *v;
        } else if (a == "--seconds" || a == "--timeout") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto n = ParseSeconds(*v);
            if (!n) {
                error = a + " needs a positive whole number";
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : o.timeoutSeconds) = *n;
        } else if (a == "--history") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--history needs the server's address";
                return std::nullopt;
            }
            o.history = *v;
        } else if (a == "--customer" || a == "--vehicle") {
            const auto v = value();
            if (!v) return std::nullopt;
            (a == "--customer" ? o.customer : o.vehicle) = *v;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a.starts_with("--")) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        } else if (!command) {
            static const std::array<std::pair<std::string_view, Command>, 6> kCommands = {{
                {"upload", Command::Upload},
                {"download", Command::Download},
                {"compare", Command::Compare},
                {"monitor", Command::Monitor},
                {"lock", Command::Lock},
                {"report", Command::Report},
            }};
            for (const auto& [name, c] : kCommands) {
                if (a == name) command = c;
            }
            if (!command) {
                error = "unknown command '" + a + "'";
                return std::nullopt;
            }
            commandName = a;
        } else if (NeedsFile(*command) && o.file.empty()) {
            o.file = a;
        } else {
            error = "unexpected argument '" + a + "'";
            return std::nullopt;
        }
    }
    if (!command) {
        error = "no command given";
        return std::nullopt;
    }
    if (NeedsFile(*command) && o.file.empty()) {
        error = "missing FILE argument: " + commandName +
                (*command == Command::Report ? " FILE.pdf" : " FILE.Rkx");
        return std::nullopt;
    }
    if (o.demo && !o.port.empty()) {
        error = "--demo and --port exclude each other";
        return std::nullopt;
    }
    if (o.port.empty() && !o.demo) {
        error = "--port is required (or --demo)";
        return std::nullopt;
    }
    if ((!o.customer.empty() || !o.vehicle.empty()) && *command != Command::Report) {
        error = "--customer and --vehicle belong to the report command";
        return std::nullopt;
    }
    o.command = *command;
    if (o.command == Command::Monitor) o.timeoutSeconds += o.seconds;
    return o;
}

std::optional<HistoryRun> HistoryRunOf(const std::vector<std::string>& args) {
    HistoryRun run;
    std::size_t i = 0;
    for (; i < args.size() && args[i] != "history"; ++i) {
        if (args[i].starts_with("--history=")) {
            run.server = args[i].substr(10);
        } else if (args[i] == "--history" && i + 1 < args.size()) {
            run.server = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (i == args.size()) return std::nullopt;
    // The server may follow the command too, among its own options.
    for (++i; i < args.size(); ++i) {
        if (args[i].starts_with("--history=")) {
            run.server = args[i].substr(10);
        } else if (args[i] == "--history" && i + 1 < args.size()) {
            run.server = args[++i];
        } else {
            run.args.push_back(args[i]);
        }
    }
    return run;
}

StartupOptions StartupFor(const Options& options, const std::string& dataFolder) {
    StartupOptions startup;
    startup.autoConnect = false;
    startup.appFolder = dataFolder;
    startup.portOverride = options.port;
    startup.readPresetTable = options.command == Command::Report;
    return startup;
}

BoxAnswer CliDialogs::showBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    const char* label = kind == BoxKind::Error     ? "error"
                        : kind == BoxKind::Warning ? "warning"
                                                   : "note";
    err_ << label << ": " << PrintableLine(message.text) << '\n';
    // The details keep their lines: a command to copy stands on a line of its own.
    std::istringstream detail(message.detail);
    for (std::string line; std::getline(detail, line);) {
        err_ << "  " << PrintableLine(line) << '\n';
    }
    // A question to go on: Cancel stops, unless the operator asked to force.
    if (buttons == BoxButtons::CancelIgnore) return force_ ? BoxAnswer::Ignore : BoxAnswer::Cancel;
    // The "newer" notices go on only when closed from the title bar.
    if (IsNewerNotice(message.id)) return force_ ? BoxAnswer::ClosedFromTitleBar : BoxAnswer::Ok;
    return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

Session::Session(Engine& engine, CliDialogs& dialogs, Options options, std::ostream& out,
                 std::ostream& err, std::function<void(int)> finish)
    : engine_(engine),
      dialogs_(dialogs),
      options_(std::move(options)),
      out_(out),
      err_(err),
      finish_(std::move(finish)) {}

void Session::start() {
    // Interrupted before the job began.
    if (done_) return;
    events_ =
        engine_.events().subscribe([this](EngineEvent e, const Outcome& o) { onEvent(e, o); });
    engine_.onLiveData = [this](const LiveData& d) { onLiveData(d); };
    engine_.Start();
    switch (options_.command) {
        case Command::Upload:
        case Command::Report:
            if (!CheckOutputWritable()) return;
            connectFirst();
            break;
        case Command::Monitor:
        case Command::Lock:
            connectFirst();
            break;
        case Command::Download:
            // Connected first, as an operator connects before writing: the controller's
            // serial names the written point in the history, and what it held before is
            // kept as the point to go back to.
            if (!CheckMappingFile()) return;
            connectFirst();
            break;
        case Command::Compare:
            if (!CheckMappingFile() || !openMappingFile()) return;
            transferStarted_ = true;
            err_ << "comparing " << options_.file << " with the controller\n";
            engine_.transfers().CompareWithController();
            break;
    }
}

bool Session::openMappingFile() {
    const Outcome opened = engine_.editor().OpenMappingFile(options_.file);
    if (opened.done()) return true;
    const FailureReport failure = DescribeOutcome(opened, options_.port);
    end(failure.code, "cannot use " + options_.file + ": " + failure.line);
    return false;
}

bool Session::CheckOutputWritable() {
    namespace fs = std::filesystem;
    const fs::path path(options_.file);
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    bool writable = false;
    std::string why;
    if (fs::is_directory(path, ec)) {
        why = "it is a folder";
    } else {
        // Opened for appending, an existing file keeps its bytes; one made here goes again.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        writable = probe.good();
        if (!writable) why = std::strerror(errno);
    }
    if (writable && !existed) fs::remove(path, ec);
    if (writable) return true;
    end(kFileError, "cannot write '" + options_.file + "': " + why);
    return false;
}

bool Session::CheckMappingFile() {
    const MappingFileLoad load = LoadMappingFile(options_.file);
    if (!load) {
        std::error_code ec;
        const std::string why = !std::filesystem::exists(options_.file, ec)
                                    ? "no such file"
                                    : "not a mapping file (" + load.detail + ")";
        end(kFileError, "cannot use " + options_.file + ": " + why);
        return false;
    }
    // A mapping file's version is one word of letters, digits and dashes ("RKXAAC001");
    // anything else is a file of some other kind that happens to be long enough.
    const std::string& version = load.file.version;
    const bool word = !version.empty() && std::ranges::all_of(version, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
    if (!word) {
        end(kFileError,
            "cannot use " + options_.file + ": not a mapping file (its header holds no version)");
        return false;
    }
    return true;
}

void Session::interrupt(const std::string& signalName) {
    if (done_) return;
    const auto& written = engine_.transfer().addressesWritten();
    if (options_.command == Command::Download && transferStarted_ && !written.empty()) {
        // The controller keeps every word it acknowledged: it now holds a mix of the old
        // and the new settings until a complete download.
        err_ << "warning: the controller now holds part of the new settings: " << written.size()
             << " word(s) went out, at address(es) " << AddressRanges(written)
             << "; download the file again before using the controller\n";
    }
    end(kCommFailure, "interrupted by " + signalName);
}

void Session::connectFirst() {
    err_ << "connecting on " << options_.port << '\n';
    transferStarted_ = true;
    engine_.transfers().Upload();
}

void Session::onEvent(EngineEvent event, const Outcome& outcome) {
    if (done_) return;
    if (event == EngineEvent::WentOffline) return;  // a command's own event says how it ended
    if (!outcome.done()) {
        // The engine is still inside the step that failed; the job ends at the next check.
        if (!failed_) failed_ = outcome;
        return;
    }
    switch (event) {
        case EngineEvent::UploadDone:
            completeProgress();
            connected_ = true;
            afterConnect();
            break;
        case EngineEvent::DownloadDone:
            completeProgress();
            if (options_.command == Command::Download) {
                end(kSuccess, "downloaded " + options_.file);
            }
            break;
        case EngineEvent::Locked:
            completeProgress();
            if (options_.command == Command::Lock) {
                end(kSuccess, "locked controller " + engine_.identity().serial);
            }
            break;
        case EngineEvent::CompareDone: {
            completeProgress();
            const auto& c = engine_.comparison().result();
            for (const auto& d : c.differences) {
                out_ << d.group << ": " << d.caption << ": file " << d.left << ", controller "
                     << d.right << (d.unit.empty() ? "" : " " + d.unit) << '\n';
            }
            if (c.differences.empty()) {
                end(kSuccess, "controller " + c.controllerSerial + " matches " + options_.file);
            } else {
                end(kDifferences, std::to_string(c.differences.size()) + " field(s) differ");
            }
            break;
        }
        default:  // what only the history records
            break;
    }
}

void Session::afterConnect() {
    const ControllerIdentity& id = engine_.identity();
    switch (options_.command) {
        case Command::Upload: {
            const auto saved = rkx::SaveMappingFile(options_.file, engine_.settings(), id.version);
            if (!saved) {
                end(kFileError, std::string(mapping_file::kErrorSavingData) + ": " + saved.detail);
            } else {
                end(kSuccess, "uploaded controller " + id.serial + " (" + id.version + ") to " +
                                  options_.file);
            }
            break;
        }
        case Command::Lock:
            engine_.transfers().Lock();
            break;
        case Command::Download:
            if (!openMappingFile()) return;
            err_ << "downloading " << options_.file << '\n';
            engine_.transfers().Download();
            break;
        case Command::Report: {
            ServiceReport report = BuildServiceReport(engine_, now_ ? now_() : "");
            report.toolName = kProgramName;
            report.workshop = workshop_;
            report.customer = options_.customer;
            report.vehicle = options_.vehicle;
            const std::string error = writeReport_
                                          ? writeReport_(report, options_.file)
                                          : std::string("this program cannot write reports");
            if (!error.empty()) {
                end(kFileError, error);
            } else {
                end(kSuccess,
                    "wrote the report of controller " + id.serial + " to " + options_.file);
            }
            break;
        }
        case Command::Monitor:
            if (csvOnOutput()) {
                out_ << LiveDataLog::Header() << '\n' << std::flush;
            } else if (!options_.csv.empty() && !log_.start(PathFromUtf8(options_.csv))) {
                end(kFileError, log_.error());
                return;
            }
            monitorStart_ = lastElapsed_;
            err_ << "monitoring for " << options_.seconds << " s\n";
            break;
        default:
            break;
    }
}

void Session::onLiveData(const LiveData& data) {
    if (options_.command != Command::Monitor || monitorStart_.count() < 0) return;
    ++liveRows_;
    if (csvOnOutput()) {
        // Row by row, so a reader at the other end of a pipe sees each as it comes.
        out_ << LiveDataLog::Row(LiveDataLog::Clock::now(), data) << '\n' << std::flush;
        if (!out_) {
            end(kFileError, "cannot write the CSV to standard output");
            return;
        }
    } else if (log_.active() && !log_.append(LiveDataLog::Clock::now(), data)) {
        end(kFileError, log_.error());
        return;
    }
    // A readable line every ten replies (about a second).
    if (liveRows_ % 10 == 1) {
        // The dashboard's texts under the trend's names and units, one table for both.
        const auto texts = LiveValueTexts(data, '.');
        auto& line = report();
        for (std::size_t i = 0; i < kLiveSignals.size(); ++i) {
            line << kLiveSignals[i].trendName << ' ' << texts[i] << ' ' << kLiveSignals[i].unit
                 << "  ";
        }
        line << "status 0x" << std::hex << data.status_word << std::dec << '\n';
    }
}

void Session::tick(std::chrono::milliseconds elapsed) {
    lastElapsed_ = elapsed;
    if (done_) return;
    if (failed_) {
        const FailureReport failure = DescribeOutcome(*failed_, options_.port);
        end(failure.code, failure.line);
        return;
    }
    const auto& progress = engine_.screen().progress;
    // No gauge for a port that never opened: nothing is being transferred.
    if (progress.visible && progress.maximum > 0 && engine_.link().isOpen()) {
        const int percent = std::min(100, progress.progress * 100 / progress.maximum);
        if (percent / 10 != lastProgress_ / 10 || lastProgress_ < 0) {
            err_ << progress.caption << ' ' << percent << " %\n";
            lastProgress_ = percent;
            lastCaption_ = progress.caption;
        }
    }
    if (options_.command == Command::Monitor && monitorStart_.count() >= 0 &&
        elapsed - monitorStart_ >= std::chrono::seconds(options_.seconds)) {
        end(kSuccess, std::to_string(liveRows_) + " live-data replies" +
                          (log_.active()   ? " logged to " + options_.csv
                           : csvOnOutput() ? " written to standard output"
                                           : std::string()));
        return;
    }
    if (elapsed >= std::chrono::seconds(options_.timeoutSeconds)) {
        end(kCommFailure,
            "no answer within " + std::to_string(options_.timeoutSeconds) + " s (--timeout)");
    }
}

void Session::completeProgress() {
    // The step's last part can finish between two regular checks.
    if (lastProgress_ >= 0 && lastProgress_ < 100) err_ << lastCaption_ << " 100 %\n";
    lastProgress_ = -1;
}

void Session::end(int code, const std::string& line) {
    if (done_) return;
    done_ = true;
    log_.stop();
    engine_.Shutdown();
    const char* label = code == kSuccess ? "" : code == kDifferences ? "differences: " : "failed: ";
    (code == kSuccess ? report() : err_) << label << line << '\n';
    out_.flush();
    err_.flush();
    finish_(code);
}

}  // namespace rkx::cli
