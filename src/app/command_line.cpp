/*
 * Turns the service tool's arguments into a StartRequest in two passes. QCommandLineParser handles
 * help, version, the help text and the value options, while UnknownLongOption and the kLongOptions
 * table decide which mistakes stop the start. Single-dash switches such as -O are unknown to Qt
 * and are tolerated. When nothing stops the start, ParseCommandLine scans the same arguments again
 * for the tool's own switches and the mapping file, and the values Qt read then replace its demo,
 * port, log and history.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "settings/small_files.h"
#include "settings/version.h"

namespace rkx {

namespace {

// Each character goes through unsigned char, since std::toupper with a negative char value is
// undefined.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

constexpr char kProgramName[] = "rkx-service";

// The long options the program knows, and whether each takes a value. The parser, the
// check for unknown options and the check for a missing value all read this one list, so an
// option the help names is never refused.
struct LongOption {
    std::string_view name;
    bool takesValue;
};
constexpr LongOption kLongOptions[] = {
    {"--help", false}, {"--version", false}, {"--demo", false},
    {"--port", true},  {"--open-log", true}, {"--history", true},
};

// Exact match only, so "--port=x" must be cut at '=' before the lookup.
const LongOption* FindLongOption(std::string_view name) {
    for (const LongOption& option : kLongOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The first argument that looks like a long option and is none of ours ("--prot"); empty
// when there is none. An option's value ("--port --x") is a value, not an option.
std::string UnknownLongOption(const std::vector<std::string>& arguments) {
    // Example: in "--port --x", the known "--port" takes the next argument, so "--x" is skipped,
    // while "--port=--x" skips nothing. "--" and single-dash switches are never reported.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a.size() <= 2 || a.rfind("--", 0) != 0) continue;
        const std::string name = a.substr(0, a.find('='));
        const LongOption* option = FindLongOption(name);
        if (!option) return name;
        if (name == a && option->takesValue) ++i;
    }
    return {};
}

// Needs a case-insensitive ".rkx" ending, at least one character before it and no leading '-':
// "a.RKX" qualifies, ".rkx" does not.
bool NamesMappingFile(const std::string& argument) {
    const std::string_view extension = ".rkx";
    return !argument.empty() && argument.front() != '-' && argument.size() > extension.size() &&
           Upper(argument.substr(argument.size() - extension.size())) == Upper(".rkx");
}

}  // namespace

StartRequest ReadStartRequest(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "R-KX service tool: settings, live data, pump test, up- and download for the R-KX\n"
        "fuel pump controller.\n"
        "\n"
        "The tool's own switches count only among the first three arguments (not counting\n"
        "the options below); any other argument is ignored, but an unknown long option is\n"
        "refused:\n"
        "  -O       start without the opening screen (upper case only)\n"
        "  -C       do not connect at start (-c as well)\n"
        "  -1..-9   the port to use when com.ini cannot be read; the highest digit\n"
        "           among the first two arguments wins"));
    parser.addPositionalArgument(
        QStringLiteral("FILE.Rkx"),
        QStringLiteral("A mapping file to load into the editor at start, as F2 does."),
        QStringLiteral("[FILE.Rkx]"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Start the device simulator and use its port."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Use the port PATH for this run (com.ini keeps "
                                                 "its own); --port=PATH as well."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption openLog(
        QStringLiteral("open-log"),
        QStringLiteral("Open the trend view on the recorded live data log FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral(
            "Share the history with the PostgreSQL server at URL for this run\n"
            "(history.ini keeps its own); no password in it: use libpq's password file (~/.pgpass, "
            "%APPDATA%\\postgresql\\pgpass.conf on Windows)."),
        QStringLiteral("URL"));
    for (const auto* option : {&help, &version, &demo, &port, &openLog, &history}) {
        parser.addOption(*option);
    }

    // QCommandLineParser takes the first list entry as the program name, so one is put in front.
    QStringList all{QString::fromLatin1(kProgramName)};
    for (const auto& a : arguments) all << QString::fromUtf8(a.data(), qsizetype(a.size()));
    const bool clean = parser.parse(all);

    StartRequest request;
    if (parser.isSet(help)) {
        request.action = StartAction::ShowHelp;
        // Any "<executable_name>" in the text is replaced by kProgramName.
        request.text =
            parser.helpText()
                .replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgramName))
                .toStdString();
        return request;
    }
    if (parser.isSet(version)) {
        request.action = StartAction::ShowVersion;
        request.text = std::string(kProgramName) + " " + std::string(kProgramVersion) + "\n";
        return request;
    }
    // Unknown options are the tool's own switches or ignored arguments; only an option of
    // ours used wrongly (--port with nothing after it) is a mistake worth stopping for. The
    // parser names such a mistake before any unknown option.
    const LongOption* last = arguments.empty() ? nullptr : FindLongOption(arguments.back());
    const bool optionWithoutValue = last && last->takesValue;
    const std::string unknownLong = UnknownLongOption(arguments);
    // A failed parse with no unknown names means an option of ours was misused; a failure caused
    // only by unknown options, such as -O or a digit switch, lets the start go on.
    if ((!clean && parser.unknownOptionNames().isEmpty()) || optionWithoutValue ||
        !unknownLong.empty()) {
        request.action = StartAction::UsageError;
        // An unknown long option is reported by name; otherwise Qt's own error text is used.
        const std::string why = unknownLong.empty() ? parser.errorText().toStdString()
                                                    : "Unknown option '" + unknownLong + "'.";
        request.text =
            std::string(kProgramName) + ": " + why + "\n\n" +
            parser.helpText()
                .replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgramName))
                .toStdString();
        return request;
    }
    // Qt's values overwrite what ParseCommandLine set for demo, port, log and history.
    request.line = ParseCommandLine(arguments);
    request.line.demo = parser.isSet(demo);
    request.line.port = parser.value(port).toStdString();
    request.line.openLog = parser.value(openLog).toStdString();
    request.line.history = parser.value(history).toStdString();
    return request;
}

// Arguments other than the value options and --demo go to switchArguments in order, so the window
// of three switch positions counts only them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--demo") {
            line.demo = true;
        } else if (a == "--port" && i + 1 < arguments.size()) {
            line.port = arguments[++i];
        } else if (a.rfind("--port=", 0) == 0) {
            line.port = a.substr(7);
        } else if (a == "--open-log" && i + 1 < arguments.size()) {
            line.openLog = arguments[++i];
        } else if (a.rfind("--open-log=", 0) == 0) {
            line.openLog = a.substr(11);
        } else if (a == "--history" && i + 1 < arguments.size()) {
            line.history = arguments[++i];
        } else if (a.rfind("--history=", 0) == 0) {
            line.history = a.substr(10);
        } else {
            // A mapping file keeps its place among the arguments the switches count.
            if (line.mappingFile.empty() && NamesMappingFile(a)) line.mappingFile = a;
            line.switchArguments.push_back(a);
        }
    }

    const auto& args = line.switchArguments;
    // Example: for "--demo a b c -O", switchArguments is "a b c -O", and -O, being fourth, leaves
    // the opening screen on.
    const std::size_t examined = std::min<std::size_t>(args.size(), 3);
    for (std::size_t i = 0; i < examined; ++i) {
        if (args[i] == "-O") line.showSplash = false;
        // -O must be upper case, while -C and -c both stop the connection at start.
        if (Upper(args[i]) == "-C") line.autoConnect = false;
    }
    // PortSwitchOf sees all the switch arguments, not only the three examined above.
    line.portSwitch = PortSwitchOf(args);
    return line;
}

}  // namespace rkx
