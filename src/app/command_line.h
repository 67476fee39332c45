// The program's command line: the tool's own switches in the first three arguments, and
// the desktop program's options for running against the simulator or a given port.
#pragma once

#include <string>
#include <vector>

namespace rkx {

struct CommandLine {
    bool showSplash = true;   // no "-O" (exact) among arguments 1 to 3
    bool autoConnect = true;  // no "-C" (any case) among arguments 1 to 3
    int portSwitch = 0;       // the highest "-1".."-9" among arguments 1 and 2, 0 for none
    bool demo = false;        // --demo: start the simulator and use its port
    std::string port;         // --port PATH: use PATH for this run
    std::string openLog;      // --open-log FILE: show this recorded log in the trend view
    std::string history;      // --history postgresql://...: the workshop's shared history
    // FILE.Rkx: a mapping file to load into the editor at start, as F2 would (the first
    // argument naming one; a double-click on the file starts the tool so).
    std::string mappingFile;
    // The arguments the switches are looked for in: the command line without the program's
    // name and without the options above, so "--demo -C" still counts "-C" as argument 1.
    std::vector<std::string> switchArguments;
};

// `arguments` (UTF-8) exclude the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What the program does with its command line: run, or print something and exit without
// opening a window.
enum class StartAction { Run, ShowHelp, ShowVersion, UsageError };

struct StartRequest {
    StartAction action = StartAction::Run;
    CommandLine line;  // what to run with
    std::string text;  // the help, the version or the error to print
};

inline constexpr int kUsageErrorStatus = 2;

// --help (-h), --version, --demo, --port PATH, --open-log FILE and --history URL (each
// value also after '=') as a desktop program has them; any other long option is a mistake (a
// typo such as --prot must not let the tool connect elsewhere). Everything else is left to
// the tool's own switches, which keep their rules and ignore what they do not know.
// `arguments` (UTF-8) exclude the program name.
StartRequest ReadStartRequest(const std::vector<std::string>& arguments);

}  // namespace rkx
