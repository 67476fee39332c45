// rkx-cli's jobs against the simulated controller on virtual time.
#include "cli/cli_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "settings/mapping_file.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

using cli::Command;

class CliJob : public ::testing::Test {
  protected:
    // Runs one job to its end (or 120 virtual seconds); returns the exit code.
    int run(std::vector<std::string> args, sim::DeviceConfig device = {},
            std::function<void(EngineHarness&)> prepare = {}) {
        std::string error;
        args.insert(args.begin(), {"--port", "COM3"});
        const auto options = cli::ParseArguments(args, error);
        EXPECT_TRUE(options) << error;
        dialogs = std::make_unique<cli::CliDialogs>(err, options->force);
        HarnessOptions o;
        o.autoConnect = false;
        o.device = device;
        o.dialogs = dialogs.get();
        o.portOverride = "COM3";
        h = std::make_unique<EngineHarness>(o);
        if (prepare) prepare(*h);
        int code = -1;
        cli::Session session(*h->engine, *dialogs, *options, out, err, [&](int c) { code = c; });
        session.start();
        for (int ms = 0; ms < 120000 && !session.finished(); ms += 50) {
            h->run(50);
            session.tick(std::chrono::milliseconds(ms + 50));
        }
        return code;
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("rkx-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::ostringstream out, err;
    std::unique_ptr<cli::CliDialogs> dialogs;
    std::unique_ptr<EngineHarness> h;
};

TEST_F(CliJob, UploadSavesTheControllersSettings) {
    sim::DeviceConfig d;
    d.settings[2] = 0x0A32;
    EXPECT_EQ(run({"upload", file("up.Rkx")}, d), cli::kSuccess) << err.str();
    const auto load = LoadMappingFile(file("up.Rkx"));
    ASSERT_TRUE(load);
    EXPECT_EQ(load.file.Applied().Pump_max, 50);
    EXPECT_NE(out.str().find("uploaded controller 123456"), std::string::npos);
}

TEST_F(CliJob, DownloadWritesTheFileAndCompareThenMatches) {
    ControllerSettings s;
    s.Pump_max = 66;
    ASSERT_TRUE(SaveMappingFile(file("dl.Rkx"), s, "RKXAAC001"));
    EXPECT_EQ(run({"download", file("dl.Rkx")}), cli::kSuccess) << err.str();
    EXPECT_EQ(h->device.settings()[2] & 0xFF, 66);
    EXPECT_EQ(h->device.restartCount(), 1);
    EXPECT_EQ(h->countFrames('S'), 0u) << "the download handshake of the desktop tool";
}

TEST_F(CliJob, CompareReportsDifferences) {
    ControllerSettings s;
    s.Pump_max = 66;
    ASSERT_TRUE(SaveMappingFile(file("c.Rkx"), s, "RKXAAC001"));
    EXPECT_EQ(run({"compare", file("c.Rkx")}), cli::kDifferences);
    EXPECT_NE(out.str().find("max pump current: file 66, controller 100 %"), std::string::npos)
        << out.str();
    EXPECT_EQ(h->countFrames('C'), 0u);
}

TEST_F(CliJob, MonitorLogsRowsForTheGivenTime) {
    EXPECT_EQ(run({"monitor", "--seconds", "3", "--csv", file("live.csv")}), cli::kSuccess);
    std::ifstream in(file("live.csv"));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_GE(lines, 25);
}

TEST_F(CliJob, LockConnectsThenLocks) {
    EXPECT_EQ(run({"lock"}), cli::kSuccess);
    EXPECT_TRUE(h->device.locked());
}

TEST_F(CliJob, SilentControllerIsACommunicationFailure) {
    const int code = run({"upload", file("x.Rkx")}, {}, [](EngineHarness& h) {
        h.device.faults().noReply = sim::FaultRule::Always();
    });
    EXPECT_EQ(code, cli::kCommFailure);
    EXPECT_FALSE(std::filesystem::exists(file("x.Rkx")));
}

TEST_F(CliJob, PortThatNeverOpensSaysWhyAndShowsNoProgress) {
    struct Case {
        std::function<void(EngineHarness&)> breakPort;
        const char* reason;
        bool opens;
    } cases[] = {
        {[](EngineHarness& h) { h.port.detach("COM3"); }, "  COM3: no such device", false},
        {[](EngineHarness& h) { h.port.refuseOpen("COM3", OpenFailure::PermissionDenied); },
         "  COM3: permission denied", false},
        {[](EngineHarness& h) { h.port.refuseOpen("COM3", OpenFailure::Busy); }, "  COM3: busy",
         false},
        {[](EngineHarness& h) { h.port.attach("COM3", nullptr); }, "  COM3: no reply", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        err.str("");
        EXPECT_EQ(run({"upload", file("never.Rkx")}, {}, c.breakPort), cli::kCommFailure);
        EXPECT_NE(err.str().find("error: COM port not available or USB cable not connected\n"),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(file("never.Rkx")));
        if (!c.opens) EXPECT_EQ(err.str().find("Up_loading"), std::string::npos) << err.str();
    }
}

TEST_F(CliJob, NewerControllerIsRefusedUnlessForced) {
    sim::DeviceConfig d;
    d.controllerVersion = "RKXBAA001";
    EXPECT_EQ(run({"upload", file("n.Rkx")}, d), cli::kVersionRefused);
    EXPECT_FALSE(std::filesystem::exists(file("n.Rkx")));
    EXPECT_EQ(run({"--force", "upload", file("n.Rkx")}, d), cli::kSuccess);
}

TEST_F(CliJob, MissingFileIsAFileError) {
    EXPECT_EQ(run({"download", file("missing.Rkx")}), cli::kFileError);
    EXPECT_EQ(h->port.written.size(), 0u);
}

TEST(CliArguments, Table) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--port", "/dev/ttyUSB0", "upload", "a.Rkx"}, true},
        {{"--port", "P", "monitor", "--seconds", "5", "--csv", "x.csv"}, true},
        {{"--port", "P", "lock", "--force"}, true},
        {{"upload", "a.Rkx"}, false},
        {{"--port", "P"}, false},
        {{"--port", "P", "upload"}, false},
        {{"--port", "P", "monitor", "--seconds", "0"}, false},
        {{"--port", "P", "monitor", "--seconds", "3x"}, false},
        {{"--port", "P", "erase"}, false},
        {{"--port", "P", "lock", "extra"}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(cli::ParseArguments(c.args, error).has_value(), c.ok) << error;
    }
}

}  // namespace
}  // namespace rkx::test
