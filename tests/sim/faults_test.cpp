/*
 * Checks the fault switches that change how the simulated device answers. A FaultRule can be off,
 * always on, or on for one command byte, and can stop after a number of uses. Rules sit in
 * model.faults() and are applied when a request is answered. One table shows how each fault
 * reshapes the reply chunks: their timing, their splitting and their bytes. Further tests show
 * that dropped or refused requests leave the model's state untouched, and that garbage bursts
 * follow the model's own clock from advance().
 */
#include "faults.h"

#include <gtest/gtest.h>

#include <functional>

#include "device_model.h"
#include "sim_test_support.h"

namespace rkx::sim {
namespace {

using test::ReplyHex;
using test::TestConfig;

// A default rule never fires, Always() fires for any command byte, and For(cmd) fires only for
// that byte. For(cmd, n) also stops after n matches and then clears enabled. Non-matching bytes do
// not count toward n.
TEST(FaultRule, ScopeAndCountdown) {
    FaultRule off;
    EXPECT_FALSE(off.take('D'));

    FaultRule all = FaultRule::Always();
    EXPECT_TRUE(all.take('D'));
    EXPECT_TRUE(all.take(0x82));

    FaultRule onlyD = FaultRule::For('D');
    EXPECT_FALSE(onlyD.take('S'));
    EXPECT_TRUE(onlyD.take('D'));
    EXPECT_TRUE(onlyD.take('D'));

    FaultRule twice = FaultRule::For('D', 2);
    EXPECT_FALSE(twice.take('S'));  // other commands do not use up the count
    EXPECT_TRUE(twice.take('D'));
    EXPECT_TRUE(twice.take('D'));
    EXPECT_FALSE(twice.take('D'));
    EXPECT_FALSE(twice.enabled);
}

struct Chunk {
    int delayMs;
    const char* hex;
};

// Every model here has a normal reply delay of 3 ms. The rows imply defaults where the test sets
// none: late adds 600 ms (603) unless lateMs is set (100 gives 103). split makes two pieces unless
// splitPieces is set. Each later piece, and each byte in byteByByte, carries its own delay, 20 ms
// and 2 ms, counted from the previous chunk.
TEST(Faults, ShapeTheReplies) {
    struct Case {
        const char* what;
        std::function<void(Faults&)> set;
        Parity parity;
        const char* request;
        std::vector<Chunk> expected;
    } cases[] = {
        {"none", [](Faults&) {}, Parity::Mark, "53", {{3, "53 31 32 33 34 35 36 88"}}},
        {"no reply to all",
         [](Faults& f) { f.noReply = FaultRule::Always(); },
         Parity::Mark,
         "4C",
         {}},
        {"no reply to D leaves L",
         [](Faults& f) { f.noReply = FaultRule::For('D'); },
         Parity::Mark,
         "4C",
         {{3, "4C"}}},
        {"no reply to a set-up byte",
         [](Faults& f) { f.noReply = FaultRule::For(0x84); },
         Parity::Space,
         "84 08 8C",
         {}},
        {"bad checksum",
         [](Faults& f) { f.badChecksum = FaultRule::Always(); },
         Parity::Mark,
         "53",
         {{3, "53 31 32 33 34 35 36 89"}}},
        {"bad checksum spares first-byte replies",
         [](Faults& f) { f.badChecksum = FaultRule::Always(); },
         Parity::Mark,
         "4C",
         {{3, "4C"}}},
        {"wrong first byte",
         [](Faults& f) { f.wrongFirstByte = FaultRule::For('S'); },
         Parity::Mark,
         "53",
         {{3, "42 31 32 33 34 35 36 88"}}},
        {"wrong first byte of an acknowledgement",
         [](Faults& f) { f.wrongFirstByte = FaultRule::Always(); },
         Parity::Mark,
         "43 00 FE 00 25 66",
         {{3, "42"}}},
        {"stray byte",
         [](Faults& f) { f.strayByte = FaultRule::Always(); },
         Parity::Mark,
         "53",
         {{3, "53 31 32 33 34 35 36 88 55"}}},
        {"NO to the right password",
         [](Faults& f) { f.refuse = FaultRule::For('p'); },
         Parity::Mark,
         "70 31 32 33 34 30 30 30 30 30 30 5A",
         {{3, "70 4E 4F 0D"}}},
        {"NO to an access write",
         [](Faults& f) { f.refuse = FaultRule::Always(); },
         Parity::Mark,
         "41 00 05 46",
         {{3, "41 4E 4F DE"}}},
        {"NO to a new password",
         [](Faults& f) { f.refuse = FaultRule::Always(); },
         Parity::Mark,
         "50 41 42 43 44 45 46 47 48 49 4A 07",
         {{3, "50 4E 4F ED"}}},
        {"late",
         [](Faults& f) { f.late = FaultRule::Always(); },
         Parity::Mark,
         "4C",
         {{603, "4C"}}},
        {"split in three",
         [](Faults& f) {
             f.split = FaultRule::Always();
             f.splitPieces = 3;
         },
         Parity::Mark,
         "53",
         {{3, "53 31 32"}, {20, "33 34 35"}, {20, "36 88"}}},
        {"split finer than the reply",
         [](Faults& f) {
             f.split = FaultRule::Always();
             f.splitPieces = 5;
         },
         Parity::Mark,
         "4C",
         {{3, "4C"}}},
        {"late and split",
         [](Faults& f) {
             f.late = FaultRule::Always();
             f.lateMs = 100;
             f.split = FaultRule::Always();
         },
         Parity::Mark,
         "61 52 4B 58 3F 95",
         {{103, "61 00"}, {20, "01 62"}}},
        {"byte by byte",
         [](Faults& f) { f.byteByByte = FaultRule::Always(); },
         Parity::Space,
         "56",
         {{3, "56"},
          {2, "43"},
          {2, "30"},
          {2, "31"},
          {2, "41"},
          {2, "41"},
          {2, "41"},
          {2, "30"},
          {2, "30"},
          {2, "31"},
          {2, "4E"}}},
    };
    for (const auto& c : cases) {
        DeviceModel model(TestConfig());
        c.set(model.faults());
        std::vector<std::pair<int, std::string>> got, want;
        // Each chunk is compared with its delay, so both the byte split and the timing must match.
        for (const auto& chunk : model.onBytesFromTool(c.parity, FromHex(c.request))) {
            got.emplace_back(chunk.delayMs, ToHex(chunk.bytes));
        }
        for (const auto& chunk : c.expected) want.emplace_back(chunk.delayMs, chunk.hex);
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST(Faults, NoReplyForTheNextTimesOnly) {
    DeviceModel model(TestConfig());
    model.faults().noReply = FaultRule::For('S', 2);
    // The rule For('S', 2) swallows two S requests. The L in between is still answered and does
    // not use up the count, so the third S is answered as usual.
    EXPECT_EQ(ReplyHex(model, Parity::Mark, "53"), "");
    EXPECT_EQ(ReplyHex(model, Parity::Mark, "4C"), "4C");
    EXPECT_EQ(ReplyHex(model, Parity::Mark, "53"), "");
    EXPECT_EQ(ReplyHex(model, Parity::Mark, "53"), "53 31 32 33 34 35 36 88");
}

TEST(Faults, IgnoredRequestsChangeNothing) {
    DeviceModel model(TestConfig());
    model.faults().noReply = FaultRule::Always();
    // Four requests are parsed and logged: a word write, R, L and an access write. None of them is
    // applied, because the noReply fault drops them before they change any state.
    model.onBytesFromTool(Parity::Mark, FromHex("43 00 02 12 34 8B 52 4C 41 00 05 46"));
    EXPECT_EQ(model.settings(), DefaultSettingsWords());
    EXPECT_EQ(model.restartCount(), 0);
    EXPECT_FALSE(model.locked());
    EXPECT_EQ(model.accessWord(), 1);
    EXPECT_EQ(model.requests().size(), 4u);
}

TEST(Faults, RefusedWritesChangeNothing) {
    DeviceModel model(TestConfig());
    model.faults().refuse = FaultRule::Always();
    // The access write and the new-password frame are both refused, so the access word keeps its
    // default of 1 and the password keeps its default.
    model.onBytesFromTool(Parity::Mark, FromHex("41 00 05 46 50 41 42 43 44 45 46 47 48 49 4A 07"));
    EXPECT_EQ(model.accessWord(), 1);
    EXPECT_EQ(model.password(), "1234000000");
}

TEST(Faults, GarbageArrivesOnTheModelClock) {
    DeviceModel model(TestConfig());
    // With no garbage period set, there is nothing pending, and advancing the clock yields no
    // bytes.
    EXPECT_EQ(model.msUntilGarbage(), std::nullopt);
    EXPECT_TRUE(model.advance(1000).empty());

    model.faults().garbageEveryMs = 100;
    EXPECT_TRUE(model.advance(99).empty());
    EXPECT_EQ(model.msUntilGarbage(), 1);
    // One burst is due at 100 ms, and each burst is 1 to 3 bytes.
    const Bytes one = model.advance(1);
    EXPECT_GE(one.size(), 1u);
    EXPECT_LE(one.size(), 3u);
    // The clock goes from 100 to 350 ms, so bursts are due at 200 and 300 ms, which gives 2 to 6
    // bytes. The next burst is at 400 ms, 50 ms away.
    const Bytes two = model.advance(250);  // two more bursts, 50 ms into the next period
    EXPECT_GE(two.size(), 2u);
    EXPECT_LE(two.size(), 6u);
    EXPECT_EQ(model.msUntilGarbage(), 50);
}

}  // namespace
}  // namespace rkx::sim
