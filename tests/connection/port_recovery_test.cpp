// Port search, the first-connect retry, lost ports, and the status word on the dashboard.
#include <gtest/gtest.h>

#include <fstream>

#include "live_signals.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// The warning expected after a search that finds nothing, matched exactly, with its line break and
// trailing space.
const std::string kNoPort =
    "No COM port or connection is found\r\nplease check USB cable and that the power(12V) is "
    "connected to ECU ";

// With COM3 detached, no attempt opens a port. Eleven attempts 80 ms apart put the warning at 880
// ms, which the run of 879 ms followed by 1 ms pins to the millisecond; no byte is ever written.
TEST(PortSearch, ElevenAttemptsEightyMsApartWhenNoPortOpens) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.port.detach("COM3");
    h.start();
    h.engine->ports().OpenDialog();
    h.engine->ports().StartSearch();
    EXPECT_TRUE(h.screen().portDialog.searchingVisible);
    h.run(11 * 80 - 1);
    EXPECT_TRUE(h.dialogs.shown.empty());
    h.run(1);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].kind, BoxKind::Warning);
    EXPECT_EQ(h.dialogs.shown[0].text, kNoPort);
    EXPECT_FALSE(h.screen().portDialog.searchingVisible);
    EXPECT_TRUE(h.port.written.empty());
}

// COM1 opens but has no device behind it, so it takes six 'V' probes before the search moves on.
// COM2 answers the first probe, giving seven writes in all, each with space parity.
TEST(PortSearch, SilentPortCostsSixProbesThenTheNextEntryIsFound) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.port.detach("COM3");
    h.port.attach("COM1", nullptr);  // opens, nobody answers
    h.port.attach("COM2", &h.device);
    h.start();
    h.engine->ports().StartSearch();
    h.run(5000);
    ASSERT_EQ(h.port.written.size(), 7u);
    for (const auto& f : h.port.written) {
        EXPECT_EQ(f.bytes, Bytes{'V'});
        EXPECT_EQ(f.parity, Parity::Space);
    }
    EXPECT_EQ(h.port.name(), "COM2");
    EXPECT_TRUE(h.port.isOpen());
    EXPECT_EQ(h.screen().portDialog.editCommport, "COM2");
    EXPECT_EQ(h.screen().functions.comport.caption, "COM2");
    EXPECT_FALSE(h.screen().portDialog.searchingVisible);
    EXPECT_EQ(h.engine->link().portName(), "COM3") << "the port in use changes only on Save";
}

// The device reports an interface version the search does not accept. One probe is written and
// nothing after it, with no box, and the searching mark is still shown.
TEST(PortSearch, InterfaceOfAnotherFamilyStopsTheSearchSilently) {
    HarnessOptions o;
    o.autoConnect = false;
    o.device.interfaceVersion = "C07AAA001";
    EngineHarness h(o);
    h.port.detach("COM3");
    h.port.attach("COM2", &h.device);
    h.start();
    h.engine->ports().StartSearch();
    h.run(5000);
    EXPECT_EQ(h.port.written.size(), 1u);
    EXPECT_TRUE(h.screen().portDialog.searchingVisible);
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// Save renames and reopens the port and writes com.ini as two 21-byte records, each a length byte
// followed by the text. So "COM10" appears as 5 at byte 0 with its letters at bytes 1 to 5, and
// "Fast" as 4 at byte 21 with its letters at bytes 22 to 25.
TEST(PortDialog, SaveWritesComIniAndRenamesThePort) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.port.attach("COM10", &h.device);
    h.engine->ports().OpenDialog();
    h.engine->ports().ShowManualList();
    h.engine->ports().TakeManualChoice("COM10");
    h.engine->ports().Save();
    EXPECT_EQ(h.port.name(), "COM10");
    EXPECT_TRUE(h.port.isOpen()) << "reopened under the new name";
    EXPECT_EQ(h.screen().functions.comport.caption, "COM10");
    EXPECT_FALSE(h.screen().portDialog.visible);
    std::ifstream in(h.appFolder / "com.ini", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 42u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 6), "COM10");
    EXPECT_EQ(bytes[21], 4);
    EXPECT_EQ(std::string(bytes.begin() + 22, bytes.begin() + 26), "Fast");
}

// Without com.ini and without auto connect, Save with no choice warns, keeps the dialog open and
// creates no file. Cancel after a manual choice puts the button's design caption "com3" back in
// the edit field.
TEST(PortDialog, CancelRestoresTheCandidateAndEmptySaveWarns) {
    HarnessOptions o;
    o.withComIni = false;
    o.autoConnect = false;
    EngineHarness h(o);
    h.start();
    EXPECT_EQ(h.screen().functions.comport.caption, "com3") << "design caption kept";
    EXPECT_EQ(h.engine->link().portName(), "COM1");
    h.engine->ports().OpenDialog();
    h.engine->ports().Save();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text,
              "Please click on the auto search button\r\nor select manually the COM port !!!");
    EXPECT_TRUE(h.screen().portDialog.visible);
    EXPECT_FALSE(std::filesystem::exists(h.appFolder / "com.ini"));
    h.engine->ports().TakeManualChoice("COM7");
    h.engine->ports().Cancel();
    EXPECT_EQ(h.screen().portDialog.editCommport, "com3");
    EXPECT_FALSE(std::filesystem::exists(h.appFolder / "com.ini"));
}

TEST(PortSetting, SwitchesOnlyWithoutComIni) {
    struct Case {
        bool comIni;
        std::vector<std::string> args;
        std::string port;
    } cases[] = {
        {false, {"-3", "-5"}, "COM5"},
        {false, {"-9", "-2"}, "COM9"},
        {false, {"x", "y", "-4"}, "COM1"},
        {true, {"-5"}, "COM3"},
    };
    for (const auto& c : cases) {
        HarnessOptions o;
        o.withComIni = c.comIni;
        o.autoConnect = false;
        o.arguments = c.args;
        EngineHarness h(o);
        h.start();
        EXPECT_EQ(h.engine->link().portName(), c.port);
    }
}

// With the cable out, the first link step at 80 ms fails silently and arms ConnectRetry. Plugging
// the cable in before the retry fires 500 ms later lets the next link step, 80 ms after that,
// connect and start polling live data ('D' frames).
TEST(FirstConnect, FirstFailureIsSilentAndRetriedOnceAfter500ms) {
    EngineHarness h;
    h.port.detach("COM3");
    h.start(80);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_TRUE(h.online());
    EXPECT_TRUE(h.timers.isEnabled(TimerId::ConnectRetry));
    h.port.attach("COM3", &h.device);  // the cable is plugged in meanwhile
    h.run(500 + 80 + kConnectUploadMs);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_TRUE(h.online());
    EXPECT_GT(h.countFrames('D'), 0u);
}

// 80 ms for the first attempt, 500 ms to the retry and 80 ms for its link step. The second failure
// shows the box and stops retrying, and a later failure, such as this Upload's, shows its box
// after a single link step.
TEST(FirstConnect, SecondFailureShowsItsBoxAndLaterOnesAtOnce) {
    EngineHarness h;
    h.port.detach("COM3");
    h.start(80 + 500 + 80);
    ASSERT_EQ(h.boxTexts(),
              std::vector<std::string>{"COM port not available or USB cable not connected"});
    EXPECT_FALSE(h.online());
    EXPECT_FALSE(h.timers.isEnabled(TimerId::ConnectRetry));
    h.engine->transfers().Upload();
    h.run(80);
    EXPECT_EQ(h.dialogs.shown.size(), 2u);
}

// A Download whose first attempt fails is retried under the "Up_loading" caption, yet the device's
// single restart shows that the rerun handshake was the download's.
TEST(FirstConnect, TheRetryRerunsADownloadHandshakeUnderUpLoadingCaption) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.port.detach("COM3");
    h.start();
    h.engine->transfers().Download();
    h.run(80);
    EXPECT_TRUE(h.dialogs.shown.empty());
    h.port.attach("COM3", &h.device);
    h.run(500);
    EXPECT_EQ(h.screen().progress.caption, "Up_loading");
    h.run(3000);
    EXPECT_EQ(h.device.restartCount(), 1) << "still a download";
}

// A failing write during live polling shows the error box, takes the link offline and disables all
// four link timers.
TEST(LostPort, WriteErrorTakesTheLinkOffline) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.port.failWrites = true;
    h.run(200);
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"USB communication error"});
    EXPECT_FALSE(h.online());
    for (TimerId t :
         {TimerId::LivePoll, TimerId::ReplyTimeout, TimerId::WritePacing, TimerId::LinkStep})
        EXPECT_FALSE(h.timers.isEnabled(t));
}

// The second PortVanished finds the link already down and adds no second box; the port is closed
// too.
TEST(LostPort, VanishedPortIsReportedOnce) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.engine->portAndTimers().PortVanished();
    h.engine->portAndTimers().PortVanished();
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"USB communication error"});
    EXPECT_FALSE(h.online());
    EXPECT_FALSE(h.port.isOpen());
}

// A line break and a line error only report themselves: the link stays online and live polling
// goes on.
TEST(LostPort, LineEventsOnlyShowTheirBoxes) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.engine->portAndTimers().OnLineBreak();
    h.engine->portAndTimers().OnLineError();
    EXPECT_EQ(h.boxTexts(), (std::vector<std::string>{"Comm error break 0", "Comm error break 1"}));
    EXPECT_TRUE(h.online());
    EXPECT_TRUE(h.timers.isEnabled(TimerId::LivePoll));
}

struct StatusCase {
    int word;
    bool notice;
    LampLook enable, pump, diagnostic;
};

// Each word is set on the simulated device, then 110 ms of virtual time are run before the
// dashboard is read. The rows check the power notice and the three lamps for that word.
TEST(StatusWord, LampsAndPowerNotice) {
    const StatusCase cases[] = {
        {0x0007, false, LampLook::Green, LampLook::Green, LampLook::Red},
        {0x0008, true, LampLook::Off, LampLook::Off, LampLook::Off},
        {0x3000, false, LampLook::Off, LampLook::Off, LampLook::Off},
        {0x300F, true, LampLook::Green, LampLook::Green, LampLook::Red},
        {0x0000, false, LampLook::Off, LampLook::Off, LampLook::Off},
    };
    EngineHarness h;
    h.start(kConnectUploadMs);
    for (const auto& c : cases) {
        h.device.setStatusBits(static_cast<std::uint16_t>(c.word));
        h.run(110);
        const auto& d = h.screen().dashboard;
        EXPECT_EQ(h.screen().powerNotice.visible, c.notice) << c.word;
        EXPECT_EQ(d.lamps[0], c.enable) << c.word;
        EXPECT_EQ(d.lamps[1], c.pump) << c.word;
        EXPECT_EQ(d.lamps[2], c.diagnostic) << c.word;
    }
}

// 'D' requests go unanswered, so the injected reply is the one shown. The raw values appear as
// volts with one decimal (1234 gives "12.3"), as a signed 16-bit temperature (0xFFF6 gives -10)
// and as milliseconds with three decimals (1234 gives "1.234").
TEST(LiveValues, TemperatureVoltageAndInjectionTexts) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.device.faults().noReply = sim::FaultRule::For('D');
    h.run(100);
    LiveData d;
    d.input_voltage = 1234;
    d.driver_temp = 0xFFF6;
    d.can_inj_time = 1234;
    h.port.inject(sim::LiveDataReply(d), 1);
    h.run(2);
    const auto& v = h.screen().dashboard.values;
    EXPECT_EQ(v[0], "12.3");
    EXPECT_EQ(v[2], "-10");
    EXPECT_EQ(v[6], "1.234");
}

// The notice for interrupted power is hidden by Upload at once, before any reply, and stays hidden
// through the connect that follows.
TEST(PowerNotice, UploadFromTheNoticeHidesIt) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    h.device.setPowerInterrupted(true);
    h.run(200);
    ASSERT_TRUE(h.screen().powerNotice.visible);
    h.device.setPowerInterrupted(false);
    h.engine->transfers().Upload();
    EXPECT_FALSE(h.screen().powerNotice.visible);
    h.run(kConnectUploadMs);
    EXPECT_FALSE(h.screen().powerNotice.visible);
}

}  // namespace
}  // namespace rkx::test
