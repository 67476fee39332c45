// Ctrl+C in the terminal or a plain kill ends the program through its event loop, so that
// everything it started (the demo simulator) ends with it.
#pragma once

namespace rkx {

// Makes SIGINT and SIGTERM quit the running QCoreApplication. Call once, after creating it.
void QuitOnTerminationSignals();

}  // namespace rkx
