// One sequence at a time on the link: a download, an upload handshake and the operator's
// own requests must not share it, and nothing may keep ticking once a sequence has ended.
// Alt+S, Alt+P and Alt+L act with any panel open, and a download started with Alt+P leaves
// the function keys usable, so each of these meetings can be reached from the window.
#include <gtest/gtest.h>

#include <functional>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Fixture for the link-ownership tests: each test gets a fresh harness whose simulated device
// expects the password "SECRET", already run through its start-up before the test body acts.
class LinkOwnership : public ::testing::Test {
  public:
    // The device password set here is the one enterPassword submits, so the password check in
    // these tests is the accepted case.
    void SetUp() override {
        HarnessOptions o;
        o.device.password = "SECRET";
        h = std::make_unique<EngineHarness>(o);
        // start runs the harness for kConnectUploadMs first, so every test begins from the state
        // the harness has reached by then.
        h->start(kConnectUploadMs);
    }
    Engine& e() { return *h->engine; }

    // Alt+P, then run until the first word write is on the line.
    std::size_t startDownloadUntilFirstWrite() {
        // The write count is taken before the key is pressed, so the search below only sees frames
        // written by this download.
        const std::size_t from = h->port.written.size();
        e().HandleKey(Key::P, true);
        // Advances one virtual millisecond at a time and stops at the first 'C' frame after
        // `from`, capped at 3000 ms; the expectation below records a failure if the cap was hit.
        for (int ms = 0; ms < 3000 && h->findFrame('C', from) == std::string::npos; ++ms) {
            h->run(1);
        }
        EXPECT_NE(h->findFrame('C', from), std::string::npos);
        return from;
    }

    // Opens options, then the access levels, and submits the password from SetUp; the
    // PasswordCheck case expects this to put a 'p' request on the line.
    void enterPassword() {
        e().options().Open();
        e().access().OpenAccessLevels();
        e().access().SetPasswordEntry("SECRET");
        e().access().SubmitPassword();
    }

    // Both conditions are needed: the write-pacing timer could still fire with the step at Idle,
    // or a non-Idle step could be left waiting with the timer off.
    bool sequencerStopped() const {
        return !h->timers.isEnabled(TimerId::WritePacing) &&
               transfer().step() == TransferStep::Idle;
    }
    const TransferSequence& transfer() const { return h->engine->transfer(); }

    std::unique_ptr<EngineHarness> h;
};

// Word writes go unanswered per FaultRule::For('C', 6), so the link drops partway through the
// download; the assertion requires it to be offline after 5000 ms.
TEST_F(LinkOwnership, LinkDroppedMidDownloadLeavesNoSequencerForTheNextDownload) {
    h->device.faults().noReply = sim::FaultRule::For('C', 6);
    e().HandleKey(Key::P, true);
    h->run(5000);
    ASSERT_FALSE(h->online());
    EXPECT_TRUE(sequencerStopped());

    // The next download begins with the handshake; no old word write slips in before it.
    const std::size_t from = h->port.written.size();
    e().HandleKey(Key::P, true);
    h->run(3000);
    // frames[0] and frames[3] pin the next download's handshake by their hex text; a stale word
    // write left over from the dropped download would show up at the front instead.
    const auto frames = h->framesSince(from);
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames[0], "56");
    EXPECT_EQ(frames[3], "84 08 8C");
    // findFrame returns an index into port.written, so greater than from + 5 means the first six
    // frames after `from` are all handshake and no 'C'.
    EXPECT_GT(h->findFrame('C', from), from + 5);
    // The device must have restarted exactly once across the whole test, the dropped download
    // included.
    EXPECT_EQ(h->device.restartCount(), 1);
}

// The download is pressed while the upload waits on its RequestSerial step; with no 'S' frame
// anywhere since the upload started, the upload's remaining steps must have been dropped.
TEST_F(LinkOwnership, DownloadStartedDuringAnUploadHandshakeRunsAlone) {
    const std::size_t upload = h->port.written.size();
    e().HandleKey(Key::S, true);
    // The upload identified the controller; its serial-number step is 30 ms away.
    while (transfer().step() != TransferStep::RequestSerial) h->run(1);
    const std::size_t from = h->port.written.size();
    e().HandleKey(Key::P, true);
    h->run(3000);
    EXPECT_EQ(h->countFrames('S', upload), 0u) << "the upload ends where the download began";
    const std::size_t firstWrite = h->findFrame('C', from);
    ASSERT_NE(firstWrite, std::string::npos);
    const std::size_t poll = h->findFrame('D', from);
    // A poll is allowed only after the download's first word write, or not at all within the 3000
    // ms.
    EXPECT_TRUE(poll == std::string::npos || poll > firstWrite)
        << "no poll inside the download's handshake";
    EXPECT_EQ(h->device.restartCount(), 1);
}

// One operator command that takes the link in the middle of a download, and the first byte of the
// request frame it must send; name labels the test instance.
struct TakeOver {
    const char* name;
    std::function<void(LinkOwnership&)> command;
    Byte request;
};

// gtest finds this overload by argument-dependent lookup and prints the case by name, because it
// cannot print the std::function member.
void PrintTo(const TakeOver& t, std::ostream* os) {
    *os << t.name;
}

class CommandDuringDownload : public LinkOwnership,
                              public ::testing::WithParamInterface<TakeOver> {};

// The command arrives after the download's first word write; from its request frame on, no further
// 'C' frame may go out, and no 'R' frame may go out at all.
TEST_P(CommandDuringDownload, TakesTheLinkAndTheDownloadStopsWriting) {
    startDownloadUntilFirstWrite();
    const std::size_t from = h->port.written.size();
    GetParam().command(*this);
    h->run(3000);
    const std::size_t request = h->findFrame(GetParam().request, from);
    ASSERT_NE(request, std::string::npos);
    // Counting starts at the request frame, so the word writes the download sent before the
    // command arrived do not count.
    EXPECT_EQ(h->countFrames('C', request), 0u);
    EXPECT_EQ(h->countFrames('R', from), 0u);
    EXPECT_TRUE(sequencerStopped());
    // The download's progress display must be gone and no dialog shown, so the takeover stops the
    // download without an error.
    EXPECT_FALSE(h->screen().progress.visible);
    EXPECT_TRUE(h->dialogs.shown.empty());
}

// The last argument names each instance after TakeOver::name, so the runs appear as .../AltL and
// .../PasswordCheck.
INSTANTIATE_TEST_SUITE_P(
    LinkOwnership, CommandDuringDownload,
    ::testing::Values(TakeOver{"AltL", [](LinkOwnership& t) { t.e().HandleKey(Key::L, true); },
                               'L'},
                      TakeOver{"PasswordCheck", [](LinkOwnership& t) { t.enterPassword(); }, 'p'}),
    [](const auto& info) { return std::string(info.param.name); });

// Once continuous pump test is on, every 'C' frame must carry the pump-test word 254 at offset 1,
// so no download word can slip in between the test writes.
TEST_F(LinkOwnership, PumpTestStartedDuringADownloadWritesOnlyTheTestWord) {
    startDownloadUntilFirstWrite();
    e().pumpTest().Open();
    const std::size_t from = h->port.written.size();
    e().pumpTest().ToggleContinuous();
    h->run(2000);
    ASSERT_GT(h->countFrames('C', from), 0u);
    for (std::size_t i = from; i < h->port.written.size(); ++i) {
        const Bytes& b = h->port.written[i].bytes;
        // front() assumes every written frame holds at least one byte.
        if (b.front() == 'C') {
            EXPECT_EQ(ReadWord(b, 1), 254) << ToHex(b);
        }
    }
    EXPECT_EQ(h->countFrames('R', from), 0u);
    EXPECT_TRUE(sequencerStopped());
}

// A bad checksum on the poll reply arms the LinkStep retry; the options confirm then has to run
// its 22 word writes and the 'R' frame with no poll in between.
TEST_F(LinkOwnership, SettingsWriteStartedWhileAPollRetryIsArmedRunsAlone) {
    e().options().Open();
    h->device.faults().badChecksum = sim::FaultRule::For('D', 1);
    // The bad reply arms the retry 80 ms ahead; the operator confirms the options meanwhile.
    for (int ms = 0; ms < 1000 && !h->timers.isEnabled(TimerId::LinkStep); ++ms) h->run(1);
    ASSERT_TRUE(h->timers.isEnabled(TimerId::LinkStep));
    const std::size_t from = h->port.written.size();
    e().options().Confirm();
    h->run(3000);
    EXPECT_EQ(h->countFrames('C', from), 22u);
    const std::size_t r = h->findFrame('R', from);
    ASSERT_NE(r, std::string::npos);
    const std::size_t poll = h->findFrame('D', from);
    // If no poll was found, findFrame returns npos, which is greater than any index, so this check
    // also passes when there was no poll at all.
    EXPECT_GT(poll, r) << "no poll between the word writes";
    EXPECT_EQ(h->device.restartCount(), 1);
    EXPECT_TRUE(h->dialogs.shown.empty());
}

// Stay Offline is chosen while an Alt+P download is still writing; after it nothing may be written
// for 3000 ms and none of the four link timers may stay enabled.
TEST_F(LinkOwnership, StayOfflineBehindARunningDownloadLeavesNothingTicking) {
    startDownloadUntilFirstWrite();
    // F2 stays usable during an Alt+P download; the menu it leaves offers Stay Offline.
    e().editor().OpenMappingFile((h->appFolder / "missing.Rkx").string());
    ASSERT_TRUE(h->screen().upDownMenu.stayOfflineVisible);
    e().transfers().StayOffline();
    const std::size_t from = h->port.written.size();
    h->run(3000);
    EXPECT_EQ(h->port.written.size(), from);
    for (TimerId t :
         {TimerId::LivePoll, TimerId::ReplyTimeout, TimerId::WritePacing, TimerId::LinkStep})
        EXPECT_FALSE(h->timers.isEnabled(t)) << static_cast<int>(t);
}

// Options is cancelled 100 ms into an upload; the upload must still read the settings with four
// 'Z' frames, and the poll it starts may only come after the last of them.
TEST_F(LinkOwnership, ClosingOptionsDuringAnUploadKeepsThePollOutOfTheHandshake) {
    e().options().Open();
    const std::size_t from = h->port.written.size();
    e().HandleKey(Key::S, true);
    h->run(100);
    e().options().Cancel();
    h->run(2000);
    // Holds the index of the last 'Z' frame written since `from`; it stays npos if there was none.
    std::size_t lastRead = std::string::npos;
    for (std::size_t i = from; i < h->port.written.size(); ++i) {
        if (h->port.written[i].bytes.front() == 'Z') lastRead = i;
    }
    ASSERT_NE(lastRead, std::string::npos) << "the upload read the settings";
    EXPECT_EQ(h->countFrames('Z', from), 4u);
    const std::size_t poll = h->findFrame('D', from);
    ASSERT_NE(poll, std::string::npos) << "the upload started the poll when it ended";
    EXPECT_GT(poll, lastRead);
}

// The link is dropped while the access panel is open; once the device answers again, a send from
// the panel must get through and close the panel.
TEST_F(LinkOwnership, AccessPanelSendAfterTheLinkDroppedIsHeard) {
    enterPassword();
    h->run(10);
    ASSERT_TRUE(h->screen().accessPanel.visible);
    // No reply at all for 4000 ms is what takes the link offline here, as the assertion checks.
    h->device.faults().noReply = sim::FaultRule::Always();
    h->run(4000);
    ASSERT_FALSE(h->online());
    // Clearing the fault lets the device answer the send; clearing the dialogs drops those raised
    // by the drop.
    h->device.faults().noReply = {};
    h->dialogs.shown.clear();
    e().access().SendAccessLevel();
    h->run(100);
    EXPECT_FALSE(h->screen().accessPanel.visible) << "the controller's OK was read";
    // The link's error count must be back to zero after the controller's OK is read.
    EXPECT_EQ(e().link().errorCount(), 0);
}

// Word writes are answered 50 ms late, so the dashboard click arrives while a write still waits
// for its acknowledgement; the link must go offline anyway and write nothing more.
TEST_F(LinkOwnership, DashboardOfflineWithAWriteUnansweredStillRunsThrough) {
    // The operator's click lands while a word write waits for its acknowledgement.
    h->device.faults().late = sim::FaultRule::For('C', 1);
    h->device.faults().lateMs = 50;
    startDownloadUntilFirstWrite();
    e().ToggleOnlineFromDashboard();
    ASSERT_FALSE(h->online());
    const std::size_t afterOffline = h->port.written.size();
    h->run(3000);
    EXPECT_EQ(h->port.written.size(), afterOffline);
    // Exactly one message box is shown, with this text.
    EXPECT_EQ(h->boxTexts(), std::vector<std::string>{"USB rrrrr communicatie error"});
    // The transfer is left at EndSent with write pacing off, so the sequence finishes instead of
    // waiting on the acknowledgement.
    EXPECT_EQ(transfer().step(), TransferStep::EndSent);
    EXPECT_FALSE(h->timers.isEnabled(TimerId::WritePacing));
}

// The port starts refusing writes after the first word write is answered; the next paced write
// fails, raises one communication error box and stops the sequencer.
TEST_F(LinkOwnership, RefusedWriteMidDownloadStopsTheSequencer) {
    startDownloadUntilFirstWrite();
    h->run(40);  // the first write answered; the next goes out 30 ms after it
    h->port.failWrites = true;
    h->run(500);
    EXPECT_EQ(h->boxTexts(), std::vector<std::string>{"USB communication error"});
    EXPECT_TRUE(sequencerStopped());
}

}  // namespace
}  // namespace rkx::test
