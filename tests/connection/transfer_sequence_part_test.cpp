// The transfer sequencer alone: the write-pacing timer on virtual time, a link it only mutes
// and unmutes, and a host that records each request as it would go out. The replies are
// given by hand, so each test says exactly when the controller answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "connection/transfer_sequence.h"
#include "settings/version.h"
#include "support/fake_link_gate.h"
#include "support/silent_link_listener.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

constexpr int kPacingMs = 30;

class SequenceRig : public TransferSequence::Host, public FakeLinkGate, public SilentLinkListener {
  public:
    SequenceRig() {
        link.setListener(this);
        port.attach("COM3", nullptr);
        link.aimPortAt("COM3");
        EXPECT_TRUE(link.open());
        timers.onTick = [this](TimerId id) {
            if (id == TimerId::WritePacing) sequence.OnPacingTick();
        };
        sequence.UseBounds(kRkxRegionBounds);
    }

    // Runs pacing ticks; each word written is acknowledged at once when `acknowledge`.
    void runTicks(int ticks, bool acknowledge) {
        for (int i = 0; i < ticks; ++i) {
            const std::size_t before = writes().size();
            clock.advance(kPacingMs);
            if (acknowledge && writes().size() > before) sequence.OnWordAcknowledged();
        }
    }
    std::vector<int> addresses() const {
        std::vector<int> out;
        for (const auto& w : writes()) out.push_back(w[0] << 8 | w[1]);
        return out;
    }

    // The requests as they went out on the line: the block reads (start, count), the words
    // written, and the "R"s.
    std::vector<std::pair<int, int>> blockReads() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& f : port.written) {
            if (f.bytes.front() == cmd::kBlockRead) {
                out.emplace_back(ReadWord(f.bytes, 1), ReadWord(f.bytes, 3));
            }
        }
        return out;
    }
    std::vector<std::array<Byte, 4>> writes() const {
        std::vector<std::array<Byte, 4>> out;
        for (const auto& f : port.written) {
            if (f.bytes.front() == cmd::kWordWrite) {
                out.push_back({f.bytes[1], f.bytes[2], f.bytes[3], f.bytes[4]});
            }
        }
        return out;
    }
    int ends() const {
        return static_cast<int>(
            std::ranges::count(port.written, DownloadEndFrame(), &WrittenFrame::bytes));
    }

    // LinkGate
    bool OnlineWithPortOpen() const override { return link.isOpen(); }
    void SendRequest(Tag tag) override {
        if (tag == tag::kSerial) ++serialRequests;
    }
    // TransferSequence::Host
    void BlockReadsDone() override { ++blockReadsDone; }
    void WritesAbandoned() override { ++abandoned; }
    void DownloadEnded() override {}

    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    Link link{port, timers};
    ControllerSettings editor;
    ProgressModel progress;
    ProgressGauge gauge{progress};
    TransferSequence sequence{*this, *this, link, timers, editor, gauge};

    int serialRequests = 0;
    int blockReadsDone = 0;
    int abandoned = 0;
};

// The addresses of the 22 words a download writes: the first words of each region.
std::vector<int> DownloadAddresses() {
    std::vector<int> out;
    for (int a = 0; a < 6; ++a) out.push_back(a);    // pump
    for (int a = 16; a < 22; ++a) out.push_back(a);  // RPM over CAN
    for (int a = 22; a < 27; ++a) out.push_back(a);  // injection over CAN
    for (int a = 27; a < 32; ++a) out.push_back(a);  // pump over CAN
    return out;
}

std::array<Byte, 4> WordAt(const ControllerSettings& s, int address) {
    for (const Region region : kRegions) {
        const int start = RegionStartAddress(region);
        const auto words = RegionWords(s, region);
        const int index = address - start;
        if (index >= 0 && index < static_cast<int>(words.size())) {
            return WordWritePayload(address, words[static_cast<std::size_t>(index)]);
        }
    }
    ADD_FAILURE() << "no word at " << address;
    return {};
}

TEST(TransferSequencePart, ADownloadWritesEachWordInOrderThenEnds) {
    SequenceRig rig;
    rig.editor.Pump_max = 87;
    rig.editor.InjCan.Id = 0x123;
    rig.sequence.PrepareWrites();
    rig.sequence.StartWrites();
    rig.runTicks(40, true);

    EXPECT_EQ(rig.addresses(), DownloadAddresses());
    for (std::size_t i = 0; i < rig.writes().size(); ++i) {
        EXPECT_EQ(rig.writes()[i], WordAt(rig.editor, DownloadAddresses()[i])) << "word " << i;
    }
    EXPECT_EQ(rig.ends(), 1) << "\"R\" once, after the last word";
    EXPECT_EQ(rig.sequence.wordsAcknowledged(), 22);
    EXPECT_EQ(rig.sequence.addressesWritten(), DownloadAddresses());
    EXPECT_FALSE(rig.sequence.StepPending()) << "after \"R\" nothing is left to execute";
    EXPECT_FALSE(rig.timers.isEnabled(TimerId::WritePacing));
    EXPECT_EQ(rig.abandoned, 0);
}

// The controller is never sent a word while it is still answering the last one.
TEST(TransferSequencePart, NoWordGoesOutBeforeTheLastOneWasAcknowledged) {
    SequenceRig rig;
    rig.sequence.PrepareWrites();
    rig.sequence.StartWrites();
    rig.runTicks(1, false);
    ASSERT_EQ(rig.writes().size(), 1u);

    rig.runTicks(10, false);
    EXPECT_EQ(rig.writes().size(), 1u) << "ticks without the acknowledgement send nothing";
    EXPECT_EQ(rig.sequence.wordsAcknowledged(), 0);

    // A resend repeats the same word and sends nothing new.
    rig.sequence.ResendWrite();
    ASSERT_EQ(rig.writes().size(), 2u);
    EXPECT_EQ(rig.writes()[1], rig.writes()[0]);

    rig.sequence.OnWordAcknowledged();
    rig.runTicks(1, false);
    ASSERT_EQ(rig.writes().size(), 3u);
    EXPECT_EQ(rig.addresses().back(), 1) << "the next word follows the acknowledgement";
}

// Each word is composed as it goes out: an edit made during the download reaches the words
// still to come, and leaves those already sent as they were.
TEST(TransferSequencePart, AnEditDuringTheDownloadReachesTheWordsStillToCome) {
    SequenceRig rig;
    const ControllerSettings before = rig.editor;
    rig.sequence.PrepareWrites();
    rig.sequence.StartWrites();
    rig.runTicks(3, true);
    ASSERT_EQ(rig.writes().size(), 3u);

    rig.editor.Load_input = 3;     // word 0, already sent
    rig.editor.PumpCan.Id = 0x2A;  // the last region, still to come
    rig.runTicks(40, true);
    ASSERT_EQ(rig.addresses(), DownloadAddresses());
    EXPECT_EQ(rig.writes()[0], WordAt(before, 0));
    ASSERT_NE(WordAt(before, 27), WordAt(rig.editor, 27)) << "the edit changes word 27";
    EXPECT_EQ(rig.writes()[17], WordAt(rig.editor, 27));
}

// Stopped, a sequencer stays stopped: a late acknowledgement or tick must not resume the
// old steps inside a new handshake. A download stopped after its writes began says so.
TEST(TransferSequencePart, StoppedItResumesNothingAndADownloadCutShortIsAbandoned) {
    struct Case {
        const char* name;
        int ticks;  // acknowledged pacing ticks before the stop; -1: never started
        int abandoned;
    } cases[] = {
        {"not_started", -1, 0},
        {"after_five_words", 5, 1},
        {"after_the_end_was_sent", 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceRig rig;
        if (c.ticks >= 0) {
            rig.sequence.PrepareWrites();
            rig.sequence.StartWrites();
            rig.runTicks(c.ticks, true);
        }
        const std::size_t sent = rig.writes().size();
        const int ends = rig.ends();
        rig.sequence.Stop();
        EXPECT_EQ(rig.abandoned, c.abandoned);
        rig.sequence.MarkStepDone();
        rig.runTicks(10, true);
        EXPECT_EQ(rig.writes().size(), sent);
        EXPECT_EQ(rig.ends(), ends);
        EXPECT_FALSE(rig.sequence.Active());
    }
}

TEST(TransferSequencePart, AnUploadReadsTheSerialThenTheFourRegionsIntoItsTarget) {
    SequenceRig rig;
    rig.sequence.RequestSerialNext();
    rig.runTicks(1, false);
    EXPECT_EQ(rig.serialRequests, 1);
    rig.runTicks(5, false);
    EXPECT_EQ(rig.serialRequests, 1) << "asked once";

    ControllerSettings controller;
    controller.Pump_min = 12;
    controller.Prime_puls = 1;
    controller.CAN_Msg_preset_values = 2;
    controller.RpmCan.Startbit = 9;
    controller.InjCan.Length = 16;
    controller.PumpCan.Id = 0x2A;
    ControllerSettings target;
    rig.progress.visible = true;
    rig.sequence.ReadBlocksInto(target);
    EXPECT_EQ(rig.progress.maximum, rig.sequence.ProgressMaximum());
    for (const Region region : kRegions) {
        ASSERT_FALSE(rig.blockReads().empty());
        EXPECT_EQ(rig.blockReads().back(),
                  std::make_pair(RegionStartAddress(region), RegionWordCount(region)));
        EXPECT_EQ(rig.blockReadsDone, 0);
        rig.sequence.OnBlockReply(EncodeRegionReply(controller, region));
    }
    EXPECT_EQ(rig.blockReads().size(), 4u);
    EXPECT_EQ(rig.blockReadsDone, 1);
    EXPECT_EQ(target, controller);
    EXPECT_FALSE(rig.progress.visible);
    EXPECT_FALSE(rig.sequence.ReadingBlocks());
}

// A resend asks for the same block again; a reply then moves on once.
TEST(TransferSequencePart, AResentBlockReadAsksForTheSameBlock) {
    SequenceRig rig;
    ControllerSettings target;
    rig.sequence.ReadBlocksInto(target);
    rig.sequence.OnBlockReply(EncodeRegionReply(ControllerSettings{}, Region::PumpRegion));
    ASSERT_EQ(rig.blockReads().size(), 2u);
    rig.sequence.ResendBlockRead();
    ASSERT_EQ(rig.blockReads().size(), 3u);
    EXPECT_EQ(rig.blockReads()[2], rig.blockReads()[1]);
    rig.sequence.OnBlockReply(EncodeRegionReply(ControllerSettings{}, Region::RpmCanRegion));
    ASSERT_EQ(rig.blockReads().size(), 4u);
    EXPECT_EQ(rig.blockReads()[3], std::make_pair(RegionStartAddress(Region::InjCanRegion),
                                                  RegionWordCount(Region::InjCanRegion)));
}

}  // namespace
}  // namespace rkx::test
