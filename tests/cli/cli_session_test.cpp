// rkx-cli's jobs against the simulated controller on virtual time.
#include "cli/cli_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "settings/mapping_file.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

using cli::Command;

// Each call to run builds a new harness and dialogs and drives a Session to its end on virtual
// time. The harness, out and err stay behind for the case to inspect. A case may call run several
// times; each call replaces h and dialogs, but out and err keep growing unless the case clears
// them.
class CliJob : public ::testing::Test {
  protected:
    // Runs one job to its end (or 120 virtual seconds); returns the exit code. With
    // `interruptAfterMs`, the job is interrupted then, as Ctrl+C does.
    int run(std::vector<std::string> args, sim::DeviceConfig device = {},
            std::function<void(EngineHarness&)> prepare = {}, int interruptAfterMs = -1) {
        std::string error;
        // Every job gets "--port COM3" in front. The harness's port override is also COM3, so the
        // breakPort lambdas, which act on COM3, break the very port the job opens.
        args.insert(args.begin(), {"--port", "COM3"});
        const auto options = cli::ParseArguments(args, error);
        if (!options) {
            ADD_FAILURE() << "the arguments did not parse: " << error;
            return -1;
        }
        // Dialogs must exist before the harness, because HarnessOptions keeps a raw pointer to
        // them. As a member declared before h, they are also destroyed after it.
        dialogs = std::make_unique<cli::CliDialogs>(err, options->force);
        HarnessOptions o;
        // Auto-connect is off, so the session does its own connect. That connect is what writes
        // "connecting on" to err and counts the one 'S' frame.
        o.autoConnect = false;
        o.device = device;
        o.dialogs = dialogs.get();
        o.portOverride = "COM3";
        // The harness reads the preset table only when the CLI's own startup would read it for
        // these options.
        o.readPresetTable = cli::StartupFor(*options, "").readPresetTable;
        h = std::make_unique<EngineHarness>(o);
        // The preset table is copied after the harness exists, because appFolder belongs to it. It
        // is copied before prepare and Start, so the job sees it from its first step.
        if (withPresets) {
            std::filesystem::copy_file(RKX_SHIPPED_PRESETS, h->appFolder / "Can_preset_RKX.mmu");
        }
        if (prepare) prepare(*h);
        int code = -1;
        // The exit callback stores the job's code. If the session never calls it within the loop,
        // run returns -1.
        cli::Session session(*h->engine, *dialogs, *options, out, err, [&](int c) { code = c; });
        // A fixed clock makes the report's printedAt predictable. ReportIsWrittenAfterTheUpload
        // checks that exact text.
        if (writeReport) session.SetReportWriter(writeReport, [] { return "2026-12-17 08:00"; });
        session.Start();
        // Steps through at most 2400 steps of 50 ms, which is 120 virtual seconds. Each step runs
        // the harness for 50 ms and then ticks the session with the total elapsed time; after the
        // third step it is Tick(150 ms). The interrupt fires only at a step where ms equals
        // interruptAfterMs exactly, so that value must be a multiple of 50, as 150, 700 and 4000
        // are.
        for (int ms = 0; ms < 120000 && !session.finished(); ms += 50) {
            if (ms == interruptAfterMs) session.Interrupt("SIGINT");
            h->run(50);
            session.Tick(std::chrono::milliseconds(ms + 50));
        }
        return code;
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    // One folder per case, gone with it: no case reads another's files.
    void TearDown() override {
        // The harness is dropped first, so nothing it owns still holds files in the folder while
        // remove_all runs. The error_code overload ignores a failed removal.
        h.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Each fixture instance gets its own folder from the process id and a static counter, for
    // example rkx-cli-4100-0, then rkx-cli-4100-1. Any leftover folder with the same name is
    // removed first.
    std::filesystem::path dir = [] {
        static int counter = 0;
        auto d = std::filesystem::temp_directory_path() /
                 ("rkx-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    // out receives the job's standard output and err its error stream. Assertions search both.
    std::ostringstream out, err;
    std::unique_ptr<cli::CliDialogs> dialogs;
    std::unique_ptr<EngineHarness> h;
    // Empty by default: a report job then has no writer and ends as a file error, as the "no
    // writer" case expects.
    cli::ReportWriter writeReport;
    // Stays set across runs within one case. ReportIsWrittenAfterTheUpload changes it before each
    // run, because run reads it when copying the table.
    bool withPresets = true;  // the shipped CAN preset table in the data folder
};

TEST_F(CliJob, UploadSavesTheControllersSettings) {
    sim::DeviceConfig d;
    // Word 2's low byte holds the max pump current; the download test reads it back with
    // settings()[2] & 0xFF. So 0x0A32 gives 0x32, which is 50.
    d.settings[2] = 0x0A32;
    EXPECT_EQ(run({"upload", file("up.Rkx")}, d), cli::ExitCode::Success) << err.str();
    const auto load = LoadMappingFile(file("up.Rkx"));
    ASSERT_TRUE(load);
    EXPECT_EQ(load.file.Applied().Pump_max, 50);
    EXPECT_NE(out.str().find("uploaded controller 123456"), std::string::npos);
}

TEST_F(CliJob, DownloadWritesTheFileAndCompareThenMatches) {
    ControllerSettings s;
    s.Pump_max = 66;
    ASSERT_TRUE(SaveMappingFile(file("dl.Rkx"), s, "RKXAAC001"));
    EXPECT_EQ(run({"download", file("dl.Rkx")}), cli::ExitCode::Success) << err.str();
    EXPECT_EQ(h->device.settings()[2] & 0xFF, 66);
    // A completed download restarts the controller exactly once. The interrupted download later
    // expects no restart.
    EXPECT_EQ(h->device.restartCount(), 1);
    // The connect's serial read only: after it comes the desktop tool's download handshake,
    // which asks none.
    EXPECT_EQ(h->countFrames('S'), 1u);
    EXPECT_NE(err.str().find("connecting on"), std::string::npos) << err.str();
}

TEST_F(CliJob, CompareReportsDifferences) {
    ControllerSettings s;
    s.Pump_max = 66;
    ASSERT_TRUE(SaveMappingFile(file("c.Rkx"), s, "RKXAAC001"));
    EXPECT_EQ(run({"compare", file("c.Rkx")}), cli::ExitCode::Differences);
    EXPECT_NE(out.str().find("max pump current: file 66, controller 100 %"), std::string::npos)
        << out.str();
    // 'C' frames are the words written out, as InterruptedDownloadSaysWhichWordsWentOut relies on.
    // So a compare must send none.
    EXPECT_EQ(h->countFrames('C'), 0u);
    EXPECT_NE(err.str().find("differences: "), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("failed"), std::string::npos) << err.str();
}

// Each command gets a cleared err and a fresh harness. Download and compare use the same p.Rkx, so
// the compare also ends in Success.
TEST_F(CliJob, ProgressEndsAtOneHundredPercent) {
    ControllerSettings s;
    ASSERT_TRUE(SaveMappingFile(file("p.Rkx"), s, "RKXAAC001"));
    for (const char* command : {"upload", "download", "compare"}) {
        err.str("");
        EXPECT_EQ(run({command, file("p.Rkx")}), cli::ExitCode::Success) << command << err.str();
        const std::string text = err.str();
        const auto last = text.rfind(" %\n");
        ASSERT_NE(last, std::string::npos) << text;
        // rfind finds the last " %\n". Four characters back is the space before the number: in "
        // 100 %\n", the match is at index 4, and substr(0, 6) is " 100 %".
        EXPECT_EQ(text.substr(last - 4, 6), " 100 %") << command << "\n" << text;
    }
}

TEST_F(CliJob, MonitorWritesTheCsvToStandardOutput) {
    EXPECT_EQ(run({"monitor", "--seconds", "2", "--csv", "-"}), cli::ExitCode::Success)
        << err.str();
    std::istringstream csv(out.str());
    std::string line;
    // The first line of standard output must be exactly the log header; everything after it counts
    // as rows.
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, LiveDataLog::Header());
    int rows = 0;
    while (std::getline(csv, line)) ++rows;
    // Nothing but CSV: the readable lines and the summary go to the error stream.
    EXPECT_EQ(out.str().find(" rpm "), std::string::npos);
    EXPECT_NE(err.str().find(" rpm "), std::string::npos);
    // At least 15 rows in 2 virtual seconds.
    EXPECT_GE(rows, 15);
    EXPECT_NE(err.str().find("written to standard output"), std::string::npos) << err.str();
}

TEST_F(CliJob, InterruptedJobsEndAsCommunicationFailures) {
    // Mid-upload: no mapping file; mid-monitor: the log keeps the rows written so far.
    EXPECT_EQ(run({"upload", file("i.Rkx")}, {}, {}, 150), cli::ExitCode::CommFailure);
    EXPECT_FALSE(std::filesystem::exists(file("i.Rkx")));
    EXPECT_GT(h->countFrames('V'), 0u) << "interrupted before the upload began";
    EXPECT_NE(err.str().find("failed: interrupted by SIGINT"), std::string::npos) << err.str();

    // The second run gets its own harness and is interrupted at 4000 ms of a 30 s monitor. At
    // least 10 lines must already be in the file.
    EXPECT_EQ(run({"monitor", "--seconds", "30", "--csv", file("i.csv")}, {}, {}, 4000),
              cli::ExitCode::CommFailure);
    std::ifstream in(file("i.csv"));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_GE(lines, 10);
}

TEST_F(CliJob, MonitorLogsRowsForTheGivenTime) {
    EXPECT_EQ(run({"monitor", "--seconds", "3", "--csv", file("live.csv")}),
              cli::ExitCode::Success);
    std::ifstream in(file("live.csv"));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    // Three virtual seconds must give at least 25 lines in the file.
    EXPECT_GE(lines, 25);
}

TEST_F(CliJob, LockConnectsThenLocks) {
    EXPECT_EQ(run({"lock"}), cli::ExitCode::Success);
    EXPECT_TRUE(h->device.locked());
}

TEST_F(CliJob, SilentControllerIsACommunicationFailure) {
    const int code = run({"upload", file("x.Rkx")}, {}, [](EngineHarness& h) {
        // With noReply always set, the controller answers nothing, so the upload cannot finish and
        // no file may appear.
        h.device.faults().noReply = sim::FaultRule::Always();
    });
    EXPECT_EQ(code, cli::ExitCode::CommFailure);
    EXPECT_FALSE(std::filesystem::exists(file("x.Rkx")));
}

TEST_F(CliJob, PortThatNeverOpensSaysWhyAndShowsNoProgress) {
    // opens is true only where the port opens but stays silent. Only the cases where the open
    // fails must show no "Up_loading" progress.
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
        // run does not clear err, so each case clears it here to keep one case's text from
        // satisfying another.
        err.str("");
        EXPECT_EQ(run({"upload", file("never.Rkx")}, {}, c.breakPort), cli::ExitCode::CommFailure);
        EXPECT_NE(err.str().find("error: COM port not available or USB cable not connected\n"),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(file("never.Rkx")));
        if (!c.opens) {
            EXPECT_EQ(err.str().find("Up_loading"), std::string::npos) << err.str();
        }
    }
}

TEST_F(CliJob, NewerControllerIsRefusedUnlessForced) {
    sim::DeviceConfig d;
    // The controller reports RKXBAA001 while this program's files carry RKXAAC001. It is refused
    // as newer unless --force is given.
    d.controllerVersion = "RKXBAA001";
    EXPECT_EQ(run({"upload", file("n.Rkx")}, d), cli::ExitCode::VersionRefused);
    EXPECT_FALSE(std::filesystem::exists(file("n.Rkx")));
    // --force comes after the prepended --port and before the command; both places parse, as the
    // argument table shows.
    EXPECT_EQ(run({"--force", "upload", file("n.Rkx")}, d), cli::ExitCode::Success);
}

TEST_F(CliJob, MissingFileIsAFileError) {
    EXPECT_EQ(run({"download", file("missing.Rkx")}), cli::ExitCode::FileError);
    // A missing file is found before anything is written to the port.
    EXPECT_EQ(h->port.written.size(), 0u);
}

// The report is written only after a complete connect and upload, through the writer the
// program gives; a writer that fails, or none, is a file error. It names the presets from
// the table the desktop tool reads; without that table it says so, as the desktop tool does,
// and shows the preset by its number.
TEST_F(CliJob, ReportIsWrittenAfterTheUpload) {
    struct Case {
        const char* what;
        bool withWriter;
        std::string writerError;
        bool silentController;
        int code;
        const char* errHas;
        // Defaults to true, so only the "no preset table" case leaves the table out.
        bool presets = true;
    } cases[] = {
        {"written", true, "", false, cli::ExitCode::Success, ""},
        {"writer fails", true, "Could not write the report x.pdf: disk full", false,
         cli::ExitCode::FileError, "failed: Could not write the report x.pdf: disk full"},
        {"no writer", false, "", false, cli::ExitCode::FileError, "cannot write reports"},
        {"silent controller", true, "", true, cli::ExitCode::CommFailure, "failed: "},
        {"no preset table", true, "", false, cli::ExitCode::Success, "Can_preset_RKX.mmu", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.str("");
        err.str("");
        withPresets = c.presets;
        std::vector<ServiceReport> written;
        std::string writtenTo;
        // Cleared each case: the previous writer captured the previous iteration's written and
        // writtenTo by reference. The "no writer" case also needs it empty.
        writeReport = {};
        if (c.withWriter) {
            writeReport = [&](const ServiceReport& r, const std::string& path) {
                written.push_back(r);
                writtenTo = path;
                // The writer returns its error text; an empty string means the report was written.
                return c.writerError;
            };
        }
        sim::DeviceConfig d;
        d.settings[2] = 0x0A32;
        const int code = run({"report", file("r.pdf"), "--customer", "Jansen Transport",
                              "--vehicle=DAF XF 12-ABC-3"},
                             d, [&](EngineHarness& h) {
                                 if (c.silentController) {
                                     h.device.faults().noReply = sim::FaultRule::Always();
                                 }
                             });
        EXPECT_EQ(code, c.code) << err.str();
        EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
        // A silent controller or a missing writer must hand no report to anyone.
        if (c.silentController || !c.withWriter) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(writtenTo, file("r.pdf"));
        EXPECT_EQ(written[0].serial, "123456");
        EXPECT_EQ(written[0].printedAt, "2026-12-17 08:00");
        EXPECT_EQ(written[0].toolName, "rkx-cli");
        EXPECT_EQ(written[0].customer, "Jansen Transport");
        EXPECT_EQ(written[0].vehicle, "DAF XF 12-ABC-3");
        // Finds a report setting by its caption, or returns end() when there is none.
        const auto row = [&](std::string_view caption) {
            return std::ranges::find_if(
                written[0].settings, [&](const ReportSetting& s) { return s.caption == caption; });
        };
        const auto max = row("max pump current");
        ASSERT_NE(max, written[0].settings.end());
        // "50" comes from the 0x0A32 set on the device above, read back by the upload.
        EXPECT_EQ(max->value, "50") << "the controller's settings, read by the upload";
        const auto preset = row("Msg preset values");
        ASSERT_NE(preset, written[0].settings.end());
        // With the table, the preset is named by its entry; without it, itemText is empty and err
        // names the missing file.
        EXPECT_EQ(preset->itemText, c.presets ? "Generic Intel 500 kbit" : "")
            << "as the desktop tool names it";
        if (c.code == cli::ExitCode::Success) {
            EXPECT_NE(out.str().find("wrote the report of controller 123456"), std::string::npos)
                << out.str();
        }
    }
}

// What an end-of-line script reads: the file and what is wrong with it, no bytes of a
// binary file on the terminal, exit 4 kept for real version refusals.
TEST_F(CliJob, BadMappingFilesAreNamedFileErrors) {
    {
        std::ofstream text(file("notes.Rkx"));
        for (int i = 0; i < 20; ++i) text << "not a mapping file, line " << i << "\n";
    }
    {
        std::ofstream binary(file("noise.Rkx"), std::ios::binary);
        // A fixed-seed generator gives the same 400 bytes on every run. Each byte is taken from
        // bits 16 and up of the state.
        unsigned state = 12345;
        for (int i = 0; i < 400; ++i) {
            state = state * 1103515245u + 12345u;
            binary.put(static_cast<char>(state >> 16));
        }
    }
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {
        {"missing.Rkx", "no such file"},
        {"notes.Rkx", "not a mapping file"},
        {"noise.Rkx", "not a mapping file (its header holds no version)"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"download", "compare"}) {
            SCOPED_TRACE(std::string(command) + " " + c.name);
            err.str("");
            // A fresh run for each file and command pair. Every pair must end as a file error,
            // name the file and its reason, and write nothing to the port.
            EXPECT_EQ(run({command, file(c.name)}), cli::ExitCode::FileError);
            EXPECT_NE(err.str().find("failed: cannot use " + file(c.name) + ": " + c.why),
                      std::string::npos)
                << err.str();
            EXPECT_EQ(h->port.written.size(), 0u);
            const std::string text = err.str();
            // Only newline may appear below 0x20, so bytes from the binary file must reach err
            // escaped, as PrintableLine does.
            EXPECT_TRUE(std::ranges::none_of(text, [](char ch) {
                return ch != '\n' && static_cast<unsigned char>(ch) < 0x20;
            })) << "control bytes reach the terminal";
        }
    }
}

TEST_F(CliJob, VersionRefusalsNameForce) {
    sim::DeviceConfig d;
    d.controllerVersion = "RKXBAA001";
    EXPECT_EQ(run({"upload", file("n.Rkx")}, d), cli::ExitCode::VersionRefused);
    EXPECT_NE(err.str().find("failed: the controller is newer than this program (--force goes on "
                             "anyway)"),
              std::string::npos)
        << err.str();
}

TEST_F(CliJob, PortFailuresSayWhatHappenedToThePort) {
    struct Case {
        std::function<void(EngineHarness&)> breakPort;
        const char* ends;
    } cases[] = {
        {[](EngineHarness& h) { h.port.detach("COM3"); },
         "failed: the port COM3 did not open: COM3: no such device"},
        {[](EngineHarness& h) { h.port.refuseOpen("COM3", OpenFailure::Busy); },
         "failed: the port COM3 did not open: COM3: busy"},
        {[](EngineHarness& h) { h.port.attach("COM3", nullptr); },
         "failed: the port COM3 opened but nothing answered: COM3: no reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ends);
        err.str("");
        EXPECT_EQ(run({"upload", file("never.Rkx")}, {}, c.breakPort), cli::ExitCode::CommFailure);
        EXPECT_NE(err.str().find(c.ends), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("went offline"), std::string::npos) << err.str();
    }
}

// Nothing is read from the controller for a file that cannot be written, and the error
// names the file the operator gave.
TEST_F(CliJob, UnwritableOutputFailsBeforeConnecting) {
    // A writer that always succeeds keeps the report job from failing for want of a writer, so the
    // failure seen is the output check.
    writeReport = [](const ServiceReport&, const std::string&) { return std::string(); };
    // The folder does not exist, so neither command can create the file there.
    const std::string target = file("no-such-folder/out.Rkx");
    for (const char* command : {"upload", "report"}) {
        SCOPED_TRACE(command);
        err.str("");
        EXPECT_EQ(run({command, target}), cli::ExitCode::FileError);
        EXPECT_NE(err.str().find("failed: cannot write '" + target + "': "), std::string::npos)
            << err.str();
        // The message names the operator's own path and never a temporary file beside it.
        EXPECT_EQ(err.str().find(".tmp"), std::string::npos) << err.str();
        EXPECT_EQ(h->port.written.size(), 0u);
    }
    // A file that exists is checked without being touched.
    ControllerSettings s;
    ASSERT_TRUE(SaveMappingFile(file("keep.Rkx"), s, "RKXAAC001"));
    const auto before = std::filesystem::file_size(file("keep.Rkx"));
    h.reset();
    EXPECT_EQ(run({"upload", file("keep.Rkx")}), cli::ExitCode::Success) << err.str();
    // Equal size is the evidence that the existing file was not rewritten by the writability
    // check.
    EXPECT_EQ(std::filesystem::file_size(file("keep.Rkx")), before);
}

TEST_F(CliJob, InterruptedDownloadSaysWhichWordsWentOut) {
    ControllerSettings s;
    s.Pump_max = 66;
    ASSERT_TRUE(SaveMappingFile(file("half.Rkx"), s, "RKXAAC001"));
    // Interrupted at 700 ms, after some 'C' word frames have gone out. The controller is not
    // restarted, because only a completed download restarts it.
    EXPECT_EQ(run({"download", file("half.Rkx")}, {}, {}, 700), cli::ExitCode::CommFailure);
    ASSERT_GT(h->countFrames('C'), 0u) << "interrupted before any word went out";
    EXPECT_EQ(h->device.restartCount(), 0);
    EXPECT_NE(err.str().find("warning: the controller now holds part of the new settings: "),
              std::string::npos)
        << err.str();
    // The warning lists the addresses already written; here they start at 0.
    EXPECT_NE(err.str().find("word(s) went out, at address(es) 0"), std::string::npos) << err.str();
    // An interrupted upload changed nothing in the controller.
    err.str("");
    EXPECT_EQ(run({"upload", file("i.Rkx")}, {}, {}, 150), cli::ExitCode::CommFailure);
    EXPECT_EQ(err.str().find("part of the new settings"), std::string::npos) << err.str();
}

// DescribeOutcome maps each outcome to an exit code and one line. The port name given, "P",
// appears in the port-open line.
TEST(CliOutcomes, ExitCodesAndWords) {
    struct Case {
        Outcome outcome;
        int code;
        const char* line;
    } cases[] = {
        {Outcome::Refused(MessageId::ControllerNewer), cli::ExitCode::VersionRefused,
         "the controller is newer than this program (--force goes on anyway)"},
        {Outcome::Refused(MessageId::FileDoesNotMatch), cli::ExitCode::VersionRefused,
         "the file's version does not match the controller's (--force goes on anyway)"},
        {Outcome::Refused(MessageId::VersionNotSupported), cli::ExitCode::VersionRefused,
         "the controller's version is not supported"},
        {Outcome::Failed(MessageId::PortOpenFailed, "Permission denied"),
         cli::ExitCode::CommFailure, "the port P did not open: Permission denied"},
        {Outcome::Failed(MessageId::WriteFailed), cli::ExitCode::CommFailure,
         "writing to the port failed"},
        {Outcome::Failed(MessageId::LinkLost), cli::ExitCode::CommFailure,
         "the link went offline: six replies in a row were missing or bad"},
        {Outcome::Failed(MessageId::MappingFileUnreadable, "file has 3 records, needs 39"),
         cli::ExitCode::FileError, "the mapping file cannot be read: file has 3 records, needs 39"},
    };
    for (const auto& c : cases) {
        const auto report = cli::DescribeOutcome(c.outcome, "P");
        EXPECT_EQ(report.code, c.code) << c.line;
        EXPECT_EQ(report.line, c.line);
    }
    // Control bytes become \xNN with upper-case hex, so 0x7f prints as \x7F. The "\r\n" pair
    // becomes one space, giving "b c".
    EXPECT_EQ(cli::PrintableLine("a\x01\x7f b\r\nc"), "a\\x01\\x7F b c");
}

// Each listed line must appear word for word in the usage text.
TEST(CliArguments, HelpNamesEveryCommandAndWhatItsOptionsDo) {
    const std::string usage = cli::UsageText();
    for (const char* line :
         {"--timeout SECONDS   the longest the whole job may take",
          "--history URL       share this run's restore points", "history [--serial N] [--json]",
          "history export POINT FILE.Rkx", "beginning of a serial, in any case"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
    }
}

TEST(CliArguments, Table) {
    struct Case {
        std::vector<std::string> args;
        // nullptr means the arguments must parse. Otherwise parsing must fail with an error
        // containing this text.
        const char* errorHas;  // nullptr: accepted
    } cases[] = {
        {{"--port", "/dev/ttyUSB0", "upload", "a.Rkx"}, nullptr},
        {{"--port", "P", "monitor", "--seconds", "5", "--csv", "x.csv"}, nullptr},
        {{"--port", "P", "monitor", "--csv", "-"}, nullptr},
        {{"--port", "P", "lock", "--force"}, nullptr},
        {{"--port=P", "--timeout=5", "upload", "--force", "a.Rkx"}, nullptr},
        {{"upload", "a.Rkx"}, "--port is required"},
        {{"--port=", "lock"}, "--port is required"},
        {{"--port", "P"}, "no command"},
        {{"--port", "P", "upload"}, "missing FILE argument: upload FILE.Rkx"},
        {{"--port", "P", "report", "r.pdf"}, nullptr},
        {{"--port", "P", "report"}, "missing FILE argument: report FILE.pdf"},
        {{"--port", "P", "report", "r.pdf", "--customer", "A", "--vehicle=B"}, nullptr},
        {{"--port", "P", "report", "r.pdf", "--customer"}, "--customer needs a value"},
        {{"--port", "P", "upload", "a.Rkx", "--vehicle", "B"}, "belong to the report command"},
        {{"--port", "X", "compare", "--force"}, "missing FILE argument: compare"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "P", "monitor", "--seconds", "0"}, "positive whole number"},
        {{"--port", "P", "monitor", "--seconds=3x"}, "positive whole number"},
        {{"--port", "P", "erase"}, "unknown command 'erase'"},
        {{"--port", "P", "--bogus", "lock"}, "unknown option '--bogus'"},
        {{"--port", "P", "--force=yes", "lock"}, "--force takes no value"},
        {{"--port", "P", "lock", "extra"}, "unexpected argument 'extra'"},
        {{"--port", "P", "upload", "a.Rkx", "b.Rkx"}, "unexpected argument 'b.Rkx'"},
        {{"--port", "P", "--history", "postgresql://srv/rkx", "upload", "a.Rkx"}, nullptr},
        {{"--demo", "--history=postgresql://srv/rkx", "lock"}, nullptr},
        {{"--port", "P", "lock", "--history"}, "--history needs a value"},
        {{"--port", "P", "--history=", "lock"}, "--history needs the server's address"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = cli::ParseArguments(c.args, error);
        // The first argument is printed to tell the failing case apart.
        EXPECT_EQ(options.has_value(), c.errorHas == nullptr) << c.args.front() << ": " << error;
        if (c.errorHas) {
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        }
    }
}

TEST(CliArguments, TheSharedHistoryForThisRunIsKeptInTheOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string history;
        bool demo;
    } cases[] = {
        {{"--port", "P", "--history", "postgresql://t@srv/rkx", "lock"},
         "postgresql://t@srv/rkx",
         false},
        {{"--history=postgresql:///rkx?host=/run/pg", "--demo", "upload", "a.Rkx"},
         "postgresql:///rkx?host=/run/pg",
         true},
        {{"--demo", "lock"}, "", true},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = cli::ParseArguments(c.args, error);
        ASSERT_TRUE(options) << c.args.front() << ": " << error;
        // The --history address is kept as given, with or without --demo and in either position;
        // with no --history the field is empty.
        EXPECT_EQ(options->history, c.history);
        EXPECT_EQ(options->demo, c.demo);
    }
}

// The history command with the server for this run named before it or among its own
// options; anything else before it makes the arguments another command's (which their
// parser then judges). A --history without its address is left to the command to refuse.
TEST(CliArguments, TheHistoryCommandTakesTheServerForThisRun) {
    // HistoryRunOf recognises the history command only when nothing but --history and its address
    // comes before it. In those cases the server is taken out of the argument list, wherever it
    // stands. A bare --history after the command stays in the arguments for the command to refuse.
    struct Case {
        std::vector<std::string> args;
        bool history;
        std::string server;
        std::vector<std::string> rest;
    } cases[] = {
        {{"history"}, true, "", {}},
        {{"history", "--serial", "h15", "--json"}, true, "", {"--serial", "h15", "--json"}},
        {{"--history", "postgresql://srv/rkx", "history", "--serial", "h15"},
         true,
         "postgresql://srv/rkx",
         {"--serial", "h15"}},
        {{"--history=postgresql://srv/rkx", "history", "export", "3f2a9c1e", "r.Rkx"},
         true,
         "postgresql://srv/rkx",
         {"export", "3f2a9c1e", "r.Rkx"}},
        {{"history", "--serial", "h15", "--history", "postgresql://srv/rkx", "--json"},
         true,
         "postgresql://srv/rkx",
         {"--serial", "h15", "--json"}},
        {{"history", "export", "3f2a9c1e", "r.Rkx", "--history=postgresql://srv/rkx"},
         true,
         "postgresql://srv/rkx",
         {"export", "3f2a9c1e", "r.Rkx"}},
        {{"history", "--history"}, true, "", {"--history"}},
        {{"--port", "P", "history"}, false, "", {}},
        {{"--history", "postgresql://srv/rkx", "lock"}, false, "", {}},
        {{"--history"}, false, "", {}},
        {{"upload", "history"}, false, "", {}},
    };
    for (const Case& c : cases) {
        // nullopt means the arguments go to ParseArguments instead, as with a preceding --port or
        // another command.
        const auto run = cli::HistoryRunOf(c.args);
        ASSERT_EQ(run.has_value(), c.history) << c.args.front();
        if (!run) continue;
        EXPECT_EQ(run->server, c.server);
        EXPECT_EQ(run->args, c.rest);
    }
}

TEST(CliArguments, ValuesAfterEqualsOrSpaceAlike) {
    std::string error;
    // Only an option's first '=' splits name from value; the positional "a=b.Rkx" keeps its '='.
    const auto joined = cli::ParseArguments({"--port=/dev/pts/3", "upload", "a=b.Rkx"}, error);
    ASSERT_TRUE(joined) << error;
    EXPECT_EQ(joined->port, "/dev/pts/3");
    EXPECT_EQ(joined->file, "a=b.Rkx");
    const auto spaced = cli::ParseArguments({"--port", "/dev/pts/3", "upload", "a=b.Rkx"}, error);
    ASSERT_TRUE(spaced) << error;
    // The spaced form must give the same port as the joined form.
    EXPECT_EQ(spaced->port, joined->port);
}

}  // namespace
}  // namespace rkx::test
