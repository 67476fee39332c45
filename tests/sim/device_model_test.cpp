/*
 * Drives the simulated device through onBytesFromTool, the way the tool would send it bytes.
 * Parity selects the listener: set-up commands (0x82 to 0x84) and the interface's "V" go to SPACE,
 * and controller commands go to MARK. Each reply comes back as chunks with delays. Every request
 * is logged with its parity, whether it was answered or not. Each test builds a fresh model from
 * TestConfig, so counters, settings, password and access word start from their defaults.
 */
#include "device_model.h"

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace rkx::sim {
namespace {

using test::ReplyHex;
using test::TestConfig;
constexpr Parity kSpace = Parity::Space;
constexpr Parity kMark = Parity::Mark;

// In every answered frame with a checksum, the last byte is the low byte of the sum of the bytes
// before it. For example, 84 08 8C: 0x84 + 0x08 = 0x8C. The bad-checksum rows are one off that
// sum, and the model drops them silently. A block read of no words returns just the first byte
// twice, since the sum of a single byte is itself.
TEST(DeviceModel, AnswersEveryRequestAtItsParty) {
    struct Case {
        const char* what;
        Parity parity;
        const char* request;
        const char* reply;
    } cases[] = {
        {"interface identification", kSpace, "56", "56 43 30 31 41 41 41 30 30 31 4E"},
        {"set-up 1", kSpace, "82 10 08 1F FF FF FF 1F FF F9 F1 00 00 00 00 BE", "82"},
        {"set-up 2", kSpace, "83 18 08 1F FF FF FF 1F FF F9 F0 00 00 00 00 C6", "83"},
        {"set-up 3", kSpace, "84 08 8C", "84"},
        {"controller identification", kMark, "56", "56 52 4B 58 41 41 43 30 30 31 A1"},
        {"serial number", kMark, "53", "53 31 32 33 34 35 36 88"},
        {"access query", kMark, "61 52 4B 58 3F 95", "61 00 01 62"},
        {"access write", kMark, "41 00 05 46", "41 4F 4B DB"},
        {"pump region", kMark, "5A 00 00 00 10 6A",
         "5A 00 00 64 00 00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 22"},
        {"engine-speed region", kMark, "5A 00 10 00 06 70",
         "5A 00 00 00 01 00 00 01 01 00 01 00 00 5E"},
        {"injection-time region", kMark, "5A 00 16 00 05 75",
         "5A 00 01 00 00 01 01 00 01 00 00 5E"},
        {"pump-relay region", kMark, "5A 00 1B 00 05 7A", "5A 00 01 00 00 01 01 00 01 00 00 5E"},
        {"block past the memory reads zero", kMark, "5A 00 1E 00 04 7C",
         "5A 00 01 00 00 00 00 00 00 5B"},
        {"block of no words", kMark, "5A 00 05 00 00 5F", "5A 5A"},
        {"word write", kMark, "43 00 FE 00 25 66", "59"},
        {"lock", kMark, "4C", "4C"},
        {"download end", kMark, "52", "52"},
        {"right password", kMark, "70 31 32 33 34 30 30 30 30 30 30 5A", "70 4F 4B 0A"},
        {"wrong password", kMark, "70 31 32 33 34 30 30 30 30 30 31 5B", "70 4E 4F 0D"},
        {"new password", kMark, "50 41 42 43 44 45 46 47 48 49 4A 07", "50 4F 4B EA"},
        // Nobody answers:
        {"controller command at SPACE", kSpace, "53", ""},
        {"live data at SPACE", kSpace, "44", ""},
        {"set-up at MARK", kMark, "84 08 8C", ""},
        {"bad request checksum", kMark, "5A 00 00 00 10 6B", ""},
        {"bad set-up checksum", kSpace, "84 08 8D", ""},
        {"wrong guard", kMark, "61 52 4B 58 21 77", ""},
    };
    // A new model for each row, so a write in one row, such as the new password, cannot change
    // what a later row sees.
    for (const auto& c : cases) {
        DeviceModel model(TestConfig());
        EXPECT_EQ(ReplyHex(model, c.parity, c.request), c.reply) << c.what;
    }
}

TEST(DeviceModel, ReplyCountsFromTheRequestWithTheConfiguredDelay) {
    DeviceModel model(TestConfig());
    // The expected delay of 3 ms comes from TestConfig and is measured from the request.
    const auto chunks = model.onBytesFromTool(kMark, FromHex("4C"));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].delayMs, 3);
}

TEST(DeviceModel, RequestSplitAcrossCallsIsAnsweredOnceComplete) {
    DeviceModel model(TestConfig());
    // Partial bytes are buffered across calls, and nothing is answered until the whole frame and
    // its checksum have arrived. The log then holds the request once, reassembled.
    EXPECT_EQ(ReplyHex(model, kMark, "5A 00"), "");
    EXPECT_EQ(ReplyHex(model, kMark, "1E 00"), "");
    EXPECT_EQ(ReplyHex(model, kMark, "04 7C"), "5A 00 01 00 00 00 00 00 00 5B");
    ASSERT_EQ(model.requests().size(), 1u);
    EXPECT_EQ(ToHex(model.requests()[0].bytes), "5A 00 1E 00 04 7C");
}

TEST(DeviceModel, SeveralRequestsInOneWriteAreAnsweredInOrder) {
    DeviceModel model(TestConfig());
    // Bytes that start no request are skipped until the next command byte.
    EXPECT_EQ(ReplyHex(model, kMark, "00 FF 4C 52 43 00 FE 00 25 66"), "4C 52 59");
    EXPECT_EQ(model.requests().size(), 3u);
}

TEST(DeviceModel, LogsEveryRequestWithItsParityAnsweredOrNot) {
    DeviceModel model(TestConfig());
    model.onBytesFromTool(kSpace, FromHex("56"));
    model.onBytesFromTool(kSpace, FromHex("53"));
    model.onBytesFromTool(kMark, FromHex("5A 00 00 00 10 6B"));
    // Even unanswered requests are logged: 53 at SPACE, and a frame with a bad checksum.
    const std::vector<LoggedRequest> expected = {
        {kSpace, FromHex("56")}, {kSpace, FromHex("53")}, {kMark, FromHex("5A 00 00 00 10 6B")}};
    EXPECT_EQ(model.requests(), expected);
}

// "V", "S" and "a" replies: first byte, the configured text or word, then a good checksum.
void ExpectFramed(const std::string& replyHex, char first, const Bytes& payload) {
    // The total size is payload + 2: one byte for the command and one for the checksum.
    const Bytes reply = FromHex(replyHex);
    ASSERT_EQ(reply.size(), payload.size() + 2) << replyHex;
    EXPECT_EQ(reply.front(), first);
    EXPECT_EQ(Bytes(reply.begin() + 1, reply.end() - 1), payload) << replyHex;
    EXPECT_TRUE(ChecksumMatches(reply)) << replyHex;
}

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(DeviceModel, ReportsTheConfiguredIdentity) {
    DeviceConfig config = TestConfig();
    config.interfaceVersion = "C02XYZ123";
    config.controllerVersion = "RKXBAC002";
    config.serialNumber = "654321";
    config.accessWord = 0x0118;
    config.settings[0] = 0x0214;
    DeviceModel model(config);
    ExpectFramed(ReplyHex(model, kSpace, "56"), 'V', Text("C02XYZ123"));
    ExpectFramed(ReplyHex(model, kMark, "56"), 'V', Text("RKXBAC002"));
    ExpectFramed(ReplyHex(model, kMark, "53"), 'S', Text("654321"));
    // The access word 0x0118 is sent as two bytes, high byte first.
    ExpectFramed(ReplyHex(model, kMark, "61 52 4B 58 3F 95"), 'a', {0x01, 0x18});
    // A one-word block read of address 0 returns settings[0] high byte first.
    ExpectFramed(ReplyHex(model, kMark, "5A 00 00 00 01 5B"), 'Z', {0x02, 0x14});
}

TEST(DeviceModel, WordWritesShowInBlockReads) {
    DeviceModel model(TestConfig());
    // Word write to address 2 with value 0x1234; checksum 0x43 + 0x02 + 0x12 + 0x34 = 0x8B.
    EXPECT_EQ(ReplyHex(model, kMark, "43 00 02 12 34 8B"), "59");
    ExpectFramed(ReplyHex(model, kMark, "5A 00 00 00 03 5D"), 'Z',
                 {0x00, 0x00, 0x64, 0x00, 0x12, 0x34});
    EXPECT_EQ(model.settings()[2], 0x1234);
}

TEST(DeviceModel, WritesOutsideTheMemoryAreAcknowledgedAndKeepNothing) {
    DeviceModel model(TestConfig());
    const SettingsWords before = model.settings();
    // A write outside the memory still gets the 59 acknowledgement. Reading that address back
    // gives zero, and no setting or pump-test value changes.
    EXPECT_EQ(ReplyHex(model, kMark, "43 00 28 12 34 B1"), "59");  // address 40
    ExpectFramed(ReplyHex(model, kMark, "5A 00 28 00 01 83"), 'Z', {0x00, 0x00});
    EXPECT_EQ(model.settings(), before);
    EXPECT_FALSE(model.lastPumpTestValue());
}

TEST(DeviceModel, AccessWriteIsReadBackByTheAccessQuery) {
    DeviceModel model(TestConfig());
    EXPECT_EQ(ReplyHex(model, kMark, "41 00 05 46"), "41 4F 4B DB");
    EXPECT_EQ(model.accessWord(), 5);
    ExpectFramed(ReplyHex(model, kMark, "61 52 4B 58 3F 95"), 'a', {0x00, 0x05});
}

TEST(DeviceModel, NewPasswordReplacesTheOldOne) {
    DeviceModel model(TestConfig());
    EXPECT_EQ(ReplyHex(model, kMark, "50 41 42 43 44 45 46 47 48 49 4A 07"), "50 4F 4B EA");
    EXPECT_EQ(model.password(), "ABCDEFGHIJ");
    // The old default password is refused after the change, and the new ten characters are
    // accepted.
    EXPECT_EQ(ReplyHex(model, kMark, "70 31 32 33 34 30 30 30 30 30 30 5A"), "70 4E 4F 0D");
    EXPECT_EQ(ReplyHex(model, kMark, "70 41 42 43 44 45 46 47 48 49 4A 27"), "70 4F 4B 0A");
}

TEST(DeviceModel, PasswordIsKeptAsTenCharacters) {
    // Short input is padded with '0' to ten characters, and longer input is cut to ten.
    EXPECT_EQ(PasswordOnWire(""), "0000000000");
    EXPECT_EQ(PasswordOnWire("AB1"), "AB10000000");
    EXPECT_EQ(PasswordOnWire("ABCDEFGHIJ"), "ABCDEFGHIJ");
    EXPECT_EQ(PasswordOnWire("ABCDEFGHIJK"), "ABCDEFGHIJ");
}

TEST(DeviceModel, LockAndRestartAreCounted) {
    DeviceModel model(TestConfig());
    EXPECT_FALSE(model.locked());
    // 4C locks the controller. Each 52 adds one to the restart count, so two 52 bytes give 2.
    model.onBytesFromTool(kMark, FromHex("4C 52 52"));
    EXPECT_TRUE(model.locked());
    EXPECT_EQ(model.restartCount(), 2);
    // At SPACE the interface does not pass them on.
    DeviceModel quiet(TestConfig());
    quiet.onBytesFromTool(kSpace, FromHex("4C 52"));
    EXPECT_FALSE(quiet.locked());
    EXPECT_EQ(quiet.restartCount(), 0);
}

}  // namespace
}  // namespace rkx::sim
