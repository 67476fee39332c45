/*
 * Tests the simulator's option handling in two stages: ParseOptions turns an argument list into
 * either a SimOptions or an error message, and ResolveInputs then loads the device settings from a
 * mapping file and the password from a name lookup passed in as a callable. The parsing tests are
 * tables: each case pairs arguments with a check on the result or with text the error must
 * contain. The fixture gives each resolve test its own temporary directory for mapping files and a
 * map that the lookup reads, so no process variable is touched.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

namespace rkx::sim {
namespace {

// The result holds SimOptions on success and the error text otherwise.
std::variant<SimOptions, std::string> Parse(std::vector<std::string_view> args) {
    return ParseOptions(args);
}

TEST(ParseOptions, AcceptsEveryOption) {
    // Each check looks only at the fields its option should change.
    struct Case {
        std::vector<std::string_view> args;
        std::function<void(const SimOptions&)> check;
    } cases[] = {
        {{}, [](const SimOptions& o) { EXPECT_FALSE(o.help || o.linkPath || o.logPath); }},
        {{"--help"}, [](const SimOptions& o) { EXPECT_TRUE(o.help); }},
        {{"--link", "/tmp/ttyRKX"},
         [](const SimOptions& o) { EXPECT_EQ(o.linkPath, "/tmp/ttyRKX"); }},
        {{"--link=/tmp/ttyRKX"}, [](const SimOptions& o) { EXPECT_EQ(o.linkPath, "/tmp/ttyRKX"); }},
        {{"--log", "frames.txt"},
         [](const SimOptions& o) {
             EXPECT_EQ(o.logPath, "frames.txt");
             // Without --log-monotonic the log keeps its default timing.
             EXPECT_FALSE(o.logMonotonic);
         }},
        {{"--log-monotonic", "--log", "frames.txt"},
         [](const SimOptions& o) { EXPECT_TRUE(o.logMonotonic); }},
        {{"--settings", "a.Rkx"}, [](const SimOptions& o) { EXPECT_EQ(o.settingsFile, "a.Rkx"); }},
        {{"--interface-version", "C03AAA001"},
         [](const SimOptions& o) { EXPECT_EQ(o.device.interfaceVersion, "C03AAA001"); }},
        {{"--controller-version", "RKXBAC001"},
         [](const SimOptions& o) { EXPECT_EQ(o.device.controllerVersion, "RKXBAC001"); }},
        {{"--serial", "000042"},
         [](const SimOptions& o) { EXPECT_EQ(o.device.serialNumber, "000042"); }},
        {{"--access", "0x18"}, [](const SimOptions& o) { EXPECT_EQ(o.device.accessWord, 0x18); }},
        {{"--access", "65535"}, [](const SimOptions& o) { EXPECT_EQ(o.device.accessWord, 65535); }},
        {{"--status", "8"}, [](const SimOptions& o) { EXPECT_EQ(o.device.statusBits, 8); }},
        {{"--password-env", "MY_PW"},
         [](const SimOptions& o) { EXPECT_EQ(o.passwordVariable, "MY_PW"); }},
        {{"--no-reply", "D"},
         [](const SimOptions& o) {
             // A bare command character enables the rule for that command, with no limit on how
             // often it fires.
             EXPECT_TRUE(o.faults.noReply.enabled);
             EXPECT_EQ(o.faults.noReply.command, 'D');
             EXPECT_EQ(o.faults.noReply.times, std::nullopt);
         }},
        {{"--no-reply", "all:3"},
         [](const SimOptions& o) {
             // "all:N" clears the command, so the rule covers any command, and limits it to N
             // times.
             EXPECT_EQ(o.faults.noReply.command, std::nullopt);
             EXPECT_EQ(o.faults.noReply.times, 3);
         }},
        {{"--bad-checksum", "0x82:1"},
         [](const SimOptions& o) {
             // A command may also be given in hex; ":1" limits the fault to one time.
             EXPECT_EQ(o.faults.badChecksum.command, 0x82);
             EXPECT_EQ(o.faults.badChecksum.times, 1);
         }},
        {{"--wrong-first-byte", "Z"},
         [](const SimOptions& o) { EXPECT_EQ(o.faults.wrongFirstByte.command, 'Z'); }},
        {{"--refuse", "p"}, [](const SimOptions& o) { EXPECT_EQ(o.faults.refuse.command, 'p'); }},
        {{"--split", "4"},
         [](const SimOptions& o) {
             EXPECT_TRUE(o.faults.split.enabled);
             // --split enables the fault and also stores the piece count.
             EXPECT_EQ(o.faults.splitPieces, 4);
         }},
        {{"--stray-byte", "--byte-by-byte"},
         [](const SimOptions& o) {
             EXPECT_TRUE(o.faults.strayByte.enabled);
             EXPECT_TRUE(o.faults.byteByByte.enabled);
         }},
        {{"--delay", "750"},
         [](const SimOptions& o) {
             // --delay both switches the late fault on and sets its delay.
             EXPECT_TRUE(o.faults.late.enabled);
             EXPECT_EQ(o.faults.lateMs, 750);
         }},
        {{"--garbage-every", "250"},
         [](const SimOptions& o) { EXPECT_EQ(o.faults.garbageEveryMs, 250); }},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        const std::string shown = c.args.empty() ? "(none)" : std::string(c.args.front());
        // The streamed message, and so std::get<std::string>, is only evaluated when the assertion
        // fails, which is exactly when the result holds the error text.
        ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed))
            << shown << ": " << std::get<std::string>(parsed);
        c.check(std::get<SimOptions>(parsed));
    }
}

// Edge values: 65536 does not fit in 16 bits, "0x" has no digits, 0x100 does not fit in a byte,
// and "DD" or ":0" is not a single command with a positive count.
TEST(ParseOptions, RejectsBadArgumentsWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string_view> args;
        const char* mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"extra"}, "extra"},
        {{"--link"}, "--link needs a value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--log-monotonic=1"}, "--log-monotonic takes no value"},
        {{"--access", "65536"}, "--access"},
        {{"--access", "-1"}, "--access"},
        {{"--access", "0x"}, "--access"},
        {{"--status", "seven"}, "--status"},
        {{"--split", "1"}, "--split"},
        {{"--delay", "-5"}, "--delay"},
        {{"--garbage-every", "0"}, "--garbage-every"},
        {{"--no-reply", "DD"}, "--no-reply"},
        {{"--no-reply", "D:0"}, "--no-reply"},
        {{"--bad-checksum", "0x100"}, "--bad-checksum"},
        {{"--refuse", ""}, "--refuse"},
        {{"--serial", ""}, "--serial"},
        {{"--interface-version", "C01\tAAA"}, "--interface-version"},
        {{"--controller-version", std::string_view("RKXAAC001RKXAAC001RKXAAC001RKXAAC001")},
         "--controller-version"},
        {{"--password-env", ""}, "--password-env"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        // Printing `mentions` identifies the case that parsed when it should have failed.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.mentions;
        EXPECT_NE(std::get<std::string>(parsed).find(c.mentions), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

class ResolveInputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() /
              ("rkx-sim-options-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // remove_all also deletes every file that writeFile put there.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }

    // Missing names give nullptr; a returned pointer stays valid for the whole call because the
    // map entry outlives it.
    std::string resolve(SimOptions& options) {
        return ResolveInputs(options, [this](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    }

    std::filesystem::path dir;
    std::map<std::string, std::string> env;
};

// A mapping file: version header, then word w at record w + 6, low byte first.
std::vector<unsigned char> MappingFile(std::size_t size) {
    std::vector<unsigned char> bytes(size, 0);
    const std::string header = "KRXAACA00100";  // "RKXAAC001" with each pair swapped
    std::copy(header.begin(), header.end(), bytes.begin());
    // Word w goes to byte offset 2*(w+6); for example, w = 0 fills bytes 12 and 13 with 0x00 and
    // 0xA0, which reads as 0xA000. The size test stops the loop early in files too small to hold
    // every word.
    for (std::size_t w = 0; w < 32 && 2 * (w + 6) + 1 < size; ++w) {
        bytes[2 * (w + 6)] = static_cast<unsigned char>(w);  // low byte
        bytes[2 * (w + 6) + 1] = 0xA0;                       // high byte
    }
    return bytes;
}

TEST_F(ResolveInputsTest, SettingsComeFromTheMappingFile) {
    // 76 bytes is the smallest size that holds word 31, whose high byte sits at offset 2*(31+6)+1
    // = 75.
    for (std::size_t size : {210u, 76u}) {  // a full file, and one just holding the settings
        SimOptions options;
        options.settingsFile = writeFile("full.Rkx", MappingFile(size));
        ASSERT_EQ(resolve(options), "") << size;
        for (std::size_t w = 0; w < 32; ++w) {
            EXPECT_EQ(options.device.settings[w], 0xA000 + w) << "word " << w;
        }
    }
}

// At 75 bytes word 31 is cut off, and the defaults still being in place shows the size is checked
// before any word is copied.
TEST_F(ResolveInputsTest, UnusableMappingFileIsReportedAndChangesNothing) {
    SimOptions shortFile;
    shortFile.settingsFile = writeFile("short.Rkx", MappingFile(75));
    EXPECT_NE(resolve(shortFile).find("too short"), std::string::npos);
    EXPECT_EQ(shortFile.device.settings, DefaultSettingsWords());

    SimOptions missing;
    missing.settingsFile = (dir / "none.Rkx").string();
    // A missing file is reported under its own name.
    EXPECT_NE(resolve(missing).find("none.Rkx"), std::string::npos);
}

TEST_F(ResolveInputsTest, PasswordFromTheEnvironment) {
    SimOptions plain;
    // With nothing in the map, resolution succeeds and the password keeps its ten zeros.
    ASSERT_EQ(resolve(plain), "");
    EXPECT_EQ(plain.device.password, "0000000000");

    env["RKX_SIM_PASSWORD"] = "4711";
    SimOptions fromDefault;
    ASSERT_EQ(resolve(fromDefault), "");
    EXPECT_EQ(fromDefault.device.password, "4711");

    // RKX_SIM_PASSWORD still holds "4711" here, so this case shows that a named variable takes
    // precedence over the default one.
    env["SHOP_PW"] = "ABCDEFGHIJ";
    SimOptions named;
    named.passwordVariable = "SHOP_PW";
    ASSERT_EQ(resolve(named), "");
    EXPECT_EQ(named.device.password, "ABCDEFGHIJ");
}

// A ten-character password is accepted above, while this thirteen-character one is rejected: the
// message names the variable but not its value, and the password stays at its default.
TEST_F(ResolveInputsTest, BadPasswordSettingIsReportedWithoutThePassword) {
    SimOptions unset;
    unset.passwordVariable = "NOT_THERE";
    EXPECT_NE(resolve(unset).find("NOT_THERE"), std::string::npos);

    env["RKX_SIM_PASSWORD"] = "TOOLONGSECRET";
    SimOptions tooLong;
    const std::string message = resolve(tooLong);
    EXPECT_NE(message.find("RKX_SIM_PASSWORD"), std::string::npos);
    EXPECT_EQ(message.find("TOOLONGSECRET"), std::string::npos);
    EXPECT_EQ(tooLong.device.password, "0000000000");
}

TEST(DefaultSettingsWords, MatchTheToolsDefaultRecord) {
    const SettingsWords words = DefaultSettingsWords();
    const std::map<std::size_t, std::uint16_t> nonZero = {
        {1, 0x6400},  {2, 0x0064},                 // pump limits
        {17, 0x0001}, {19, 0x0101}, {20, 0x0001},  // engine speed
        {22, 0x0001}, {24, 0x0101}, {25, 0x0001},  // injection time
        {27, 0x0001}, {29, 0x0101}, {30, 0x0001},  // pump relay
    };
    // Every word absent from the table must be zero.
    for (std::size_t w = 0; w < words.size(); ++w) {
        const auto it = nonZero.find(w);
        EXPECT_EQ(words[w], it == nonZero.end() ? 0 : it->second) << "word " << w;
    }
}

}  // namespace
}  // namespace rkx::sim
