// A normal start: connect, identify, read all settings, then poll live data.
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// The first twelve frames are checked in order, byte for byte and with their parity. The first
// four go at Space parity and the rest at Mark. Later polling frames are not checked.
TEST(ConnectUpload, ExactFramesAtTheRightParities) {
    HarnessOptions options;
    // Per the comment, the high byte 0xC8 is 200 and the low byte 0x05 is 5, matching the two
    // settings asserted below. 0x07FF in word 17 comes out as RpmCan.Id 2047.
    options.device.settings[1] = 0xC805;  // max current at load 200, decrease 5
    options.device.settings[17] = 0x07FF;
    EngineHarness h(options);
    h.start(kConnectUploadMs);

    struct Expected {
        Parity parity;
        const char* hex;
    } expected[] = {
        {Parity::Space, "56"},
        {Parity::Space, "82 10 08 1F FF FF FF 1F FF F9 F1 00 00 00 00 BE"},
        {Parity::Space, "83 18 08 1F FF FF FF 1F FF F9 F0 00 00 00 00 C6"},
        {Parity::Space, "84 08 8C"},
        {Parity::Mark, "56"},
        {Parity::Mark, "53"},
        {Parity::Mark, "61 52 4B 58 3F 95"},
        {Parity::Mark, "5A 00 00 00 10 6A"},
        {Parity::Mark, "5A 00 10 00 06 70"},
        {Parity::Mark, "5A 00 16 00 05 75"},
        {Parity::Mark, "5A 00 1B 00 05 7A"},
        {Parity::Mark, "44"},
    };
    // ASSERT first, so indexing the twelve expected frames never reads past what was written.
    ASSERT_GE(h.port.written.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ToHex(h.port.written[i].bytes), expected[i].hex) << "frame " << i;
        EXPECT_EQ(h.port.written[i].parity, expected[i].parity) << "frame " << i;
    }
    // The connection starts 80 ms after the window is shown.
    EXPECT_EQ(h.port.written[0].timeMs, 80);

    EXPECT_EQ(h.engine->settings().max_pump_current_at_loadinput, 200);
    EXPECT_EQ(h.engine->settings().pump_current_decrease, 5);
    EXPECT_EQ(h.engine->settings().RpmCan.Id, 2047);
    EXPECT_EQ(h.screen().versionInfo, "RKXAAC001");
    EXPECT_EQ(h.screen().serialNumber, "123456");
    EXPECT_TRUE(h.online());
    EXPECT_FALSE(h.screen().progress.visible);
    EXPECT_TRUE(h.screen().functions.f5.enabled);
    EXPECT_TRUE(h.dialogs.shown.empty()) << h.boxTexts().front();
    EXPECT_EQ(h.screen().dashboard.valueLook, ValueLook::Live);
}

// Every frame after the first 'D' must be another 'D'. Each gap is 101 ms: the device's 1 ms reply
// plus the 100 ms wait.
TEST(ConnectUpload, PollsEvery100msAfterEachReply) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    const std::size_t first = h.findFrame('D');
    ASSERT_NE(first, std::string::npos);
    h.run(1000);
    std::vector<std::int64_t> gaps;
    for (std::size_t i = first + 1; i < h.port.written.size(); ++i) {
        ASSERT_EQ(h.port.written[i].bytes, Bytes{'D'});
        gaps.push_back(h.port.written[i].timeMs - h.port.written[i - 1].timeMs);
    }
    // In 1000 ms at 101 ms per poll there is room for about nine gaps, so at least eight are
    // required.
    ASSERT_GE(gaps.size(), 8u);
    // The next request follows 100 ms after the reply, which takes the device 1 ms.
    for (auto gap : gaps) EXPECT_EQ(gap, 101);
    EXPECT_EQ(h.screen().functions.commErrors, "Comm errors: 0");
}

// Without auto connect nothing is written and the port stays closed, yet online() reports true
// because the dashboard starts with its online look.
TEST(ConnectUpload, NoAutoConnectSendsNothing) {
    HarnessOptions options;
    options.autoConnect = false;
    EngineHarness h(options);
    h.start(5000);
    EXPECT_TRUE(h.port.written.empty());
    EXPECT_TRUE(h.online()) << "the dashboard starts with its online look";
    EXPECT_FALSE(h.port.isOpen());
}

}  // namespace
}  // namespace rkx::test
