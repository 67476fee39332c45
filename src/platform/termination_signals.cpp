#include "platform/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QtGlobal>
#include <csignal>
#include <iterator>

namespace rkx {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM};

// The self-pipe: the handler writes the signal's number, the event loop reads it.
int signalPipe[2] = {-1, -1};
// What each caught signal did before; nothing is caught while no object exists.
struct sigaction previous[std::size(kCaught)];
bool installed[std::size(kCaught)] = {};
volatile std::sig_atomic_t firstSignal = 0;

// Only async-signal-safe calls here.
void OnSignal(int number) {
    if (firstSignal != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    firstSignal = number;
    const char byte = static_cast<char>(number);
    // The write end never blocks: a full pipe already holds a report.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

bool MakePipe() {
    if (signalPipe[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    for (const int fd : signalPipe) {
        // Not inherited by programs we start (the demonstration simulator).
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
    return true;
}

QString SignalName(int number) {
    switch (number) {
        case SIGINT:
            return QStringLiteral("SIGINT");
        case SIGTERM:
            return QStringLiteral("SIGTERM");
        default:
            return QStringLiteral("signal %1").arg(number);
    }
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (!MakePipe()) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        // One report is enough; a later signal never reaches the pipe.
        notifier_->setEnabled(false);
        emit requested(receivedName());
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kCaught); ++i) {
        struct sigaction before {};
        ::sigaction(kCaught[i], nullptr, &before);
        // A signal ignored by whoever started us stays ignored: a shell does that for the
        // programs a script starts in the background, so that Ctrl+C for the script in the
        // foreground does not end them.
        if (before.sa_handler == SIG_IGN) continue;
        installed[i] = ::sigaction(kCaught[i], &action, &previous[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < std::size(kCaught); ++i) {
        if (installed[i]) ::sigaction(kCaught[i], &previous[i], nullptr);
        installed[i] = false;
    }
}

bool TerminationSignals::received() {
    return firstSignal != 0;
}

QString TerminationSignals::receivedName() {
    return firstSignal != 0 ? SignalName(firstSignal) : QString();
}

}  // namespace rkx
