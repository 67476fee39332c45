// Why a port cannot be used, on real pseudo-terminals: a missing device, a line another
// program holds, a line this user may not open; rkx-cli's report of each, and Save of such a
// port while the desktop engine is connected to rkx-sim.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>

#include "connection/engine.h"
#include "platform/pty_pair.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_test_app.h"
#include "platform/qt_timer_service.h"
#include "support/fake_dialogs.h"

namespace rkx {
namespace {

// The operator's message that both rkx-cli's stderr and the engine's dialog must carry for any
// unusable port.
const char* const kNotAvailable = "COM port not available or USB cable not connected";

TEST(OpenFailureOfTest, QtErrorsAsTheOperatorsReasons) {
    // Each row holds a Qt error, whether the device file is accessible, and the expected reason.
    // For the same PermissionError, the accessible flag separates a real permission problem from a
    // held line.
    const std::tuple<QSerialPort::SerialPortError, bool, OpenFailure> cases[] = {
        {QSerialPort::NoError, true, OpenFailure::None},
        {QSerialPort::DeviceNotFoundError, false, OpenFailure::NoSuchDevice},
        {QSerialPort::PermissionError, false, OpenFailure::PermissionDenied},
        // Qt's lock file, or the line's exclusive mode, held by another program.
        {QSerialPort::PermissionError, true, OpenFailure::Busy},
        {QSerialPort::OpenError, true, OpenFailure::Busy},
        {QSerialPort::ResourceError, true, OpenFailure::Other},
    };
    for (const auto& [error, accessible, expected] : cases) {
        // Prints both inputs so that a failing row can be identified.
        EXPECT_EQ(OpenFailureOf(error, accessible), expected) << error << ' ' << accessible;
    }
}

TEST(PortOpenFailureTest, MissingDeviceAndHeldLineEachSayWhy) {
    test::QtTestApp();
    QtSerialPort missing;
    missing.setName("/dev/rkx-no-such-port");
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.openFailure(), OpenFailure::NoSuchDevice);

    // A pseudo-terminal pair gives a real tty whose slave side opens like a serial port.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QtSerialPort holder;
    holder.setName(pty.slave());
    ASSERT_TRUE(holder.open()) << holder.errorText();
    QtSerialPort second;
    second.setName(pty.slave());
    // A second open of the slave that is already held must fail as Busy and come with some error
    // text.
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.openFailure(), OpenFailure::Busy) << second.errorText();
    EXPECT_FALSE(second.errorText().empty());

    holder.close();
    // After the holder closes, the same object opens, and its failure reason goes back to None.
    EXPECT_TRUE(second.open()) << "free again once the other program lets go";
    EXPECT_EQ(second.openFailure(), OpenFailure::None);
}

struct CliRun {
    // Stays -1 when the run times out or does not end normally.
    int exitCode = -1;
    QString err;
};

// rkx-cli's upload on `port`, as this user or, given `asUid`, as that one.
CliRun RunCli(const QString& port, std::optional<uid_t> asUid = std::nullopt) {
    // The upload target lies in a temporary directory that is removed when the function returns.
    QTemporaryDir dir;
    QStringList args = {"--port", port, "--timeout", "10", "upload", dir.filePath("x.Rkx")};
    QProcess cli;
    if (asUid) {
        // The upload's file must be writable by that user, or the job stops before the port.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        // The arguments are prepended in reverse, so the command line becomes setpriv --reuid=N
        // --regid=N --clear-groups -- followed by the rkx-cli path and its own arguments.
        args.prepend(QStringLiteral(RKX_CLI_PATH));
        args.prepend("--");
        args.prepend("--clear-groups");
        args.prepend(QStringLiteral("--regid=%1").arg(*asUid));
        args.prepend(QStringLiteral("--reuid=%1").arg(*asUid));
        cli.setProgram(QStringLiteral("setpriv"));
    } else {
        cli.setProgram(QStringLiteral(RKX_CLI_PATH));
    }
    cli.setArguments(args);
    // Has the kernel kill the child if the test process dies, so no rkx-cli is left behind holding
    // a pty.
    cli.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    cli.start();
    CliRun run;
    // On a 30-second timeout, the run comes back with exitCode -1 and empty stderr.
    if (!cli.waitForFinished(30000)) return run;
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return run;
}

void ExpectPortError(const CliRun& run, const QString& port, const char* reason) {
    // A port failure must end with status 3 and the generic message. The port's name must be
    // followed by its reason, and no upload progress may be printed.
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("error: ") + kNotAvailable))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(port + ": " + reason)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Up_loading")) << "no progress for a port that never opened";
}

TEST(CliPortErrorTest, MissingPathAndHeldLine) {
    test::QtTestApp();
    ExpectPortError(RunCli("/dev/rkx-no-such-port"), "/dev/rkx-no-such-port", "no such device");

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QtSerialPort holder;
    holder.setName(pty.slave());
    // The test holds the slave open so that rkx-cli finds it busy.
    ASSERT_TRUE(holder.open());
    const QString slave = QString::fromStdString(pty.slave());
    ExpectPortError(RunCli(slave), slave, "busy");
}

TEST(CliPortErrorTest, LineThisUserMayNotOpenNamesTheDialoutFix) {
    test::QtTestApp();
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        GTEST_SKIP() << "needs root, the user nobody and setpriv to open as another user";
    }
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Owner-only access, so the user that setpriv switches to is refused.
    ASSERT_EQ(::chmod(pty.slave().c_str(), 0600), 0);
    const QString slave = QString::fromStdString(pty.slave());
    const CliRun run = RunCli(slave, nobody->pw_uid);
    // 126 and 127 are the statuses commonly used for "cannot execute" and "not found". Either of
    // them, a timeout or a crash means the other user could not start rkx-cli at all, which is not
    // what this test checks.
    if (run.exitCode == 126 || run.exitCode == 127 || run.exitCode < 0) {
        GTEST_SKIP() << "nobody cannot run rkx-cli here: " << run.err.toStdString();
    }
    ExpectPortError(run, slave, "permission denied");
    // The report must include the Linux advice to join dialout and to log in again.
    EXPECT_TRUE(run.err.contains("sudo usermod -aG dialout $USER")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("log in again")) << run.err.toStdString();
}

// The desktop engine on the real port and timers, connected to rkx-sim.
class ConnectedEngineTest : public ::testing::Test {
  protected:
    // Starts rkx-sim on a link path and waits for that path to appear. It then builds an Engine on
    // the real port and timers, with autoConnect off and portOverride set to the link, so that
    // only the explicit upload connects.
    void SetUp() override {
        test::QtTestApp();
        const QString link = dir.filePath("ttyRKX");
        sim.setProgram(QStringLiteral(RKX_SIM_PATH));
        sim.setArguments({"--link", link});
        sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(link); }, kWaitMs));

        StartupOptions options;
        options.autoConnect = false;
        options.appFolder = dir.path().toStdString() + "/";
        options.portOverride = link.toStdString();
        engine = std::make_unique<Engine>(port, timers, dialogs, options);
        // Routes the port's and the timer's callbacks into the engine's handlers.
        port.onBytesReceived = [this](std::size_t n) { engine->portAndTimers().OnBytesReceived(n); };
        port.onVanished = [this] { engine->portAndTimers().PortVanished(); };
        timers.onTick = [this](TimerId id) { engine->portAndTimers().OnTimer(id); };
        // Records a completed upload; the subscription is kept in events so that it stays active.
        events = engine->events().subscribe([this](EngineEvent e, const Outcome& o) {
            uploaded = uploaded || (e == EngineEvent::UploadDone && o.done());
        });
        engine->Start();
        // The upload after Start brings the engine online; the fixture fails unless it finishes
        // within 15 seconds.
        engine->transfers().Upload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return uploaded; }, 15000));
        ASSERT_TRUE(engine->online());
    }

    // The engine is shut down first. The callbacks are then cleared so no late event reaches it,
    // and last the simulator is stopped, or killed if it does not exit in time.
    void TearDown() override {
        if (engine) engine->Shutdown();
        port.onBytesReceived = nullptr;
        timers.onTick = nullptr;
        sim.terminate();
        if (!sim.waitForFinished(kWaitMs)) sim.kill();
    }

    QTemporaryDir dir;
    QProcess sim;
    QtSerialPort port;
    QtTimerService timers;
    test::FakeDialogs dialogs;
    std::unique_ptr<Engine> engine;
    EventSubscription events;
    bool uploaded = false;
};

TEST_F(ConnectedEngineTest, SavingALineAnotherProgramHoldsTakesTheLinkDownAndSaysWhy) {
    // A second pty, held open by the test itself, plays the other program.
    PtyPair other;
    ASSERT_TRUE(other.ok());
    QtSerialPort holder;
    holder.setName(other.slave());
    ASSERT_TRUE(holder.open());

    engine->ports().OpenDialog();
    engine->ports().TakeManualChoice(other.slave());
    // Saving the held line must give exactly one dialog with the generic message, and the busy
    // reason must appear in its detail. It must also leave the engine offline with the port
    // closed.
    engine->ports().Save();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kNotAvailable);
    EXPECT_NE(dialogs.shown[0].detail.find(other.slave() + ": busy"), std::string::npos)
        << dialogs.shown[0].detail;
    EXPECT_FALSE(engine->online());
    EXPECT_FALSE(port.isOpen());
    // The dashboard shows its offline label and hides its elements.
    EXPECT_TRUE(engine->screen().dashboard.offlineLabelVisible);
    EXPECT_FALSE(engine->screen().dashboard.elementsVisible);

    // Waiting 1.5 seconds shows that no retry or further error follows once the link is down.
    QTest::qWait(1500);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "nothing more runs on the link";
    EXPECT_FALSE(engine->online());
}

}  // namespace
}  // namespace rkx
