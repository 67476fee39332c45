// rkx-sim as the tool meets it: a serial port (the pseudo-terminal's slave side, reached
// through the --link path) at 921600 bit/s, SPACE parity for the CAN interface, MARK for
// the controller.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <memory>

#include "link/protocol.h"

namespace rkx::sim {
namespace {

constexpr int kGenerousMs = 5000;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "sim_pty_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class SimPtyTest : public ::testing::Test {
  protected:
    void SetUp() override { App(); }

    void TearDown() override {
        port.close();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(kGenerousMs)) {
                sim.kill();
                sim.waitForFinished(kGenerousMs);
            }
        }
    }

    // Starts rkx-sim with `args` and returns the terminal path of its first output line.
    QString startSim(QStringList args) {
        args << "--link" << linkPath();
        sim.setProgram(RKX_SIM_PATH);
        sim.setArguments(args);
        // Should this test die, the simulator goes with it.
        sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        sim.start();
        if (!sim.waitForStarted(kGenerousMs)) return {};
        while (!sim.canReadLine()) {
            if (!sim.waitForReadyRead(kGenerousMs)) return {};
        }
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }

    QString linkPath() const { return dir.filePath("ttyRKX"); }

    void openPort() {
        port.setPortName(linkPath());
        port.setBaudRate(921600);
        port.setDataBits(QSerialPort::Data8);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        setParity(Parity::Space);
    }

    // On a pty the driver drops PARENB, so QSerialPort may report the change as failed even
    // though the stick-parity bits that tell the simulator the parity were applied.
    void setParity(Parity parity) {
        port.setParity(parity == Parity::Mark ? QSerialPort::MarkParity : QSerialPort::SpaceParity);
        port.clearError();
    }

    // Sends `request` and collects at least `replyLength` bytes of the answer.
    Bytes exchange(const Bytes& request, std::size_t replyLength) {
        port.write(reinterpret_cast<const char*>(request.data()),
                   static_cast<qint64>(request.size()));
        EXPECT_TRUE(port.waitForBytesWritten(kGenerousMs));
        Bytes reply;
        while (reply.size() < replyLength) {
            if (port.bytesAvailable() == 0 && !port.waitForReadyRead(kGenerousMs)) break;
            const QByteArray got = port.readAll();
            reply.insert(reply.end(), got.begin(), got.end());
        }
        return reply;
    }

    std::string exchangeHex(const char* requestHex, std::size_t replyLength) {
        return ToHex(exchange(FromHex(requestHex), replyLength));
    }

    QTemporaryDir dir;
    QProcess sim;
    QSerialPort port;
};

TEST_F(SimPtyTest, ConnectAndUpload) {
    ASSERT_FALSE(startSim({"--serial", "654321"}).isEmpty());
    openPort();

    EXPECT_EQ(exchangeHex("56", 11), "56 43 30 31 41 41 41 30 30 31 4E");  // C01AAA001
    EXPECT_EQ(ToHex(exchange(InterfaceSetupFrame(0x82), 1)), "82");
    EXPECT_EQ(ToHex(exchange(InterfaceSetupFrame(0x83), 1)), "83");
    EXPECT_EQ(ToHex(exchange(InterfaceSetupFrame(0x84), 1)), "84");

    setParity(Parity::Mark);
    EXPECT_EQ(exchangeHex("56", 11), "56 52 4B 58 41 41 43 30 30 31 A1");  // RKXAAC001
    EXPECT_EQ(exchangeHex("53", 8), "53 36 35 34 33 32 31 88");            // 654321
    EXPECT_EQ(ToHex(exchange(AccessQueryFrame(), 4)), "61 00 01 62");
    EXPECT_EQ(ToHex(exchange(BlockReadFrame(0, 16), 34)),
              "5A 00 00 64 00 00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 22");
    EXPECT_EQ(ToHex(exchange(BlockReadFrame(16, 6), 14)),
              "5A 00 00 00 01 00 00 01 01 00 01 00 00 5E");
    EXPECT_EQ(ToHex(exchange(BlockReadFrame(22, 5), 12)), "5A 00 01 00 00 01 01 00 01 00 00 5E");
    EXPECT_EQ(ToHex(exchange(BlockReadFrame(27, 5), 12)), "5A 00 01 00 00 01 01 00 01 00 00 5E");

    const Bytes live = exchange(LiveDataRequestFrame(), 30);
    ASSERT_EQ(live.size(), 30u) << ToHex(live);
    EXPECT_EQ(live[0], 'D');
    EXPECT_TRUE(ChecksumMatches(live)) << ToHex(live);
    EXPECT_NEAR(ReadWord(live, 1), 1380, 10);  // input voltage, 0.01 V per count
}

TEST_F(SimPtyTest, ParityDecidesWhoAnswers) {
    ASSERT_FALSE(startSim({}).isEmpty());
    openPort();
    // The controller does not hear "S" at SPACE, so the next reply is the interface's.
    port.write("S", 1);
    EXPECT_EQ(exchangeHex("56", 11), "56 43 30 31 41 41 41 30 30 31 4E");

    setParity(Parity::Mark);
    // Nor does the interface answer its set-up at MARK.
    port.write(reinterpret_cast<const char*>(InterfaceSetupFrame(0x84).data()), 3);
    EXPECT_EQ(exchangeHex("56", 11), "56 52 4B 58 41 41 43 30 30 31 A1");
}

TEST_F(SimPtyTest, PortCanBeClosedAndOpenedAgain) {
    ASSERT_FALSE(startSim({}).isEmpty());
    openPort();
    EXPECT_EQ(exchangeHex("56", 11), "56 43 30 31 41 41 41 30 30 31 4E");
    port.close();
    openPort();
    setParity(Parity::Mark);
    EXPECT_EQ(exchangeHex("4C", 1), "4C");
}

TEST_F(SimPtyTest, SlowPiecemealRepliesStillArriveWhole) {
    ASSERT_FALSE(startSim({"--byte-by-byte", "--delay", "50"}).isEmpty());
    openPort();
    setParity(Parity::Mark);
    const Bytes live = exchange(LiveDataRequestFrame(), 30);
    ASSERT_EQ(live.size(), 30u);
    EXPECT_TRUE(ChecksumMatches(live)) << ToHex(live);
}

TEST_F(SimPtyTest, StopsOnSigtermAndRemovesItsLink) {
    const QString slave = startSim({});
    ASSERT_FALSE(slave.isEmpty());
    EXPECT_EQ(QFileInfo(linkPath()).symLinkTarget(), slave);
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(kGenerousMs));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(linkPath()).isSymLink());
}

TEST_F(SimPtyTest, BadArgumentIsReportedAndNothingStarts) {
    sim.start(RKX_SIM_PATH, {"--split", "one", "--link", linkPath()});
    ASSERT_TRUE(sim.waitForFinished(kGenerousMs));
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(sim.readAllStandardError().contains("--split"));
    EXPECT_FALSE(QFileInfo(linkPath()).isSymLink());
}

}  // namespace
}  // namespace rkx::sim
