/*
 * Tests SimulatedSerialPort, which opens only under kPortName, answers writes later from the event
 * loop and drops replies still pending when it closes. The last test runs a whole Engine connect
 * over it through EngineIo, with SilentDialogs standing in for the message boxes.
 */
#include "platform/simulated_port.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "connection/dialogs.h"
#include "platform/engine_io.h"
#include "platform/qt_test_app.h"

namespace rkx {
namespace {

class SimulatedPortTest : public ::testing::Test {
  protected:
    void SetUp() override { test::QtTestApp(); }
};

TEST_F(SimulatedPortTest, OnlyTheDemoNameOpens) {
    SimulatedSerialPort port;
    port.setName("COM3");
    EXPECT_FALSE(port.open());
    // Any other name fails as NoSuchDevice and comes with error text.
    EXPECT_EQ(port.openFailure(), OpenFailure::NoSuchDevice);
    EXPECT_FALSE(port.errorText().empty());
    port.setName(SimulatedSerialPort::kPortName);
    EXPECT_TRUE(port.open());
    EXPECT_EQ(port.openFailure(), OpenFailure::None);
}

TEST_F(SimulatedPortTest, TheInterfaceAnswersLaterOnTheLoop) {
    SimulatedSerialPort port;
    port.setName(SimulatedSerialPort::kPortName);
    ASSERT_TRUE(port.open());
    std::size_t announced = 0;
    port.onBytesReceived = [&](std::size_t waiting) { announced = waiting; };
    port.setParity(Parity::Space);
    ASSERT_TRUE(port.write(IdentifyFrame()));
    // Nothing arrives inside the write: the reply comes from the event loop, as from a port.
    EXPECT_EQ(port.bytesWaiting(), 0u);
    // Waits up to two seconds for the reply to build up on the loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.bytesWaiting() >= 11; }, 2000));
    // onBytesReceived passes the total now waiting, so its last value equals bytesWaiting().
    EXPECT_EQ(announced, port.bytesWaiting());
    const Bytes reply = port.read(port.bytesWaiting());
    EXPECT_EQ(reply.front(), 'V');
    EXPECT_EQ(port.bytesWaiting(), 0u);
}

TEST_F(SimulatedPortTest, RepliesOnTheirWayAreLostWithTheLine) {
    SimulatedSerialPort port;
    port.setName(SimulatedSerialPort::kPortName);
    ASSERT_TRUE(port.open());
    bool received = false;
    port.onBytesReceived = [&](std::size_t) { received = true; };
    ASSERT_TRUE(port.write(IdentifyFrame()));
    // Closed straight after the write, while its reply is still queued.
    port.close();
    // Gives the loop time to deliver a reply that should no longer come.
    QTest::qWait(100);
    EXPECT_FALSE(received);
    // A closed port refuses writes.
    EXPECT_FALSE(port.write(IdentifyFrame()));
}

// Records each box's text and answers Ok without showing anything, so the engine never waits on a
// user.
class SilentDialogs : public Dialogs {
  public:
    BoxAnswer showBox(BoxKind, const Message& message, BoxButtons) override {
        shown.push_back(message.text);
        return BoxAnswer::Ok;
    }
    std::vector<std::string> shown;
};

// The whole connect on real timers: interface, controller, settings, then live data.
TEST_F(SimulatedPortTest, TheEngineConnectsAndPollsOverIt) {
    EngineIo io(PortKind::Simulated);
    SilentDialogs dialogs;
    StartupOptions startup;
    startup.appFolder = "/nonexistent-rkx-folder/";
    // Points the engine at the simulated port's name so that it connects there.
    startup.portOverride = io.simulatedPortName();
    Engine engine(io.port(), io.timers(), dialogs, startup);
    io.drive(engine);
    engine.Start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Connected means the serial number is on screen, the engine is online and live
            // polling has begun; the wait is capped at ten seconds.
            return engine.screen().serialNumber == "123456" && engine.online() &&
                   io.timers().isEnabled(TimerId::LivePoll);
        },
        10000));
    // Any box shown means some step reported a problem; the first one's text is printed.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    engine.Shutdown();
    io.release();
}

}  // namespace
}  // namespace rkx
