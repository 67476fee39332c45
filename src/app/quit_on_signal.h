// Ctrl+C in the terminal or a plain kill ends the program wherever it stands, through its
// event loops, so that everything it started (the demo simulator) ends with it and the
// port is let go.
#pragma once

namespace rkx {

// Makes SIGINT and SIGTERM end the program: the opening screen and any message box on show
// end at once without an answer (a box then answers as one that goes no further), and the
// main loop ends, or never starts when it is still to come. Call once, after creating the
// application object.
void QuitOnTerminationSignals();

// True once such a signal came: start-up asks this before showing the main window and
// before it enters the main loop, since a loop that is not running cannot be ended.
bool TerminationRequested();

}  // namespace rkx
