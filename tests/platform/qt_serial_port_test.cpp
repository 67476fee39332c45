// QtSerialPort on real pseudo-terminals: the test holds the master side as the device would.
#include "platform/qt_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QTest>

#include "platform/pty_pair.h"
#include "platform/qt_test_app.h"

namespace rkx {
namespace {

class QtSerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::QtTestApp();
        ASSERT_TRUE(pty.ok());
        port.onBytesReceived = [this](std::size_t n) { announced.push_back(n); };
        port.onVanished = [this] { ++vanished; };
        port.setName(pty.slave());
    }

    PtyPair pty;
    QtSerialPort port;
    std::vector<std::size_t> announced;
    int vanished = 0;
};

TEST_F(QtSerialPortTest, OpensAtTheLineSettingsOfTheLink) {
    ASSERT_TRUE(port.open()) << port.errorText();
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.open()) << "opening an open port does nothing";

    const int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B921600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | INPCK), 0u);
}

TEST_F(QtSerialPortTest, ParityChangesAreNeverLineFailures) {
    ASSERT_TRUE(port.open());
    port.setParity(Parity::Mark);
    EXPECT_EQ(port.parity(), Parity::Mark);
    port.beginUpdate();
    port.purge();
    port.setParity(Parity::Space);
    port.endUpdate();
    EXPECT_EQ(port.parity(), Parity::Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(vanished, 0);
}

TEST_F(QtSerialPortTest, WritesReachTheLineAndArrivingBytesAreAnnounced) {
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.write({'V'}));
    EXPECT_EQ(pty.receive(), "V");

    pty.send("V01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.bytesWaiting() == 3; }, kWaitMs));
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back(), 3u);
    const Bytes got = port.read(2);
    EXPECT_EQ(got, (Bytes{'V', '0'}));
    EXPECT_EQ(port.bytesWaiting(), 1u) << "bytes not read stay waiting";
    port.purge();
    EXPECT_EQ(port.bytesWaiting(), 0u);
}

TEST_F(QtSerialPortTest, ANewNameReopensAnOpenPortThere) {
    PtyPair other;
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(port.open());
    port.setName(other.slave());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.name(), other.slave());
    ASSERT_TRUE(port.write({'D'}));
    EXPECT_EQ(other.receive(), "D");
}

TEST_F(QtSerialPortTest, VanishedLineIsReportedOnceAndThePortCloses) {
    ASSERT_TRUE(port.open());
    pty.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vanished > 0; }, kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(vanished, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write({'D'}));
}

// What another program may leave on a line: it was killed in the middle of a transfer at
// MARK (Linux keeps a line's settings from one open to the next), or it was a terminal. Each
// open, the first and a reopen by the same program at MARK, must find the line usable and
// set it as the link needs it.
TEST(QtSerialPortLeftoverTest, EveryOpenSetsTheLineWhateverWasLeftOnIt) {
    test::QtTestApp();
    struct Leftover {
        const char* name;
        tcflag_t cflagOn, cflagOff, iflagOn, lflagOn;
        cc_t vmin;
    } cases[] = {
        {"killed at MARK", PARODD | CMSPAR | CLOCAL, 0, IGNPAR, 0, 0},
        {"killed at SPACE", CMSPAR | CLOCAL, PARODD, IGNPAR, 0, 0},
        {"a terminal", HUPCL, CLOCAL, ICRNL | IXON | IXOFF, ICANON | ECHO | ISIG | IEXTEN, 1},
        {"seven bits, two stop bits, hardware flow", CS7 | CSTOPB | CRTSCTS | PARODD, CS8, INPCK, 0,
         1},
    };
    for (const Leftover& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        // Held open as the device's side holds it, so that its settings are seen and kept.
        const int line = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(line, 0);
        termios tio{};
        ASSERT_EQ(::tcgetattr(line, &tio), 0);
        ::cfmakeraw(&tio);
        tio.c_cflag =
            (tio.c_cflag & ~(c.cflagOff | CSIZE)) | c.cflagOn | ((c.cflagOn & CSIZE) ? 0 : CS8);
        tio.c_iflag |= c.iflagOn;
        tio.c_lflag |= c.lflagOn;
        tio.c_cc[VMIN] = c.vmin;
        (void)::tcsetattr(line, TCSANOW, &tio);  // a pseudo-terminal takes all but parity

        QtSerialPort port;
        port.setName(pty.slave());
        for (const char* open : {"first open", "reopen after a transfer at MARK"}) {
            SCOPED_TRACE(open);
            ASSERT_TRUE(port.open()) << port.errorText();
            ASSERT_EQ(::tcgetattr(line, &tio), 0);
            EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B921600));
            EXPECT_EQ(tio.c_cflag & (CSIZE | CSTOPB | CRTSCTS | CLOCAL | CREAD),
                      static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
            // SPACE at first; a reopen keeps the parity the link last set.
            const tcflag_t parity = port.parity() == Parity::Mark ? PARODD | CMSPAR : CMSPAR;
            EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), parity);
            EXPECT_EQ(tio.c_iflag & (ICRNL | IXON | IXOFF | INPCK), 0u);
            EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
            EXPECT_EQ(tio.c_cc[VMIN], 0);
            ASSERT_TRUE(port.write({'V'}));
            EXPECT_EQ(pty.receive(), "V");
            port.setParity(Parity::Mark);
            port.close();
        }
        ::close(line);
    }
}

TEST(QtSerialPortOpenTest, MissingDeviceFailsWithAReason) {
    test::QtTestApp();
    QtSerialPort port;
    port.setName("/dev/rkx-no-such-port");
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.errorText().empty());
    EXPECT_FALSE(port.write({'V'}));
    EXPECT_EQ(port.bytesWaiting(), 0u);
    port.close();  // closing a closed port does nothing
}

}  // namespace
}  // namespace rkx
