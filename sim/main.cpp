// rkx-sim: the CAN interface and the R-KX controller on a pseudo-terminal, for running and
// testing the service tool without hardware.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "device_model.h"
#include "frame_log.h"
#include "options.h"
#include "pseudo_terminal.h"
#include "serve_loop.h"

namespace {

// Set only by RequestStop and read by the serve loop; volatile sig_atomic_t makes that write from
// a signal handler well defined.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, so the handler stays async-signal-safe; the loop notices the flag
// after ppoll returns.
void RequestStop(int) {
    stopRequested = 1;
}

// Prints one line to stderr and hands back `code`, so callers can return it from main: 2 for bad
// arguments or inputs, 1 for failures of the terminal.
int Fail(const std::string& message, int code) {
    std::cerr << "rkx-sim: " << message << '\n';
    return code;
}

// A stale link left by an earlier run is replaced; anything else at `link` is left alone.
std::string CreateLink(const std::filesystem::path& link, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling link from a run that has ended still
    // counts as a link; a missing path leaves both tests false.
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        return "will not replace " + link.string() + ": it is not a symbolic link";
    }
    if (fs::is_symlink(status)) fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    if (ec) return "cannot create the link " + link.string() + ": " + ec.message();
    return {};
}

// Removes the link only while it still points at this run's terminal, so a link that another run
// has since taken over stays.
void RemoveLink(const std::filesystem::path& link, const std::string& target) {
    std::error_code ec;
    if (std::filesystem::read_symlink(link, ec) == target) std::filesystem::remove(link, ec);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rkx::sim;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = ParseOptions(args);
    if (auto* error = std::get_if<std::string>(&parsed)) return Fail(*error, 2);
    SimOptions& options = std::get<SimOptions>(parsed);
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (auto error = ResolveInputs(options, [](const char* name) { return std::getenv(name); });
        !error.empty()) {
        return Fail(error, 2);
    }

    std::unique_ptr<FrameLog> log;
    if (options.logPath) {
        log = std::make_unique<FrameLog>(
            *options.logPath, options.logMonotonic ? LogClock::Monotonic : LogClock::SinceStart);
        if (!log->isOpen()) return Fail("cannot write the log file " + *options.logPath, 2);
    }

    // SIGINT and SIGTERM stay blocked except while the loop waits.
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // waitMask receives the mask that was in force before blocking and then loses SIGINT and
    // SIGTERM, so the ppoll calls in the loop are the only place these signals can arrive.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::unique_ptr<PseudoTerminal> pty;
    try {
        pty = std::make_unique<PseudoTerminal>();
    } catch (const std::system_error& e) {
        return Fail(std::string("cannot open a pseudo-terminal: ") + e.what(), 1);
    }
    if (options.linkPath) {
        if (auto error = CreateLink(*options.linkPath, pty->slavePath()); !error.empty()) {
            return Fail(error, 1);
        }
    }
    // std::endl flushes, so a process reading stdout gets the path before the loop starts.
    std::cout << pty->slavePath() << std::endl;

    DeviceModel model(options.device);
    model.faults() = options.faults;
    ServeLoop loop(*pty, model, log.get(), options.vanishAtRequest);
    const int status = loop.run(stopRequested, waitMask);

    // Reached after every return of the loop, including a failure status of 1.
    if (options.linkPath) RemoveLink(*options.linkPath, pty->slavePath());
    return status;
}
