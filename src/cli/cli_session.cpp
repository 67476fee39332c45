#include "cli/cli_session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "settings/mapping_file.h"

namespace rkx::cli {
namespace {

// What each of the tool's messages means for an unattended run: the exit code it gives,
// and whether it ends the run even as a warning (a refused interface or product).
struct BoxRule {
    MessageId id;
    int code;
    bool endsRun = false;
};

constexpr std::array kBoxRules = {
    BoxRule{MessageId::MappingFileUnreadable, kFileError},
    BoxRule{MessageId::MappingFileNotSaved, kFileError},
    BoxRule{MessageId::MappingFileCheckFailed, kFileError},
    BoxRule{MessageId::PresetTableUnreadable, kFileError},
    BoxRule{MessageId::InterfaceNotSupported, kVersionRefused, true},
    BoxRule{MessageId::ProductNotSupported, kVersionRefused, true},
    BoxRule{MessageId::ForeignSettingsRefused, kVersionRefused, true},
    BoxRule{MessageId::VersionNotSupported, kVersionRefused},
    BoxRule{MessageId::ControllerNewer, kVersionRefused},
    BoxRule{MessageId::FileNewer, kVersionRefused},
    BoxRule{MessageId::FileDoesNotMatch, kVersionRefused},
    BoxRule{MessageId::PortNotAvailable, kCommFailure},
    BoxRule{MessageId::PortNotAvailableForUpload, kCommFailure},
    BoxRule{MessageId::PortOpenFailed, kCommFailure},
    BoxRule{MessageId::NoPortFound, kCommFailure},
    BoxRule{MessageId::SendOnClosedPort, kCommFailure},
    BoxRule{MessageId::WriteFailed, kCommFailure},
    BoxRule{MessageId::LineBreak, kCommFailure},
    BoxRule{MessageId::LineError, kCommFailure},
    BoxRule{MessageId::UnknownRequest, kCommFailure},
};

bool IsNewerNotice(MessageId id) {
    return id == MessageId::ControllerNewer || id == MessageId::FileNewer;
}

std::optional<int> ParseSeconds(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// One line for the terminal: the tool's texts carry CR/LF runs.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool NeedsFile(Command command) {
    return command == Command::Upload || command == Command::Download ||
           command == Command::Compare || command == Command::Report;
}

}  // namespace

std::string UsageText() {
    return "Usage: rkx-cli --port PORT [--force] [--timeout SECONDS] COMMAND\n"
           "       rkx-cli --help | --version\n"
           "Options take their value after a space or after '=' (--port=PORT).\n"
           "Commands:\n"
           "  upload FILE.Rkx     read the controller's settings and save them to FILE\n"
           "  download FILE.Rkx   write the settings of FILE into the controller\n"
           "  compare FILE.Rkx    show where the controller differs from FILE\n"
           "  monitor [--csv FILE] [--seconds N]   poll live data (default 10 s);\n"
           "                      --csv - writes the CSV to standard output\n"
           "  lock                lock the program in the controller\n"
           "  report FILE.pdf     read the controller's settings and write a service\n"
           "                      report (A4 PDF) to FILE\n"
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
        const bool takesValue =
            a == "--port" || a == "--csv" || a == "--seconds" || a == "--timeout";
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
        } else if (a == "--force") {
            o.force = true;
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
    if (o.port.empty()) {
        error = "--port is required";
        return std::nullopt;
    }
    o.command = *command;
    if (o.command == Command::Monitor) o.timeoutSeconds += o.seconds;
    return o;
}

BoxAnswer CliDialogs::showBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    const char* label = kind == BoxKind::Error     ? "error"
                        : kind == BoxKind::Warning ? "warning"
                                                   : "note";
    err_ << label << ": " << OneLine(message.text) << '\n';
    // The details keep their lines: a command to copy stands on a line of its own.
    std::istringstream detail(message.detail);
    for (std::string line; std::getline(detail, line);) err_ << "  " << line << '\n';
    const auto rule = std::ranges::find(kBoxRules, message.id, &BoxRule::id);
    const std::optional<int> code =
        rule != kBoxRules.end() ? std::optional<int>(rule->code) : std::nullopt;
    // A question to go on: Cancel stops, unless the operator asked to force.
    if (buttons == BoxButtons::CancelIgnore) {
        if (force_) return BoxAnswer::Ignore;
        failure_ = code.value_or(kVersionRefused);
        stopped_ = true;
        return BoxAnswer::Cancel;
    }
    // The "newer" notices go on only when closed from the title bar.
    if (IsNewerNotice(message.id)) {
        if (force_) return BoxAnswer::ClosedFromTitleBar;
        failure_ = kVersionRefused;
        stopped_ = true;
        return BoxAnswer::Ok;
    }
    if (code &&
        (*code == kCommFailure || *code == kFileError || kind == BoxKind::Error || rule->endsRun)) {
        failure_ = code;
        stopped_ = true;
    } else if (kind == BoxKind::Error) {
        failure_ = kCommFailure;
        stopped_ = true;
    }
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
    engine_.onEvent = [this](EngineEvent e) { onEvent(e); };
    engine_.onLiveData = [this](const LiveData& d) { onLiveData(d); };
    engine_.Start();
    switch (options_.command) {
        case Command::Upload:
        case Command::Monitor:
        case Command::Lock:
        case Command::Report:
            connectFirst();
            break;
        case Command::Download:
        case Command::Compare:
            engine_.OpenMappingFile(options_.file);
            if (dialogs_.stopped()) {
                end(*dialogs_.failure(), "cannot use " + options_.file);
                return;
            }
            transferStarted_ = true;
            if (options_.command == Command::Download) {
                err_ << "downloading " << options_.file << '\n';
                engine_.Download();
            } else {
                err_ << "comparing " << options_.file << " with the controller\n";
                engine_.CompareWithController();
            }
            break;
    }
}

void Session::interrupt(const std::string& signalName) {
    end(kCommFailure, "interrupted by " + signalName);
}

void Session::connectFirst() {
    err_ << "connecting on " << options_.port << '\n';
    transferStarted_ = true;
    engine_.Upload();
}

void Session::onEvent(EngineEvent event) {
    if (done_) return;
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
                end(kSuccess, "locked controller " + engine_.screen().serialNumber);
            }
            break;
        case EngineEvent::CompareDone: {
            completeProgress();
            const auto& c = engine_.screen().compare;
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
        case EngineEvent::WentOffline:
            // Opening the mapping file takes the link offline on purpose, before the
            // transfer starts.
            // The box that says why comes right after, in the same event; the run ends
            // at the next tick, below it.
            if (transferStarted_) wentOffline_ = true;
            break;
        default:  // what only the history records
            break;
    }
}

void Session::afterConnect() {
    switch (options_.command) {
        case Command::Upload: {
            const auto saved = rkx::SaveMappingFile(options_.file, engine_.settings(),
                                                    engine_.screen().versionInfo);
            if (!saved) {
                end(kFileError, std::string(mapping_file::kErrorSavingData) + ": " + saved.detail);
            } else {
                end(kSuccess, "uploaded controller " + engine_.screen().serialNumber + " (" +
                                  engine_.screen().versionInfo + ") to " + options_.file);
            }
            break;
        }
        case Command::Lock:
            engine_.HandleKey(Key::L, true);
            break;
        case Command::Report: {
            const std::string error =
                writeReport_
                    ? writeReport_(BuildServiceReport(engine_, now_ ? now_() : ""), options_.file)
                    : std::string("this program cannot write reports");
            if (!error.empty()) {
                end(kFileError, error);
            } else {
                end(kSuccess, "wrote the report of controller " + engine_.screen().serialNumber +
                                  " to " + options_.file);
            }
            break;
        }
        case Command::Monitor:
            if (csvOnOutput()) {
                out_ << LiveDataLog::Header() << '\n' << std::flush;
            } else if (!options_.csv.empty() && !log_.start(options_.csv)) {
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
        const auto texts = LiveValueTexts(data, '.');
        report() << texts[0] << " V  " << texts[1] << " rpm  " << texts[2] << " C  load "
                 << texts[3] << " %  output " << texts[4] << " %  CAN " << texts[5] << " rpm "
                 << texts[6] << " ms  status 0x" << std::hex << data.status_word << std::dec
                 << '\n';
    }
}

void Session::tick(std::chrono::milliseconds elapsed) {
    lastElapsed_ = elapsed;
    if (done_) return;
    if (wentOffline_) {
        end(dialogs_.failure().value_or(kCommFailure), "the link went offline");
        return;
    }
    if (dialogs_.stopped()) {
        end(*dialogs_.failure(), "stopped");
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
        end(kCommFailure, "no answer within " + std::to_string(options_.timeoutSeconds) + " s");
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
