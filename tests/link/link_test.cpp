// The link alone, on a scripted port: how replies are assembled and judged, what a failed
// send reports, and how errors are counted up to the lost link.
#include "link/link.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace rkx {
namespace {

// Stands in for a serial port: `opens` and `writes` decide whether open and write succeed, `input`
// is what the test queues to be read, `written` keeps every frame sent in order, and `purges`
// counts how often the link dropped pending input.
class ScriptedPort : public SerialPort {
  public:
    void setName(const std::string& name) override { name_ = name; }
    std::string name() const override { return name_; }
    // The port is open exactly when `opens` allowed it, so openFailure reports NoSuchDevice after
    // a refused open and also after close.
    bool open() override { return open_ = opens; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::string errorText() const override { return "no such port"; }
    OpenFailure openFailure() const override {
        return open_ ? OpenFailure::None : OpenFailure::NoSuchDevice;
    }
    void purge() override {
        input.clear();
        ++purges;
    }
    void beginUpdate() override {}
    void endUpdate() override {}
    void setParity(Parity p) override { parity_ = p; }
    Parity parity() const override { return parity_; }
    bool write(const Bytes& bytes) override {
        if (!writes) return false;
        written.push_back(bytes);
        return true;
    }
    std::size_t bytesWaiting() const override { return input.size(); }
    // Takes at most `count` bytes from the front of the queue; asking for more than is queued
    // returns only what is there and never blocks.
    Bytes read(std::size_t count) override {
        Bytes out;
        while (count-- > 0 && !input.empty()) {
            out.push_back(input.front());
            input.pop_front();
        }
        return out;
    }

    bool opens = true;
    bool writes = true;
    std::deque<Byte> input;
    std::vector<Bytes> written;
    int purges = 0;

  private:
    std::string name_;
    bool open_ = false;
    Parity parity_ = Parity::Space;
};

// Timers here are only flags indexed by TimerId and nothing ever fires, so a test can only ask
// whether the link armed or disarmed a timer.
class FlagTimers : public TimerService {
  public:
    void setEnabled(TimerId id, bool on) override { on_[static_cast<int>(id)] = on; }
    bool isEnabled(TimerId id) const override { return on_[static_cast<int>(id)]; }

  private:
    std::array<bool, kTimerCount> on_{};
};

// Everything the link reported, in order, as short words.
class Recorder : public LinkListener {
  public:
    // The tag is written as its one character, so the expected event lists name each tag by its
    // letter.
    void onReply(Tag tag) override { events.push_back("reply " + std::string(1, char(tag))); }
    void onBlockBytes(std::size_t n) override { events.push_back("block " + std::to_string(n)); }
    void onBadReply() override { events.push_back("bad"); }
    void onSendFailed(SendFailure why) override {
        events.push_back(why == SendFailure::PortClosed ? "closed" : "write failed");
    }
    void onErrorCounted(int count) override { events.push_back("count " + std::to_string(count)); }
    void onResend(Tag tag) override { events.push_back("resend " + std::string(1, char(tag))); }
    void onLinkLost(Tag tag) override { events.push_back("lost " + std::string(1, char(tag))); }
    std::vector<std::string> events;
};

class LinkTest : public ::testing::Test {
  protected:
    // Each test starts with the listener set and the port open; a test that needs a closed port
    // calls close itself.
    LinkTest() {
        link.setListener(&recorder);
        link.open();
    }
    // Delivers `bytes` as one receive event.
    void arrive(const Bytes& bytes) {
        // The bytes go into the port before the link is told, because the link reads them from the
        // port and the count it is given must match what is queued.
        port.input.insert(port.input.end(), bytes.begin(), bytes.end());
        link.onBytesReceived(bytes.size());
    }
    bool timeoutArmed() const { return timers.isEnabled(TimerId::ReplyTimeout); }

    ScriptedPort port;
    FlagTimers timers;
    Recorder recorder;
    // Declared after the port and timers so that both are built before the link and destroyed
    // after it.
    Link link{port, timers};
};

// A reply with its checksum appended.
Bytes Framed(Bytes body) {
    // The checksum covers the whole body, tag byte included, and becomes the last byte.
    body.push_back(FrameChecksum(body));
    return body;
}

TEST_F(LinkTest, SendWritesTheFrameAndArmsTheTimeout) {
    ASSERT_TRUE(link.send(tag::kLiveData, LiveDataRequestFrame()));
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0], LiveDataRequestFrame());
    EXPECT_EQ(link.lastCommand(), tag::kLiveData);
    EXPECT_TRUE(timeoutArmed());
}

TEST_F(LinkTest, SendFailuresAreReportedAndArmNothing) {
    // The first send fails on the write and the second on the closed port, so the two reports come
    // in that order.
    port.writes = false;
    EXPECT_FALSE(link.send(tag::kSerial, SerialRequestFrame()));
    link.close();
    EXPECT_FALSE(link.send(tag::kLock, LockFrame()));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"write failed", "closed"}));
    EXPECT_FALSE(timeoutArmed());
    // The tag is kept: a retry resends what was meant.
    EXPECT_EQ(link.lastCommand(), tag::kLock);
}

// Each piece of `pieces` arrives as one receive event; `events` is the whole expected report and
// `timeoutAfter` says whether the reply timeout is still armed after the last piece.
struct AssemblyCase {
    const char* name;
    Tag tag;
    std::vector<Bytes> pieces;
    std::vector<std::string> events;
    bool timeoutAfter;
};

class ReplyAssembly : public LinkTest, public ::testing::WithParamInterface<AssemblyCase> {};

TEST_P(ReplyAssembly, JudgesTheReplyByTheTagInFlight) {
    const AssemblyCase& c = GetParam();
    link.expectBlock(2);
    // The frame sent is just the tag byte, since only the tag in flight decides how the reply is
    // judged.
    link.send(c.tag, Bytes{c.tag});
    for (const Bytes& piece : c.pieces) arrive(piece);
    EXPECT_EQ(recorder.events, c.events);
    EXPECT_EQ(timeoutArmed(), c.timeoutAfter);
}

// Twenty-nine body bytes plus the checksum make 30. LiveDataBadChecksum sends 30 bytes with a
// plain 'D' where the checksum belongs, and LiveDataShortWaits sends 29, which leaves the timeout
// armed.
const Bytes kLive = Framed(Bytes(29, 'D'));
// A tag, four data bytes and the checksum make six bytes. The too-long case frames five data bytes
// into seven bytes: it is reported as block bytes but never completes as a reply.
const Bytes kBlock = Framed({'Z', 1, 2, 3, 4});

INSTANTIATE_TEST_SUITE_P(
    Link, ReplyAssembly,
    ::testing::Values(
        AssemblyCase{"AckOnItsFirstByte", tag::kPendingWrite, {{'Y'}}, {"reply C"}, false},
        AssemblyCase{"WrongAck", tag::kPendingWrite, {{'Z'}}, {"bad"}, false},
        AssemblyCase{"ByteNoReplyStartsWith", tag::kLiveData, {{'x'}}, {"bad"}, true},
        AssemblyCase{"LiveDataWhole", tag::kLiveData, {kLive}, {"reply D"}, false},
        AssemblyCase{
            "LiveDataInPieces",
            tag::kLiveData,
            {Bytes(kLive.begin(), kLive.begin() + 12), Bytes(kLive.begin() + 12, kLive.end())},
            {"reply D"},
            false},
        AssemblyCase{"LiveDataShortWaits",
                     tag::kLiveData,
                     {Bytes(kLive.begin(), kLive.end() - 1)},
                     {},
                     true},
        AssemblyCase{"LiveDataBadChecksum", tag::kLiveData, {Bytes(30, 'D')}, {"bad"}, false},
        AssemblyCase{
            "BlockInPieces",
            tag::kBlockRead,
            {Bytes(kBlock.begin(), kBlock.begin() + 3), Bytes(kBlock.begin() + 3, kBlock.end())},
            {"block 3", "block 3", "reply Z"},
            false},
        AssemblyCase{"BlockTooLongNeverCompletes",
                     tag::kBlockRead,
                     {Framed({'Z', 1, 2, 3, 4, 5})},
                     {"block 7"},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, MutedReceiverReadsNothing) {
    link.send(tag::kLiveData, LiveDataRequestFrame());
    // Halting disarms the timeout and mutes the receiver, and bytes that arrive while muted stay
    // queued in the port.
    link.halt();
    EXPECT_FALSE(timeoutArmed());
    port.input.assign(kLive.begin(), kLive.end());
    EXPECT_FALSE(link.onBytesReceived(kLive.size()));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(port.input.size(), kLive.size()) << "left for whoever un-mutes";
}

// The loop calls countError kErrorLimit times. Every call but the last resends the command in
// flight. The last call reports the link lost, resets the count to 0, mutes the receiver and
// disarms the timeout, and every call purges the port.
TEST_F(LinkTest, FiveErrorsResendTheSixthLosesTheLink) {
    link.send(tag::kSerial, SerialRequestFrame());
    for (int i = 0; i < Link::kErrorLimit; ++i) link.countError();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"count 1", "resend S", "count 2", "resend S", "count 3",
                                        "resend S", "count 4", "resend S", "count 5", "resend S",
                                        "count 6", "lost S"}));
    EXPECT_EQ(link.errorCount(), 0);
    EXPECT_TRUE(link.muted());
    EXPECT_FALSE(timeoutArmed());
    EXPECT_EQ(port.purges, Link::kErrorLimit) << "every error drops what came late";
}

// Once the port is closed, countError reports nothing and the count stays at zero.
TEST_F(LinkTest, ErrorsOnAClosedPortAreNotCounted) {
    link.send(tag::kSerial, SerialRequestFrame());
    link.close();
    link.countError();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(link.errorCount(), 0);
}

TEST_F(LinkTest, ResendRepeatsTheFrameInFlight) {
    link.send(tag::kDownloadEnd, DownloadEndFrame());
    // resend writes the same frame again and leaves lastCommand unchanged.
    link.resend();
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.written[1], DownloadEndFrame());
    EXPECT_EQ(link.lastCommand(), tag::kDownloadEnd);
}

TEST(LinkReplies, TextAndVerdict) {
    // ReplyText drops the leading tag byte and the trailing checksum, so a lone tag byte gives
    // empty text. ReplyVerdict reads the two bytes after the tag: "OK" gives Ok, "NO" gives No,
    // and anything else, including a reply too short to hold them, gives Other.
    EXPECT_EQ(ReplyText(Framed({'V', 'R', 'K', 'X'})), "RKX");
    EXPECT_EQ(ReplyText({'V'}), "");
    EXPECT_EQ(ReplyVerdict(Framed({'p', 'O', 'K'})), Verdict::Ok);
    EXPECT_EQ(ReplyVerdict(Framed({'p', 'N', 'O'})), Verdict::No);
    EXPECT_EQ(ReplyVerdict(Framed({'p', 'O', 'X'})), Verdict::Other);
    EXPECT_EQ(ReplyVerdict({'p'}), Verdict::Other);
}

}  // namespace
}  // namespace rkx
