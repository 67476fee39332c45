// Windows has no SIGINT for a console program: Ctrl+C, Ctrl+Break and closing the console
// window reach it as console control events, on a thread of their own. The handler only
// posts the request to the Qt loop, which ends the job there as on Linux; for a closing
// console, which Windows ends soon after the handler returns, it waits until the program
// has let its port go.
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

#include "platform/termination_signals.h"

namespace rkx {

namespace {

std::atomic<DWORD> firstEvent{0};
std::atomic<bool> anyEvent{false};
TerminationSignals* watcher = nullptr;
// Set when the watcher goes, at the end of the program's own shutdown.
HANDLE shutDown = nullptr;

// Windows waits about five seconds for a closing console's handler before it ends the
// process; leave it a little.
constexpr DWORD kCloseWaitMs = 4500;

QString EventName(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return QStringLiteral("Ctrl+C");
        case CTRL_BREAK_EVENT:
            return QStringLiteral("Ctrl+Break");
        case CTRL_CLOSE_EVENT:
            return QStringLiteral("closing the console window");
        default:
            return QStringLiteral("console event %1").arg(event);
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    // A second request while the program ends takes the default action at once.
    if (anyEvent.exchange(true)) return FALSE;
    firstEvent = event;
    if (TerminationSignals* target = watcher) {
        QMetaObject::invokeMethod(
            target, [target, event] { emit target->requested(EventName(event)); },
            Qt::QueuedConnection);
    }
    if (event == CTRL_CLOSE_EVENT && shutDown != nullptr) {
        WaitForSingleObject(shutDown, kCloseWaitMs);
    }
    return TRUE;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    watcher = this;
    if (shutDown == nullptr) shutDown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TerminationSignals::~TerminationSignals() {
    watcher = nullptr;
    if (shutDown != nullptr) SetEvent(shutDown);
    // Removed only when no request came: a closing console's handler may still wait.
    if (!anyEvent) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool TerminationSignals::received() {
    return anyEvent;
}

QString TerminationSignals::receivedName() {
    return anyEvent ? EventName(firstEvent) : QString();
}

}  // namespace rkx
