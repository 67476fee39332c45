/*
 * Checks how the start arguments are read. ParseCommandLine takes out the tool's own long options
 * (--port, --demo, --open-log, --history) and reads splash, auto-connect and port number from the
 * remaining switches by their position. ReadStartRequest first decides whether to run, print help
 * or version, or refuse a mistake. Further tests follow the port from the switches, com.ini and
 * the port list to one name, and check which keys the key table takes.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "app/service_program.h"
#include "main_window/key_map.h"
#include "platform/port_list.h"
#include "settings/small_files.h"

namespace rkx {
namespace {

// One row of the parameterised switch test; name becomes the test's own name, the other fields are
// the expected values of the parsed line.
struct LineCase {
    const char* name;
    std::vector<std::string> args;
    bool splash;
    bool autoConnect;
    int portSwitch;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, SwitchesInTheFirstArguments) {
    const LineCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.showSplash, c.splash);
    EXPECT_EQ(line.autoConnect, c.autoConnect);
    EXPECT_EQ(line.portSwitch, c.portSwitch);
}

// The rows show the positional rule: -O and -C count in the first three switch arguments and not
// from the fourth on, a digit counts only in the first two, and of several digits the highest
// wins. Lower-case -o leaves the splash on, while lower-case -c already turns auto-connect off. In
// the last row --demo and --port with its value are taken out first, so -2, -O and -C become the
// first three switches and all count.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(LineCase{"none", {}, true, true, 0},
                      LineCase{"lower_c_in_argument_2", {"x", "-c"}, true, false, 0},
                      LineCase{"lower_o_shows_the_splash", {"-o"}, true, true, 0},
                      LineCase{"upper_o_in_argument_3", {"a", "b", "-O"}, false, true, 0},
                      LineCase{"upper_o_in_argument_4", {"a", "b", "c", "-O"}, true, true, 0},
                      LineCase{"c_in_argument_4", {"a", "b", "c", "-C"}, true, true, 0},
                      LineCase{"highest_digit_wins", {"-3", "-5"}, true, true, 5},
                      LineCase{"nine_before_two", {"-9", "-2"}, true, true, 9},
                      LineCase{"digit_in_argument_3_ignored", {"a", "b", "-4"}, true, true, 0},
                      LineCase{"own_options_do_not_count",
                               {"--demo", "-2", "--port", "/dev/pts/4", "-O", "-C"},
                               false,
                               false,
                               2}),
    [](const auto& info) { return std::string(info.param.name); });

// The '=' form keeps the whole path as the port, and once both own options are removed only the
// switch is left in switchArguments.
TEST(CommandLineOptionsTest, DemoAndPortAreTakenOut) {
    const CommandLine line = ParseCommandLine({"--port=/dev/ttyUSB1", "-C", "--demo"});
    EXPECT_TRUE(line.demo);
    EXPECT_EQ(line.port, "/dev/ttyUSB1");
    EXPECT_EQ(line.switchArguments, std::vector<std::string>{"-C"});
}

// Help and version win wherever they stand, even after switches or a stray word. An unknown long
// option, a --port, --open-log or --history without its value, or a value given to --demo ends in
// UsageError with a text naming the option. Rows expecting Run carry an empty textHas, which every
// text contains, so only their action is checked.
TEST(StartRequestTest, HelpVersionAndMistakesBeforeTheSwitches) {
    struct Case {
        std::vector<std::string> args;
        StartAction action;
        const char* textHas;  // for the actions that print
    } cases[] = {
        {{"--help"}, StartAction::ShowHelp, "--port <PATH>"},
        {{"-h"}, StartAction::ShowHelp, "-1..-9"},
        {{"-C", "x", "--help"}, StartAction::ShowHelp, "Usage: rkx-service"},
        {{"--version"}, StartAction::ShowVersion, "rkx-service A1.03\n"},
        {{"-O", "--version"}, StartAction::ShowVersion, "A1.03"},
        {{"--port"}, StartAction::UsageError, "--port"},
        {{"-x", "--port"}, StartAction::UsageError, "--port"},
        {{"--demo=yes"}, StartAction::UsageError, "--demo"},
        {{"--help"}, StartAction::ShowHelp, "--open-log <FILE>"},
        {{"--open-log"}, StartAction::UsageError, "--open-log"},
        {{"-o", "-x", "-12"}, StartAction::Run, ""},
        // A typo in a long option must not let the tool run and connect elsewhere.
        {{"--prot", "/dev/ttyUSB1"}, StartAction::UsageError, "Unknown option '--prot'"},
        {{"-C", "--bogus"}, StartAction::UsageError, "Usage: rkx-service"},
        {{"--prot=/dev/ttyUSB1", "-O"}, StartAction::UsageError, "'--prot'"},
        {{"--port", "--x", "-O"}, StartAction::Run, ""},  // a value, though it looks like one
        {{"--", "-O"}, StartAction::Run, ""},
        {{"--help"}, StartAction::ShowHelp, "--history <URL>"},
        {{"--demo", "--history"}, StartAction::UsageError, "--history"},
        {{"--histroy=postgresql://h/db"}, StartAction::UsageError, "'--histroy'"},
    };
    for (const auto& c : cases) {
        const StartRequest request = ReadStartRequest(c.args);
        EXPECT_EQ(request.action, c.action) << c.args.front();
        EXPECT_NE(request.text.find(c.textHas), std::string::npos) << request.text;
    }
}

// Switch positions are counted after the own options are removed. In the third row dropping --demo
// makes -3 the second switch, so it counts. In the last row --port=/dev/y is gone and -O is the
// fourth argument, so the splash stays on.
TEST(StartRequestTest, OwnOptionsEitherWayAndSwitchesKeepTheirRules) {
    struct Case {
        std::vector<std::string> args;
        std::string port;
        bool demo;
        bool splash;
        bool autoConnect;
        int portSwitch;
    } cases[] = {
        {{"--port=/dev/ttyUSB1", "-C"}, "/dev/ttyUSB1", false, true, false, 0},
        {{"--port", "/dev/x", "-O", "-2"}, "/dev/x", false, false, true, 2},
        {{"-c", "--demo", "-3"}, "", true, true, false, 3},
        {{"a", "b", "c", "--port=/dev/y", "-O"}, "/dev/y", false, true, true, 0},
    };
    for (const auto& c : cases) {
        const StartRequest request = ReadStartRequest(c.args);
        ASSERT_EQ(request.action, StartAction::Run) << request.text;
        EXPECT_EQ(request.line.port, c.port);
        EXPECT_EQ(request.line.demo, c.demo);
        EXPECT_EQ(request.line.showSplash, c.splash);
        EXPECT_EQ(request.line.autoConnect, c.autoConnect);
        EXPECT_EQ(request.line.portSwitch, c.portSwitch);
    }
}

// In the third row --open-log and its value are removed, so -O becomes the third switch and still
// hides the splash.
TEST(StartRequestTest, TheLogToOpenIsTakenOutOfTheSwitches) {
    struct Case {
        std::vector<std::string> args;
        std::string openLog;
        bool splash;
    } cases[] = {
        {{"--open-log", "/logs/trip.csv", "-O"}, "/logs/trip.csv", false},
        {{"--open-log=trip 2.csv", "-x", "-O"}, "trip 2.csv", false},
        {{"a", "b", "--open-log", "t.csv", "-O"}, "t.csv", false},
        {{"-O"}, "", false},
    };
    for (const auto& c : cases) {
        const StartRequest request = ReadStartRequest(c.args);
        ASSERT_EQ(request.action, StartAction::Run) << request.text;
        EXPECT_EQ(request.line.openLog, c.openLog);
        EXPECT_EQ(request.line.showSplash, c.splash) << c.args.front();
    }
}

// Every option the help names is taken, with its value after a space or an '=', alone or
// beside the others.
TEST(StartRequestTest, TheSharedHistoryForThisRunIsTakenEitherWay) {
    // In the last row --history takes --demo as its value as it stands, so demo stays off and no
    // switches are left.
    struct Case {
        std::vector<std::string> args;
        std::string history;
        bool demo;
        std::vector<std::string> switches;
    } cases[] = {
        {{"--history", "postgresql://srv/rkx"}, "postgresql://srv/rkx", false, {}},
        {{"--history=postgresql://srv/rkx"}, "postgresql://srv/rkx", false, {}},
        {{"--demo", "--history", "postgresql://a@srv:5433/rkx", "-C"},
         "postgresql://a@srv:5433/rkx",
         true,
         {"-C"}},
        {{"-O", "--history=postgresql:///rkx?host=/run/pg", "--demo"},
         "postgresql:///rkx?host=/run/pg",
         true,
         {"-O"}},
        {{"--port", "/dev/x", "--history", "--demo"}, "--demo", false, {}},  // a value
    };
    for (const auto& c : cases) {
        const StartRequest request = ReadStartRequest(c.args);
        ASSERT_EQ(request.action, StartAction::Run) << c.args.front() << ": " << request.text;
        EXPECT_EQ(request.line.history, c.history);
        EXPECT_EQ(request.line.demo, c.demo) << c.args.front();
        EXPECT_EQ(request.line.switchArguments, c.switches) << c.args.front();
    }
}

// The --port value wins; without it the second argument is used, and an empty one stays empty.
TEST(PortForThisRunTest, GivenPortThenSimulator) {
    EXPECT_EQ(PortForThisRun(ParseCommandLine({"--port", "/dev/x", "-2"}), "/dev/pts/9"), "/dev/x");
    EXPECT_EQ(PortForThisRun(ParseCommandLine({"-2"}), "/dev/pts/9"), "/dev/pts/9");
    EXPECT_EQ(PortForThisRun(ParseCommandLine({"-2"}), ""), "");
}

// The one choice of the port at start: com.ini, else a switch, else the default, with the
// list standing for the COM names on Linux.
TEST(PortForThisRunTest, ComIniThenSwitchEntryThenFirstPort) {
    // The list is not in sorted order; -2 giving /dev/ttyACM0, the second entry, shows that the
    // switch counts in the list's own order.
    const PortList ports = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1"};
    QTemporaryDir folder;
    const auto comIni = std::filesystem::path(folder.path().toStdString()) / "com.ini";
    // Reads com.ini afresh on each call, so writing it at the end changes the answer for the last
    // two checks.
    const auto choose = [&](std::vector<std::string> args, PortSystem system,
                            const PortList& list) {
        const CommandLine line = ParseCommandLine(args);
        return ResolvePortSetting(ReadComIni(comIni), line.switchArguments,
                                  PortNamingFor(system, list))
            .comPortName;
    };
    EXPECT_EQ(choose({"-2"}, PortSystem::Linux, ports), "/dev/ttyACM0");
    // On Linux a switch beyond the list's length, or an empty list, falls back to a COM name. On
    // Windows the list is not consulted: no switch gives COM1 and -5 gives COM5, though only COM3
    // and COM4 exist.
    EXPECT_EQ(choose({"-9"}, PortSystem::Linux, ports), "COM9") << "no entry nine";
    EXPECT_EQ(choose({}, PortSystem::Linux, ports), "/dev/ttyUSB0")
        << "no switch: the first port that exists, as -1";
    EXPECT_EQ(choose({}, PortSystem::Linux, {}), "COM1") << "no ports at all";
    EXPECT_EQ(choose({}, PortSystem::Windows, {"COM3", "COM4"}), "COM1");
    EXPECT_EQ(choose({"-5"}, PortSystem::Windows, {"COM3", "COM4"}), "COM5");

    // Once com.ini names a port, it wins over both the switch and the port list.
    ASSERT_TRUE(WriteComIni(comIni, "/dev/ttyS4"));
    EXPECT_EQ(choose({}, PortSystem::Linux, ports), "/dev/ttyS4");
    EXPECT_EQ(choose({"-2"}, PortSystem::Linux, ports), "/dev/ttyS4");
}

// A mapping file is the first argument whose name ends in .rkx in any letter case, wherever it
// stands. Other names are not taken, and neither is '.Rkx' alone, with nothing before the
// extension.
TEST(StartRequestTest, AMappingFileAmongTheArgumentsIsLoadedAtStart) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        bool splash;
    } cases[] = {
        {{"/home/Jörg/pump 2.Rkx"}, "/home/Jörg/pump 2.Rkx", true},
        {{"C:\\Program Files\\a.rkx", "-O"}, "C:\\Program Files\\a.rkx", false},
        {{"-O", "a.RKX", "b.Rkx"}, "a.RKX", false},
        {{"notes.txt", "-O"}, "", false},
        {{"--demo", "x.Rkx"}, "x.Rkx", true},
        {{".Rkx"}, "", true},
    };
    for (const auto& c : cases) {
        const StartRequest request = ReadStartRequest(c.args);
        ASSERT_EQ(request.action, StartAction::Run) << request.text;
        EXPECT_EQ(request.line.mappingFile, c.file);
        EXPECT_EQ(request.line.showSplash, c.splash) << c.args.front();
    }
}

// The function keys in the table map whatever modifiers are held, while F9, F11 and Return give
// Other. Letters need Alt, alone or with other modifiers, and a letter outside the table such as X
// gives Other even with Alt.
TEST(KeyTableKeyTest, FunctionKeysAnyModifiersLettersOnlyWithAlt) {
    EXPECT_EQ(KeyTableKey(Qt::Key_F1, Qt::NoModifier), Key::F1);
    EXPECT_EQ(KeyTableKey(Qt::Key_F2, Qt::ShiftModifier), Key::F2);
    EXPECT_EQ(KeyTableKey(Qt::Key_F4, Qt::AltModifier), Key::F4);
    EXPECT_EQ(KeyTableKey(Qt::Key_F10, Qt::ControlModifier), Key::F10);
    EXPECT_EQ(KeyTableKey(Qt::Key_F6, Qt::NoModifier), Key::F6);
    EXPECT_EQ(KeyTableKey(Qt::Key_F8, Qt::NoModifier), Key::F8);  // the history
    for (int none : {Qt::Key_F9, Qt::Key_F11, Qt::Key_Return}) {
        EXPECT_EQ(KeyTableKey(none, Qt::NoModifier), Key::Other);
    }
    EXPECT_EQ(KeyTableKey(Qt::Key_S, Qt::AltModifier), Key::S);
    EXPECT_EQ(KeyTableKey(Qt::Key_P, Qt::AltModifier | Qt::ControlModifier), Key::P);
    EXPECT_EQ(KeyTableKey(Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier), Key::L);
    EXPECT_EQ(KeyTableKey(Qt::Key_H, Qt::AltModifier), Key::H);
    EXPECT_EQ(KeyTableKey(Qt::Key_S, Qt::NoModifier), Key::Other);
    EXPECT_EQ(KeyTableKey(Qt::Key_X, Qt::AltModifier), Key::Other);
}

}  // namespace
}  // namespace rkx
