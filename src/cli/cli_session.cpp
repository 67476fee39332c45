// One job of rkx-cli against the controller, from the port's opening to its exit code.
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

// Joins ascending addresses into runs: {0,1,2,5,7,8} gives "0-2, 5, 7-8". A run grows only by
// exactly one more, so repeats or unsorted input print as separate entries ({3,3} gives "3, 3");
// an empty list gives an empty string.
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

}  // namespace

// Keeps references to the engine, the dialogs and both streams, so these must outlive the session;
// finish_ is called from end with the exit code.
Session::Session(Engine& engine, CliDialogs& dialogs, Options options, std::ostream& out,
                 std::ostream& err, std::function<void(int)> finish)
    : engine_(engine),
      dialogs_(dialogs),
      options_(std::move(options)),
      out_(out),
      err_(err),
      finish_(std::move(finish)) {}

// Subscribes to the engine before starting it, then begins the command's first step. Every command
// but compare connects by uploading the controller's settings (connectFirst) and goes on in
// afterConnect on UploadDone. Compare opens the file and asks for the comparison at once. A
// failing file check ends the job here, before any transfer starts.
void Session::Start() {
    // Interrupted before the job began.
    if (done_) return;
    events_ =
        engine_.events().subscribe([this](EngineEvent e, const Outcome& o) { onEvent(e, o); });
    engine_.onLiveData = [this](const LiveData& d) { onLiveData(d); };
    engine_.Start();
    switch (options_.command) {
        case Command::Upload:
        case Command::Report:
            // The output path is tried first, so a bad one fails without reading the controller.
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
            // openMappingFile is not reached when the check fails, so each failure ends the job
            // only once.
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
    // The exit code and words come from DescribeOutcome's rules: another product's file ends with
    // the version code, an unreadable one with the file code.
    const FailureReport failure = DescribeOutcome(opened, options_.port);
    end(failure.code, "cannot use " + options_.file + ": " + failure.line);
    return false;
}

bool Session::CheckOutputWritable() {
    namespace fs = std::filesystem;
    const fs::path path(options_.file);
    std::error_code ec;
    // An error from exists counts as not existing; this decides only whether the probe's file is
    // removed afterwards.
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
    // A file the probe created is removed, so a job that fails later leaves nothing behind; an
    // existing file was opened for appending and keeps its contents.
    if (writable && !existed) fs::remove(path, ec);
    if (writable) return true;
    end(ExitCode::FileError, "cannot write '" + options_.file + "': " + why);
    return false;
}

bool Session::CheckMappingFile() {
    const MappingFileLoad load = LoadMappingFile(options_.file);
    if (!load) {
        std::error_code ec;
        // Two kinds of failed load are told apart: a missing path reads "no such file", and
        // anything else carries the loader's detail.
        const std::string why = !std::filesystem::exists(options_.file, ec)
                                    ? "no such file"
                                    : "not a mapping file (" + load.detail + ")";
        end(ExitCode::FileError, "cannot use " + options_.file + ": " + why);
        return false;
    }
    // A mapping file's version is one word of letters, digits and dashes ("RKXAAC001");
    // anything else is a file of some other kind that happens to be long enough.
    const std::string& version = load.file.version;
    // One or more letters, digits and dashes, judged one byte at a time: "RKX AAC" with its space,
    // or an empty version, ends the job with FileError.
    const bool word = !version.empty() && std::ranges::all_of(version, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
    if (!word) {
        end(ExitCode::FileError,
            "cannot use " + options_.file + ": not a mapping file (its header holds no version)");
        return false;
    }
    return true;
}

void Session::Interrupt(const std::string& signalName) {
    if (done_) return;
    // The warning is given only for a download that had begun and had words acknowledged; any
    // other command, or a download stopped before anything went out, just ends.
    const auto& written = engine_.transfer().addressesWritten();
    if (options_.command == Command::Download && transferStarted_ && !written.empty()) {
        // The controller keeps every word it acknowledged: it now holds a mix of the old
        // and the new settings until a complete download.
        err_ << "warning: the controller now holds part of the new settings: " << written.size()
             << " word(s) went out, at address(es) " << AddressRanges(written)
             << "; download the file again before using the controller\n";
    }
    // Ends with the communication-failure code; done_ makes a second signal, or one after the job
    // ended, do nothing.
    end(ExitCode::CommFailure, "interrupted by " + signalName);
}

void Session::connectFirst() {
    err_ << "connecting on " << options_.port << '\n';
    // Set here, so Interrupt counts a download as begun from its connecting upload onward; the
    // written list then decides whether the warning is due.
    transferStarted_ = true;
    engine_.transfers().Upload();
}

void Session::onEvent(EngineEvent event, const Outcome& outcome) {
    if (done_) return;
    if (event == EngineEvent::WentOffline) return;  // a command's own event says how it ended
    // Only the first failed outcome is kept, and the next Tick acts on it, because the engine is
    // still inside the failing step; later failures of the same job are dropped.
    if (!outcome.done()) {
        // The engine is still inside the step that failed; the job ends at the next check.
        if (!failed_) failed_ = outcome;
        return;
    }
    switch (event) {
        // The connecting upload: for a download, the file is now opened and sent; for upload,
        // report, lock and monitor, the job's own work begins.
        case EngineEvent::UploadDone:
            completeProgress();
            connected_ = true;
            afterConnect();
            break;
        case EngineEvent::DownloadDone:
            completeProgress();
            // Only a download job ends on DownloadDone, just as only a lock job ends on Locked.
            if (options_.command == Command::Download) {
                end(ExitCode::Success, "downloaded " + options_.file);
            }
            break;
        case EngineEvent::Locked:
            completeProgress();
            if (options_.command == Command::Lock) {
                end(ExitCode::Success, "locked controller " + engine_.identity().serial);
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
                end(ExitCode::Success,
                    "controller " + c.controllerSerial + " matches " + options_.file);
            } else {
                // Differences get their own exit code, which is neither success nor failure.
                end(ExitCode::Differences,
                    std::to_string(c.differences.size()) + " field(s) differ");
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
            // The file is stamped with the connected controller's version.
            const auto saved = rkx::SaveMappingFile(options_.file, engine_.settings(), id.version);
            if (!saved) {
                end(ExitCode::FileError,
                    std::string(mapping_file::kErrorSavingData) + ": " + saved.detail);
            } else {
                end(ExitCode::Success, "uploaded controller " + id.serial + " (" + id.version +
                                           ") to " + options_.file);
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
            // Without a clock the report carries an empty time; without a writer the job fails
            // with a file error instead of writing.
            ServiceReport report = BuildServiceReport(engine_, now_ ? now_() : "");
            report.toolName = kProgramName;
            report.workshop = workshop_;
            report.customer = options_.customer;
            report.vehicle = options_.vehicle;
            const std::string error = writeReport_
                                          ? writeReport_(report, options_.file)
                                          : std::string("this program cannot write reports");
            if (!error.empty()) {
                end(ExitCode::FileError, error);
            } else {
                end(ExitCode::Success,
                    "wrote the report of controller " + id.serial + " to " + options_.file);
            }
            break;
        }
        case Command::Monitor:
            // With the CSV on standard output, the header goes out before any row. Otherwise a CSV
            // file is opened only when --csv names one, and a failure to open it ends the job.
            if (csvOnOutput()) {
                out_ << LiveDataLog::Header() << '\n' << std::flush;
            } else if (!options_.csv.empty() && !log_.start(PathFromUtf8(options_.csv))) {
                end(ExitCode::FileError, log_.error());
                return;
            }
            // monitorStart_ is negative until here, and onLiveData and Tick ignore monitoring
            // until then. The --seconds window is measured from the last Tick's time, so replies
            // that came while connecting are not counted.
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
            end(ExitCode::FileError, "cannot write the CSV to standard output");
            return;
        }
    } else if (log_.active() && !log_.append(LiveDataLog::Clock::now(), data)) {
        end(ExitCode::FileError, log_.error());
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
        // std::dec puts the stream back to decimal after the hex status word.
        line << "status 0x" << std::hex << data.status_word << std::dec << '\n';
    }
}

void Session::Tick(std::chrono::milliseconds elapsed) {
    // The time is kept even after the job ended; afterConnect reads it to start the monitoring
    // window.
    lastElapsed_ = elapsed;
    if (done_) return;
    // A failure kept by onEvent is reported on the first Tick after it, before any other check.
    if (failed_) {
        const FailureReport failure = DescribeOutcome(*failed_, options_.port);
        end(failure.code, failure.line);
        return;
    }
    const auto& progress = engine_.screen().progress;
    // No gauge for a port that never opened: nothing is being transferred.
    if (progress.visible && progress.maximum > 0 && engine_.link().isOpen()) {
        // Integer percent, capped at 100. It is printed when its tens digit changes, and always
        // the first time in a step. With a maximum of 200, progress 57 prints 28 %, 58 and 59
        // print nothing, and 60 prints 30 %.
        const int percent = std::min(100, progress.progress * 100 / progress.maximum);
        if (percent / 10 != lastProgress_ / 10 || lastProgress_ < 0) {
            err_ << progress.caption << ' ' << percent << " %\n";
            lastProgress_ = percent;
            lastCaption_ = progress.caption;
        }
    }
    // The monitor's own end is checked before the timeout, so a monitor job that reaches its
    // --seconds on the same Tick succeeds.
    if (options_.command == Command::Monitor && monitorStart_.count() >= 0 &&
        elapsed - monitorStart_ >= std::chrono::seconds(options_.seconds)) {
        end(ExitCode::Success, std::to_string(liveRows_) + " live-data replies" +
                                   (log_.active()   ? " logged to " + options_.csv
                                    : csvOnOutput() ? " written to standard output"
                                                    : std::string()));
        return;
    }
    // For monitor the limit already includes --seconds, added by ParseArguments.
    if (elapsed >= std::chrono::seconds(options_.timeoutSeconds)) {
        end(ExitCode::CommFailure,
            "no answer within " + std::to_string(options_.timeoutSeconds) + " s (--timeout)");
    }
}

// Prints a closing 100 % when the last gauge shown stopped short of it. It then resets
// lastProgress_ to -1, so the next step's first gauge is printed whatever its value.
void Session::completeProgress() {
    // The step's last part can finish between two regular checks.
    if (lastProgress_ >= 0 && lastProgress_ < 100) err_ << lastCaption_ << " 100 %\n";
    lastProgress_ = -1;
}

void Session::end(int code, const std::string& line) {
    // Only the first call acts, so whichever of success, failure, timeout or signal comes first
    // decides the exit code.
    if (done_) return;
    done_ = true;
    log_.stop();
    // The log is stopped and the engine shut down before the last line is printed and finish_ is
    // called.
    engine_.Shutdown();
    const char* label = code == ExitCode::Success       ? ""
                        : code == ExitCode::Differences ? "differences: "
                                                        : "failed: ";
    (code == ExitCode::Success ? report() : err_) << label << line << '\n';
    out_.flush();
    err_.flush();
    finish_(code);
}

}  // namespace rkx::cli
