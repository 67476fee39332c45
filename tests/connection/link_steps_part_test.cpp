// The one-shot link step alone, on the link-step timer's own time: a real link on the
// simulated port and virtual timers, and a host that records what each step asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/link_steps.h"
#include "device_model.h"
#include "support/fake_link_gate.h"
#include "support/silent_link_listener.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

// Test rig that is the steps' host, its link gate and the link's listener at once, recording every
// call in `said` so each test can compare the calls against an exact list.
class StepRig : public LinkSteps::Host, public FakeLinkGate, public SilentLinkListener {
  public:
    // Bytes the port receives go to the link, and only LinkStep ticks reach the steps; other timer
    // ids are ignored, so no other timer acts in these tests.
    StepRig() {
        link.setListener(this);
        port.onBytesReceived = [this](std::size_t n) { link.onBytesReceived(n); };
        timers.onTick = [this](TimerId id) {
            if (id == TimerId::LinkStep) steps.OnTick();
        };
    }

    // The link open on a port where `answering` answers (nullptr: nobody does).
    void OpenPort(sim::DeviceModel* answering) {
        port.attach("COM3", answering);
        link.aimPortAt("COM3");
        ASSERT_TRUE(link.open());
    }

    // LinkGate
    void SendRequest(Tag tag) override { said.push_back(std::string("send ") + char(tag)); }
    void StartDashboardPoll() override { said.push_back("dashboard poll"); }
    // Reports online exactly while the link's port is open.
    bool OnlineWithPortOpen() const override { return link.isOpen(); }
    // LinkSteps::Host
    void ProbeNextPort() override { said.push_back("probe next port"); }
    void Locked() override { said.push_back("locked"); }
    void TestWriteNotSent() override { said.push_back("test write not sent"); }
    void TestWriteAcknowledged() override { said.push_back("test write acknowledged"); }
    void TestWriteResent() override { said.push_back("test write resent"); }

    // LinkListener: only what a step can set off is recorded.
    void onReply(Tag tag) override { replies.push_back(tag); }
    void onErrorCounted(int count) override {
        said.push_back("error counted " + std::to_string(count));
    }
    void onResend(Tag tag) override {
        said.push_back("resend");
        resent.push_back(tag);
    }
    void onLinkLost(Tag) override { said.push_back("link lost"); }

    // The declaration order is the construction order: clock before timers and port, both before
    // link, and steps last, because each member takes references to the ones above it.
    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    sim::DeviceModel device;
    Link link{port, timers};
    std::vector<std::string> said;
    std::vector<Tag> replies;
    std::vector<Tag> resent;
    LinkSteps steps{*this, *this, link, timers};
};

using Said = std::vector<std::string>;
// Period of the LinkStep timer these tests assume: a step armed at t fires at t + 80 ms.
constexpr int kTickMs = 80;

// For each row of the step table, checks the row against the expected one, then arms that step on
// a muted link with no answering device and checks it acts once, exactly at the tick.
TEST(LinkStepsPart, EachStepRunsItsRowOnceAtTheLinkStepTick) {
    using enum StepAction;
    const struct {
        LinkStepRow row;
        Said said;  // what the tick does
    } cases[] = {
        {{LinkStep::IdentifyInterface, Send, tag::kIdentifyInterface, true}, {"send 7"}},
        {{LinkStep::WritePumpTest, Send, tag::kTestWrite, false}, {"send c"}},
        {{LinkStep::RequestLiveData, Send, tag::kLiveData, false}, {"send D"}},
        {{LinkStep::Retry, CountError, tag::kNone, false}, {"error counted 1", "resend"}},
        {{LinkStep::Lock, Send, tag::kLock, true}, {"send L"}},
        {{LinkStep::StartDashboardPoll, StartDashboardPoll, tag::kNone, true}, {"dashboard poll"}},
        {{LinkStep::ProbeNextPort, ProbeNextPort, tag::kNone, true}, {"probe next port"}},
        {{LinkStep::IdentifyForUpload, Send, tag::kIdentifyForUpload, true}, {"send V"}},
        {{LinkStep::IdentifyForDownload, Send, tag::kIdentifyForDownload, true}, {"send v"}},
    };
    // Fails at compile time if a LinkStep is added without a case here.
    static_assert(std::size(cases) == kLinkStepCount);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LinkStepRow& want = cases[i].row;
        SCOPED_TRACE(i);
        const LinkStepRow& row = LinkStepTable()[i];
        // Row i must be step i, so the table can be indexed directly by the step's value.
        EXPECT_EQ(static_cast<std::size_t>(want.step), i) << "the rows follow LinkStep";
        EXPECT_EQ(row.step, want.step);
        EXPECT_EQ(row.action, want.action);
        EXPECT_EQ(row.request, want.request);
        EXPECT_EQ(row.sequence, want.sequence);

        StepRig rig;
        rig.OpenPort(nullptr);
        // Muting first shows that firing a step unmutes the link, so the reply to what it sends is
        // heard.
        rig.link.mute();
        rig.steps.Arm(want.step);
        EXPECT_TRUE(rig.steps.armed());
        // While armed, HoldSequence reports the row's sequence flag; once fired with no request
        // left in flight it reports false.
        EXPECT_EQ(rig.steps.HoldSequence(), want.sequence) << "armed, it holds if a sequence's";
        // At 79 ms nothing has happened; the step acts only on the 80th millisecond.
        rig.clock.advance(kTickMs - 1);
        EXPECT_TRUE(rig.said.empty());
        rig.clock.advance(1);
        EXPECT_EQ(rig.said, cases[i].said);
        EXPECT_FALSE(rig.steps.armed());
        EXPECT_FALSE(rig.link.muted()) << "the step's reply must be heard";
        EXPECT_FALSE(rig.steps.HoldSequence()) << "executed, and nothing went out";
        // Eight more periods bring no repeat, since the timer is off after the shot.
        rig.clock.advance(10 * kTickMs);
        EXPECT_EQ(rig.said, cases[i].said) << "one shot";
    }
}

// Covers cancel, re-arm, choosing a step without arming it, and changing the chosen step under a
// running period; each case then runs ten periods and must end disarmed.
TEST(LinkStepsPart, OnlyAnArmedStepRunsAndOnlyTheLastOneChosen) {
    const struct {
        const char* name;
        void (*act)(StepRig&);
        Said said;
    } cases[] = {
        {"cancelled before its tick",
         [](StepRig& r) {
             r.steps.Arm(LinkStep::Lock);
             r.clock.advance(kTickMs / 2);
             r.steps.Cancel();
         },
         {}},
        {"armed again before its tick: the later step, once, at the first tick",
         [](StepRig& r) {
             r.steps.Arm(LinkStep::Lock);
             r.clock.advance(kTickMs / 2);
             r.steps.Arm(LinkStep::IdentifyForUpload);
             r.clock.advance(kTickMs / 2);
             EXPECT_EQ(r.said, Said{"send V"});
         },
         {"send V"}},
        {"chosen but not armed",
         [](StepRig& r) {
             r.steps.SetNext(LinkStep::Lock);
             EXPECT_FALSE(r.steps.armed());
             EXPECT_FALSE(r.steps.HoldSequence());
         },
         {}},
        {"chosen, then the armed step changed without a new period",
         [](StepRig& r) {
             r.steps.Arm(LinkStep::RequestLiveData);
             r.steps.SetNext(LinkStep::Retry);
         },
         {"error counted 1", "resend"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig rig;
        rig.OpenPort(nullptr);
        c.act(rig);
        rig.clock.advance(10 * kTickMs);
        EXPECT_EQ(rig.said, c.said);
        EXPECT_FALSE(rig.steps.armed());
    }

    // The step chosen beforehand is what the link-step timer runs once it is started.
    StepRig rig;
    // SetNext alone never starts the timer; only enabling LinkStep directly makes the chosen step
    // fire one period later.
    rig.steps.SetNext(LinkStep::ProbeNextPort);
    rig.clock.advance(10 * kTickMs);
    EXPECT_TRUE(rig.said.empty());
    rig.timers.setEnabled(TimerId::LinkStep, true);
    rig.clock.advance(kTickMs);
    EXPECT_EQ(rig.said, Said{"probe next port"});
}

// Two pump-test outputs queued 40 ms apart fall into one period; the later value replaces the
// earlier one and a single "send c" goes out.
TEST(LinkStepsPart, PumpTestOutputsQueuedWithinOneTickGoOutOnceAsTheLastOne) {
    StepRig rig;
    rig.steps.QueueTestWrite(20);
    rig.clock.advance(kTickMs / 2);
    rig.steps.QueueTestWrite(100);
    // Address 254 then the output, each high byte first.
    EXPECT_EQ(rig.steps.vars().testWrite, (std::array<Byte, 4>{0x00, 0xFE, 0x00, 0x64}));
    rig.clock.advance(kTickMs / 2);
    EXPECT_EQ(rig.said, Said{"send c"});
    EXPECT_FALSE(rig.steps.HoldSequence()) << "a pump-test write is no sequence";
    rig.clock.advance(10 * kTickMs);
    EXPECT_EQ(rig.said, Said{"send c"});
}

// Sends a request on the link directly: while its reply is awaited, the identification and the
// lock hold the link and the poll does not; once the device answers, none of them holds.
TEST(LinkStepsPart, ASequenceRequestHoldsTheLinkUntilItsReplyComes) {
    const struct {
        const char* name;
        Tag tag;
        Bytes frame;
        Parity parity;
        bool holds;
    } cases[] = {
        {"the interface's identification", tag::kIdentifyInterface, IdentifyFrame(), Parity::Space,
         true},
        {"the lock", tag::kLock, LockFrame(), Parity::Mark, true},
        {"the poll", tag::kLiveData, LiveDataRequestFrame(), Parity::Mark, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig rig;
        rig.OpenPort(&rig.device);
        // Each request goes out with its own parity; the device answers each case with the parity
        // set here.
        rig.link.setParity(c.parity);
        ASSERT_TRUE(rig.link.send(c.tag, c.frame));
        EXPECT_EQ(rig.steps.HoldSequence(), c.holds) << "awaiting its reply";
        // Stops one millisecond short of the reply timeout, so the reply seen is a real answer and
        // not the effect of a timeout.
        rig.clock.advance(IntervalMs(TimerId::ReplyTimeout) - 1);
        ASSERT_EQ(rig.replies, std::vector<Tag>{c.tag});
        EXPECT_FALSE(rig.steps.HoldSequence()) << "answered";
    }
}

// With the lock in flight and no device answering, the Retry step counts one error on the link,
// and the link's listener reports the resend of the lock.
TEST(LinkStepsPart, RetryCountsAnErrorWhichResendsTheRequestInFlight) {
    StepRig rig;
    rig.OpenPort(nullptr);
    rig.link.send(tag::kLock, LockFrame());
    rig.steps.Arm(LinkStep::Retry);
    rig.clock.advance(kTickMs);
    EXPECT_EQ(rig.link.errorCount(), 1);
    EXPECT_EQ(rig.resent, std::vector<Tag>{tag::kLock});
    EXPECT_EQ(rig.said, (Said{"error counted 1", "resend"}))
        << "the resend is the request table's, not the step's";
}

// Queuing a test write arms WritePumpTest and stores the word-write payload for kPumpTestAddress,
// so the next tick sends it.
TEST(LinkStepsPart, PumpTestWriteIsQueuedForTheNextStep) {
    StepRig rig;
    rig.steps.QueueTestWrite(37);
    EXPECT_TRUE(rig.steps.armed());
    EXPECT_EQ(rig.steps.vars().linkStep, LinkStep::WritePumpTest);
    EXPECT_EQ(rig.steps.vars().testWrite, WordWritePayload(kPumpTestAddress, 37));
}

// A held link comes from an armed sequence step, or from a Retry or an awaited reply whose
// in-flight request belongs to a sequence: kBlockRead and kPendingWrite hold, while kLiveData,
// kTestWrite and kAccessWrite do not.
TEST(LinkStepsPart, OnlySequenceStepsAndRetriesOfSequenceRequestsHoldTheLink) {
    struct Case {
        LinkStep step;
        bool armed;
        Tag inFlight;
        bool replyAwaited;
        bool holds;
    };
    const Case cases[] = {
        {LinkStep::Lock, true, tag::kNone, false, true},
        {LinkStep::IdentifyForUpload, true, tag::kLiveData, false, true},
        {LinkStep::WritePumpTest, true, tag::kNone, false, false},
        {LinkStep::RequestLiveData, true, tag::kTestWrite, true, false},
        {LinkStep::Retry, true, tag::kBlockRead, false, true},
        {LinkStep::Retry, true, tag::kLiveData, false, false},
        {LinkStep::Retry, false, tag::kBlockRead, false, false},
        {LinkStep::RequestLiveData, false, tag::kPendingWrite, true, true},
        {LinkStep::RequestLiveData, false, tag::kAccessWrite, true, false},
    };
    StepRig rig;
    for (const Case& c : cases) {
        // One rig serves every case, so halting the link and stopping the LinkStep timer clear
        // what the previous case left behind.
        rig.link.halt();
        rig.timers.setEnabled(TimerId::LinkStep, false);
        // The tag is taken even when the closed port lets nothing out.
        if (c.inFlight != tag::kNone) rig.link.send(c.inFlight, {});
        // An enabled reply timeout stands in for a reply being awaited for the in-flight tag.
        rig.timers.setEnabled(TimerId::ReplyTimeout, c.replyAwaited);
        rig.steps.SetNext(c.step);
        if (c.armed) rig.steps.Arm(c.step);
        EXPECT_EQ(rig.steps.HoldSequence(), c.holds) << int(c.step) << " " << int(c.inFlight);
    }
}

}  // namespace
}  // namespace rkx::test
