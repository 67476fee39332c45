// Down-load, settings write from the options panel, and the lock command.
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Each test starts after a connect and upload, with live polling running.
class TransferTest : public ::testing::Test {
  protected:
    void SetUp() override { h.start(kConnectUploadMs); }

    // Word writes ("C" frames) from `from` on, as (address, value) pairs.
    std::vector<std::pair<int, int>> wordWrites(std::size_t from) const {
        // Collects the "C" frames as pairs, reading the address from byte 1 and the value from
        // byte 3.
        std::vector<std::pair<int, int>> out;
        // Starts at `from`, so frames written before the step under test are ignored.
        for (std::size_t i = from; i < h.port.written.size(); ++i) {
            const Bytes& b = h.port.written[i].bytes;
            if (b.front() == 'C') out.emplace_back(ReadWord(b, 1), ReadWord(b, 3));
        }
        return out;
    }

    EngineHarness h;
};

TEST_F(TransferTest, DownloadHandshakeWritesTwentyTwoWordsThenRestarts) {
    EditSettings(*h.engine, [](ControllerSettings& s) { s.Pump_max = 77; });
    EditSettings(*h.engine, [](ControllerSettings& s) { s.InjCan.Id = 0x123; });
    const std::size_t from = h.port.written.size();
    // The P key starts a download. Its handshake frames are checked by position as hex text, and
    // no "S" frame goes out during it.
    h.engine->HandleKey(Key::P, true);
    h.run(3000);

    const auto frames = h.framesSince(from);
    // Handshake: interface at SPACE, controller under tag "v" without the serial number.
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames[0], "56");
    EXPECT_EQ(frames[3], "84 08 8C");
    EXPECT_EQ(frames[4], "56");
    EXPECT_EQ(frames[5], "61 52 4B 58 3F 95");
    EXPECT_EQ(h.countFrames('S', from), 0u);

    // Expects addresses 0 to 5 and then 16 to 31, which makes 22 words.
    std::vector<int> addresses;
    for (auto [address, value] : wordWrites(from)) addresses.push_back(address);
    std::vector<int> expected;
    for (int a = 0; a <= 5; ++a) expected.push_back(a);
    for (int a = 16; a <= 31; ++a) expected.push_back(a);
    EXPECT_EQ(addresses, expected);

    const auto words = RegionWords(h.engine->settings(), Region::PumpRegion);
    EXPECT_EQ(h.device.settings()[2], words[2]);
    // The low byte of word 2 holds Pump_max, and word 22 holds the injection CAN id.
    EXPECT_EQ(h.device.settings()[2] & 0xFF, 77);
    EXPECT_EQ(h.device.settings()[22], 0x123);
    EXPECT_EQ(h.device.restartCount(), 1);

    // "R" comes after the last write, then live polling resumes.
    const std::size_t r = h.findFrame('R', from);
    ASSERT_NE(r, std::string::npos);
    EXPECT_GT(r, h.findFrame('C', from));
    EXPECT_NE(h.findFrame('D', r), std::string::npos);
    EXPECT_TRUE(h.screen().functions.f2.enabled);
    EXPECT_FALSE(h.screen().progress.visible);
    // The bar ends at 44 because each of the 22 words counts two steps.
    EXPECT_EQ(h.screen().progress.progress, 44) << "22 words, two steps each";
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// Runs in 10 ms steps until the first word is out, then edits a field of the last group. The word
// at address 29 must carry the new value in its low byte.
TEST_F(TransferTest, EditDuringDownloadReachesWordsStillToCome) {
    const std::size_t from = h.port.written.size();
    h.engine->transfers().Download();
    // Run until the first word went out, then edit a word of a later group.
    while (h.findFrame('C', from) == std::string::npos) h.run(10);
    EditSettings(*h.engine, [](ControllerSettings& s) { s.PumpCan.Factor = 99; });
    h.run(3000);
    const auto writes = wordWrites(from);
    const auto it =
        std::find_if(writes.begin(), writes.end(), [](auto w) { return w.first == 29; });
    ASSERT_NE(it, writes.end());
    EXPECT_EQ(it->second & 0xFF, 99);
}

// Going offline mid-download writes nothing more. Exactly one error box appears, the step ends at
// EndSent, and both timers are off.
TEST_F(TransferTest, DownloadGoingOfflineRunsThroughAndReportsTheClosedPortAtRestart) {
    const std::size_t from = h.port.written.size();
    h.engine->transfers().Download();
    while (h.findFrame('C', from) == std::string::npos) h.run(10);
    h.engine->ToggleOnlineFromDashboard();  // the operator takes the link offline mid-download
    ASSERT_FALSE(h.online());
    const std::size_t afterOffline = h.port.written.size();
    h.run(3000);
    EXPECT_EQ(h.port.written.size(), afterOffline) << "nothing more reaches the line";
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"USB rrrrr communicatie error"});
    EXPECT_EQ(h.engine->transfer().step(), TransferStep::EndSent);
    EXPECT_FALSE(h.timers.isEnabled(TimerId::WritePacing));
    EXPECT_FALSE(h.timers.isEnabled(TimerId::ReplyTimeout));
}

// Confirming the options panel online skips the handshake, so the first frame written is "C". Word
// 4's high byte then holds Prime_puls_length.
TEST_F(TransferTest, SettingsWriteFromOptionsOnline) {
    h.engine->options().Open();
    EXPECT_EQ(h.screen().options.ok.caption, "&Send to ECU");
    EditSettings(*h.engine, [](ControllerSettings& s) { s.Prime_puls_length = 12; });
    const std::size_t from = h.port.written.size();
    h.engine->options().Confirm();
    EXPECT_TRUE(h.screen().progress.visible);
    EXPECT_EQ(h.screen().progress.caption, "Down_loading");
    EXPECT_EQ(h.screen().progress.maximum, 66);
    h.run(3000);
    // No handshake, no access query: straight to the 22 words, then "R".
    ASSERT_FALSE(h.framesSince(from).empty());
    EXPECT_EQ(h.port.written[from].bytes.front(), 'C');
    EXPECT_EQ(wordWrites(from).size(), 22u);
    EXPECT_EQ(h.device.settings()[4] >> 8, 12);
    EXPECT_NE(h.findFrame('R', from), std::string::npos);
}

// Offline, the OK button only closes the panel: nothing is written and F2 stays enabled.
TEST_F(TransferTest, OptionsOkOfflineSendsNothing) {
    h.engine->ToggleOnlineFromDashboard();
    h.engine->transfers().StayOffline();
    h.engine->options().Open();
    EXPECT_EQ(h.screen().options.ok.caption, "&Ok");
    const std::size_t from = h.port.written.size();
    h.engine->options().Confirm();
    h.run(2000);
    EXPECT_EQ(h.port.written.size(), from);
    EXPECT_TRUE(h.screen().functions.f2.enabled);
}

// In the up/down menu, Alt+L sends "L" exactly 80 ms after the key on the virtual clock. The menu
// then closes, F7 is enabled and a "D" frame follows.
TEST_F(TransferTest, LockSentEightyMsAfterAltLAndPollingResumes) {
    h.engine->transfers().OpenUpDownMenu();
    ASSERT_TRUE(h.screen().upDownMenu.visible);
    const std::size_t from = h.port.written.size();
    const auto t0 = h.clock.now();
    h.engine->HandleKey(Key::L, true);
    h.run(1000);
    const std::size_t l = h.findFrame('L', from);
    ASSERT_NE(l, std::string::npos);
    EXPECT_EQ(h.port.written[l].timeMs, t0 + 80);
    EXPECT_TRUE(h.device.locked());
    EXPECT_FALSE(h.screen().upDownMenu.visible);
    EXPECT_TRUE(h.screen().functions.f7.enabled);
    EXPECT_NE(h.findFrame('D', l), std::string::npos);
}

// The S key uploads again. The stale look shows while it runs, and the local edit is replaced by
// the device's 100.
TEST_F(TransferTest, UploadAgainFromTheMenuReadsFreshSettings) {
    EditSettings(*h.engine, [](ControllerSettings& s) { s.Pump_max = 5; });
    h.engine->HandleKey(Key::S, true);
    EXPECT_EQ(h.screen().progress.caption, "Up_loading");
    EXPECT_EQ(h.screen().dashboard.valueLook, ValueLook::Stale);
    h.run(kConnectUploadMs);
    EXPECT_EQ(h.engine->settings().Pump_max, 100);
}

}  // namespace
}  // namespace rkx::test
