// rkx-cli's command line: the usage text, the parser and the engine's start options.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_session.h"
#include "settings/mapping_file.h"
#include "settings/utf8_path.h"

namespace rkx::cli {
namespace {

// Accepts only a string of decimal digits that is above zero: "5s" stops early and fails the end
// test, "0" and "-3" fail the sign test, "+5" and " 5" are not parsed at all, and a number too
// large for int fails with an error code.
std::optional<int> ParseSeconds(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// "0-13, 40-45" for addresses in order.
bool NeedsFile(Command command) {
    // True for the four commands whose one bare argument after the command name is a file: the
    // mapping file to read or write, or the report's PDF. Monitor and lock take none.
    return command == Command::Upload || command == Command::Download ||
           command == Command::Compare || command == Command::Report;
}

}  // namespace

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
           "                    (%APPDATA%\\postgresql\\pgpass.conf on Windows)\n"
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

// Walks the arguments once, in any order: options may stand before or after the command, the first
// bare word names the command, and the second is its file when it needs one. Every error stops at
// once, with the message in `error` and no Options. The checks after the loop run in a fixed
// order, so the first that fails is the one reported.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::optional<Command> command;
    std::string commandName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // "--port=PATH" is "--port PATH".
        std::optional<std::string> attached;
        // Only an argument beginning with -- is split, at its first '=': "--port=/dev/ttyUSB0"
        // becomes "--port" with the value attached, while a file name such as "a=b.Rkx" stays
        // whole. "--history=" attaches an empty value.
        if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            attached = a.substr(eq + 1);
            a.resize(eq);
        }
        // Takes the attached value, else consumes the next argument whatever it holds and moves i
        // past it so the loop does not read it again; at the end of the list it fails with "needs
        // a value".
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
        // Any option given with '=' that takes no value, known or unknown, is refused before it is
        // looked up: "--force=yes" gives "--force takes no value".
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
            // Both numbers must be positive; --seconds is stored for any command but is counted
            // only for monitor at the end.
            const auto n = ParseSeconds(*v);
            if (!n) {
                error = a + " needs a positive whole number";
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : o.timeoutSeconds) = *n;
        } else if (a == "--history") {
            const auto v = value();
            if (!v) return std::nullopt;
            // An empty server, as from "--history=", is refused rather than taken as no server.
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
            // The names must match exactly, case included. "history" is not among them, so here it
            // is an unknown command; HistoryRunOf reads that form.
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
            // Only the first bare word after the command becomes its file; a second one, or any
            // for monitor and lock, falls to the error below.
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
    // Exactly one of --demo and --port must be given: both fails here, and neither fails on the
    // next check.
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
    // The monitoring time is added to the job's limit so polling is not cut short. With --timeout
    // 30 and --seconds 20 a monitor job may run 50 s, while any other command keeps its 30 s.
    if (o.command == Command::Monitor) o.timeoutSeconds += o.seconds;
    return o;
}

// Recognises the history form. Before the word "history" only --history options may stand;
// anything else, or no "history" at all, returns nullopt. After it, every --history form sets the
// server, the last one winning, and every other argument is passed on unchecked in run.args.
// Example: "--history URL history --serial h15" gives server URL and args {"--serial", "h15"}.
std::optional<HistoryRun> HistoryRunOf(const std::vector<std::string>& args) {
    HistoryRun run;
    std::size_t i = 0;
    for (; i < args.size() && args[i] != "history"; ++i) {
        if (args[i].starts_with("--history=")) {
            run.server = args[i].substr(10);
        } else if (args[i] == "--history" && i + 1 < args.size()) {
            run.server = args[++i];
        } else {
            // Any other word before the command, including a final --history with no value after
            // it, makes the line not a history run.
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
            // After the command, a trailing --history with no value is passed on like any other
            // argument.
            run.args.push_back(args[i]);
        }
    }
    return run;
}

// Sets only four fields and leaves the rest at StartupOptions' defaults. It sets no connection on
// start, since Session::Start begins the job's own first step; the data folder as the app folder;
// --port as this run's port, which is empty under --demo; and a preset table read only for report.
StartupOptions StartupFor(const Options& options, const std::string& dataFolder) {
    StartupOptions startup;
    startup.autoConnect = false;
    startup.appFolder = dataFolder;
    startup.portOverride = options.port;
    startup.readPresetTable = options.command == Command::Report;
    return startup;
}

}  // namespace rkx::cli
