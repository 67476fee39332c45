#include "app/quit_on_signal.h"

#include <QCoreApplication>

#include "platform/termination_signals.h"

namespace rkx {

void QuitOnTerminationSignals() {
    auto* watcher = new TerminationSignals(QCoreApplication::instance());
    // exit(), unlike quit(), also ends the nested loops of modal dialogs and keeps any loop
    // started afterwards from waiting, until the main loop has been entered and left.
    QObject::connect(watcher, &TerminationSignals::requested, watcher,
                     [] { QCoreApplication::exit(0); });
}

bool TerminationRequested() {
    return TerminationSignals::received();
}

}  // namespace rkx
