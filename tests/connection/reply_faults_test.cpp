// Replies that arrive in pieces, late, damaged or not at all.
#include <gtest/gtest.h>

#include "live_signals.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// A simulated live-data reply with the given voltage and status and every other field left at its
// default.
Bytes LiveReply(int voltage, int status = 0) {
    LiveData d;
    d.input_voltage = voltage;
    d.status_word = status;
    return sim::LiveDataReply(d);
}

// Copies the half-open range [from, to) of b.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(to));
}

// Each test starts after connect and upload have had their full time, with the link online.
class ReplyFaults : public ::testing::Test {
  protected:
    void SetUp() override { h.start(kConnectUploadMs); }

    // Runs until the next frame starting with `command` is written; returns its index.
    std::size_t runUntilFrame(Byte command, std::int64_t limitMs = 10000) {
        // Only frames written after this call count, so an earlier frame with the same command is
        // not found.
        const std::size_t from = h.port.written.size();
        // Steps 1 ms at a time, checking before each step, for at most limitMs steps.
        for (std::int64_t t = 0; t < limitMs; ++t) {
            const auto i = h.findFrame(command, from);
            if (i != std::string::npos) return i;
            h.run(1);
        }
        ADD_FAILURE() << "no frame " << command;
        return std::string::npos;
    }

    EngineHarness h;
};

// The device stays silent on 'D', so the reply is injected in two pieces. After the first 12 bytes
// it is only buffered and the time-out stays armed. Once bytes 12 to 30 arrive, 1234 shows as
// "12.3", the buffer empties and polling resumes.
TEST_F(ReplyFaults, LiveDataInTwoPiecesIsJudgedWhenComplete) {
    h.device.faults().noReply = sim::FaultRule::For('D');
    runUntilFrame('D');
    const Bytes reply = LiveReply(1234);
    h.port.inject(Slice(reply, 0, 12), 5);
    h.run(6);
    EXPECT_EQ(h.engine->link().replyCount(), 12) << "first piece waits";
    EXPECT_TRUE(h.timers.isEnabled(TimerId::ReplyTimeout));
    h.port.inject(Slice(reply, 12, 30), 5);
    h.run(6);
    EXPECT_EQ(h.screen().dashboard.values[0], "12.3");
    EXPECT_EQ(h.engine->link().replyCount(), 0);
    EXPECT_FALSE(h.timers.isEnabled(TimerId::ReplyTimeout));
    EXPECT_TRUE(h.timers.isEnabled(TimerId::LivePoll));
}

TEST_F(ReplyFaults, BlockReadInTwoPiecesAdvancesTheGaugeByEachPiece) {
    // Only the first block request goes unanswered. The reply is built by hand: 'Z', 16 two-byte
    // words and a checksum, 1 + 32 + 1 = 34 bytes.
    h.device.faults().noReply = sim::FaultRule::For('Z', 1);
    h.engine->transfers().Upload();
    const std::size_t z = runUntilFrame('Z');
    Bytes reply{'Z'};
    for (int i = 0; i < 16; ++i) {
        reply.push_back(0);
        reply.push_back(static_cast<Byte>(i == 2 ? 42 : 0));  // word 2 low byte: Pump_max
    }
    reply.push_back(FrameChecksum(reply));
    ASSERT_EQ(reply.size(), 34u);
    h.port.inject(Slice(reply, 0, 20), 5);
    h.run(6);
    // The gauge follows bytes received, so 20 bytes show 20.
    EXPECT_EQ(h.screen().progress.progress, 20);
    EXPECT_EQ(h.findFrame('Z', z + 1), std::string::npos) << "incomplete block waits";
    h.port.inject(Slice(reply, 20, 34), 400);  // the first piece restarted the time-out
    h.run(401);
    EXPECT_EQ(h.engine->link().errorCount(), 0);
    EXPECT_GE(h.screen().progress.progress, 34);
    EXPECT_EQ(h.engine->settings().Pump_max, 42);
    EXPECT_NE(h.findFrame('Z', z + 1), std::string::npos) << "the next block is requested";
}

// Thirty-five bytes, one more than a block reply. No next block is requested before the time-out.
// With the bytes at 100 ms, nothing appears at 599 ms, the next request appears at 600 ms, and one
// error is counted.
TEST_F(ReplyFaults, BlockReplyWithOneByteTooManyTimesOut) {
    h.device.faults().noReply = sim::FaultRule::For('Z', 1);
    h.engine->transfers().Upload();
    const std::size_t z = runUntilFrame('Z');
    Bytes reply(34, 0);
    reply[0] = 'Z';
    reply[33] = 'Z';
    reply.push_back(0);
    h.port.inject(reply, 100);
    h.run(100 + 499);
    EXPECT_EQ(h.findFrame('Z', z + 1), std::string::npos);
    h.run(1);  // 500 ms after the last byte
    EXPECT_NE(h.findFrame('Z', z + 1), std::string::npos);
    EXPECT_EQ(h.engine->link().errorCount(), 1);
}

// Which fault rule to arm, as a member pointer into sim::Faults, and the command it damages.
struct DamagedReplyCase {
    const char* name;
    sim::FaultRule sim::Faults::*fault;
    Byte command;
};

class DamagedReply : public ReplyFaults, public ::testing::WithParamInterface<DamagedReplyCase> {};

TEST_P(DamagedReply, IsResentEightyMsLaterWithTheSameFrame) {
    const auto& c = GetParam();
    h.engine->transfers().Upload();
    if (c.command == 'Z') runUntilFrame('Z');  // arm the fault for the second block only
    (h.device.faults().*c.fault) = sim::FaultRule::For(c.command, 1);
    const std::size_t first = runUntilFrame(c.command);
    // 90 ms covers the 81 ms expected between the first request and the resend.
    h.run(80 + 10);
    const std::size_t again = h.findFrame(c.command, first + 1);
    ASSERT_NE(again, std::string::npos);
    EXPECT_EQ(h.port.written[again].bytes, h.port.written[first].bytes);
    // Reply 1 ms after the request, then the 80 ms deferred retry.
    EXPECT_EQ(h.port.written[again].timeMs - h.port.written[first].timeMs, 81);
    EXPECT_EQ(h.screen().functions.commErrors.substr(0, 13), "Comm errors: ");
    // After the retry, the transfer must finish online with no dialog.
    h.run(kConnectUploadMs);
    EXPECT_TRUE(h.online());
    EXPECT_TRUE(h.dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedReply,
    ::testing::Values(DamagedReplyCase{"StrayByteAfterLiveData", &sim::Faults::strayByte, 'D'},
                      DamagedReplyCase{"WrongFirstByteLiveData", &sim::Faults::wrongFirstByte, 'D'},
                      DamagedReplyCase{"BadChecksumLiveData", &sim::Faults::badChecksum, 'D'},
                      DamagedReplyCase{"BadChecksumBlockRead", &sim::Faults::badChecksum, 'Z'},
                      DamagedReplyCase{"BadChecksumSerial", &sim::Faults::badChecksum, 'S'}),
    [](const auto& info) { return std::string(info.param.name); });

// With 'D' unanswered, each 500 ms time-out adds one to the label. The sixth takes the link
// offline, clears the count to 0 and shows no dialog. After that, 10 s pass with nothing written.
TEST_F(ReplyFaults, SilenceCountsAnErrorEvery500msThenDropsTheLinkAtSix) {
    h.device.faults().noReply = sim::FaultRule::For('D');
    runUntilFrame('D');
    std::vector<std::string> labels;
    for (int i = 0; i < 6; ++i) {
        h.run(500);
        labels.push_back(h.screen().functions.commErrors);
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Comm errors: 1", "Comm errors: 2", "Comm errors: 3",
                                        "Comm errors: 4", "Comm errors: 5", "Comm errors: 6"}));
    EXPECT_FALSE(h.online());
    EXPECT_EQ(h.screen().dashboard.caption, "Communication is offline");
    EXPECT_FALSE(h.port.isOpen());
    EXPECT_FALSE(h.timers.isEnabled(TimerId::LivePoll));
    EXPECT_FALSE(h.timers.isEnabled(TimerId::ReplyTimeout));
    EXPECT_EQ(h.engine->link().errorCount(), 0);
    EXPECT_TRUE(h.dialogs.shown.empty());
    const std::size_t quiet = h.port.written.size();
    h.run(10000);
    EXPECT_EQ(h.port.written.size(), quiet) << "stays quiet offline";
}

// Three missed identifications are counted, and the good fourth reply keeps the count at 3. Three
// missed serial requests then bring it to 3 + 3 = 6 and drop the link before any 'a' frame is
// sent.
TEST_F(ReplyFaults, ErrorsAddUpAcrossIdentificationAndSerialRequest) {
    h.engine->transfers().Upload();
    runUntilFrame(0x84);
    const std::size_t handshake = h.port.written.size();
    h.device.faults().noReply = sim::FaultRule::For('V', 3);
    while (h.countFrames('V', handshake) < 4) h.run(1);
    EXPECT_EQ(h.engine->link().errorCount(), 3) << "a good identification keeps the count";
    h.device.faults().noReply = sim::FaultRule::For('S', 3);
    h.run(3000);
    EXPECT_EQ(h.countFrames('S', handshake), 3u);
    EXPECT_FALSE(h.online());
    EXPECT_EQ(h.countFrames('a', handshake), 0u);
}

// The download must still finish (one device restart), and a second 0x84 frame must go out with
// SPACE parity.
TEST_F(ReplyFaults, StrayByteAfterTheLastSetUpReplyDoesNotLoseTheInterface) {
    h.engine->transfers().Download();
    runUntilFrame(0x84);
    h.port.inject({0x6D, 0x00}, 20);  // after the acknowledgement, before the next step
    h.run(4000);
    EXPECT_TRUE(h.online());
    EXPECT_EQ(h.device.restartCount(), 1);
    // The set-up command went out again at SPACE, where the interface answers.
    const std::size_t again = h.findFrame(0x84, h.findFrame(0x84) + 1);
    ASSERT_NE(again, std::string::npos);
    EXPECT_EQ(h.port.written[again].parity, Parity::Space);
}

// Two silent access queries and a third that is answered make three 'a' frames, with no dialog and
// a completed download.
TEST_F(ReplyFaults, DownloadAccessQueryTimeOutIsResent) {
    h.engine->transfers().Download();
    runUntilFrame(0x84);
    h.device.faults().noReply = sim::FaultRule::For('a', 2);
    const std::size_t from = h.port.written.size();
    h.run(3000);
    EXPECT_EQ(h.countFrames('a', from), 3u);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(h.device.restartCount(), 1) << "the download still completes";
}

// More than three 'D' frames in 500 ms show polling carried on past the garbage.
TEST_F(ReplyFaults, UnsolicitedGarbageIsDroppedAndRetried) {
    const std::size_t from = h.port.written.size();
    h.port.inject({0x00, 0xFF, 0x13}, 30);
    h.run(500);
    EXPECT_TRUE(h.online());
    EXPECT_GT(h.countFrames('D', from), 3u);
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// An acknowledgement followed by a stray byte still lets the download reach the device restart.
TEST_F(ReplyFaults, AckToWriteWithExtraBytesStillAcknowledges) {
    h.device.faults().strayByte = sim::FaultRule::For('C');
    h.engine->transfers().Download();
    h.run(4000);
    EXPECT_EQ(h.device.restartCount(), 1);
}

}  // namespace
}  // namespace rkx::test
