// The request table and the link-step table: one row per request and per step, and the
// one-shot link step built alone with a fake host.
#include "connection/request_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "connection/link_steps.h"
#include "link/link.h"
#include "link/reply_table.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx {
namespace {

TEST(RequestTable, EveryRequestHasItsRowAndReplyRule) {
    // Which requests a panel's close must not interrupt with a poll.
    struct Case {
        Tag tag;
        bool sequence;
    };
    const Case cases[] = {
        {tag::kIdentifyInterface, true},
        {tag::kSearchProbe, false},
        {tag::kIdentifyForUpload, true},
        {tag::kIdentifyForDownload, true},
        {tag::kSetup1, true},
        {tag::kSetup2, true},
        {tag::kSetup3, true},
        {tag::kSerial, true},
        {tag::kAccessQuery, true},
        {tag::kAccessQueryForDownload, true},
        {tag::kAccessWrite, false},
        {tag::kLiveData, false},
        {tag::kBlockRead, true},
        {tag::kPendingWrite, true},
        {tag::kTestWrite, false},
        {tag::kLock, true},
        {tag::kDownloadEnd, true},
        {tag::kPasswordCheck, false},
        {tag::kNewPassword, false},
    };
    ASSERT_EQ(std::size(cases), tag::kAll.size());
    for (const Case& c : cases) {
        const RequestRow* row = RequestTable::Find(c.tag);
        ASSERT_NE(row, nullptr) << int(c.tag);
        EXPECT_TRUE(row->send && row->reply && row->resend) << int(c.tag);
        EXPECT_EQ(IsSequenceRequest(c.tag), c.sequence) << int(c.tag);
        EXPECT_TRUE(FindReplyRule(c.tag)) << int(c.tag);
    }
    EXPECT_EQ(RequestTable::Find(tag::kNone), nullptr);
    EXPECT_FALSE(IsSequenceRequest(tag::kNone));
}

struct FakeStepHost : LinkSteps::Host {
    void SendRequest(Tag tag) override { sent.push_back(tag); }
    void StartDashboardPoll() override { ++dashboardPolls; }
    void ProbeNextPort() override { ++probes; }
    std::vector<Tag> sent;
    int dashboardPolls = 0;
    int probes = 0;
};

struct QuietListener : LinkListener {
    void onReply(Tag) override {}
    void onBlockBytes(std::size_t) override {}
    void onBadReply() override {}
    void onSendFailed(SendFailure) override {}
    void onErrorCounted(int) override {}
    void onResend(Tag tag) override { resent.push_back(tag); }
    std::vector<Tag> resent;
    void onLinkLost(Tag) override {}
};

struct LinkStepsRig : ::testing::Test {
    LinkStepsRig() { link.setListener(&listener); }
    QuietListener listener;
    test::VirtualClock clock;
    test::VirtualTimers timers{clock};
    test::SimPort port{clock};
    Link link{port, timers};
    FakeStepHost host;
    LinkSteps steps{host, link, timers};
};

TEST_F(LinkStepsRig, EachStepDoesWhatItsRowSays) {
    struct Case {
        LinkStep step;
        std::vector<Tag> sent;
        int dashboardPolls;
        int probes;
    };
    const Case cases[] = {
        {LinkStep::IdentifyInterface, {tag::kIdentifyInterface}, 0, 0},
        {LinkStep::WritePumpTest, {tag::kTestWrite}, 0, 0},
        {LinkStep::RequestLiveData, {tag::kLiveData}, 0, 0},
        {LinkStep::Lock, {tag::kLock}, 0, 0},
        {LinkStep::StartDashboardPoll, {}, 1, 0},
        {LinkStep::ProbeNextPort, {}, 0, 1},
        {LinkStep::IdentifyForUpload, {tag::kIdentifyForUpload}, 0, 0},
        {LinkStep::IdentifyForDownload, {tag::kIdentifyForDownload}, 0, 0},
    };
    for (const Case& c : cases) {
        host = {};
        link.mute();
        steps.Arm(c.step);
        EXPECT_TRUE(steps.armed());
        steps.OnTick();
        EXPECT_FALSE(steps.armed()) << "one shot";
        EXPECT_FALSE(link.muted()) << "the step's reply must be read";
        EXPECT_EQ(host.sent, c.sent) << int(c.step);
        EXPECT_EQ(host.dashboardPolls, c.dashboardPolls) << int(c.step);
        EXPECT_EQ(host.probes, c.probes) << int(c.step);
    }
}

TEST_F(LinkStepsRig, RetryCountsAnErrorWhichResendsTheRequestInFlight) {
    port.attach("COM3", nullptr);
    link.aimPortAt("COM3");
    ASSERT_TRUE(link.open());
    link.send(tag::kLock, LockFrame());
    steps.Arm(LinkStep::Retry);
    steps.OnTick();
    EXPECT_EQ(link.errorCount(), 1);
    EXPECT_EQ(listener.resent, std::vector<Tag>{tag::kLock});
    EXPECT_TRUE(host.sent.empty()) << "the resend is the request table's, not the step's";
}

TEST_F(LinkStepsRig, PumpTestWriteIsQueuedForTheNextStep) {
    steps.QueueTestWrite(37);
    EXPECT_TRUE(steps.armed());
    EXPECT_EQ(steps.vars().linkStep, LinkStep::WritePumpTest);
    EXPECT_EQ(steps.vars().testWrite, WordWritePayload(kPumpTestAddress, 37));
}

TEST_F(LinkStepsRig, OnlySequenceStepsAndRetriesOfSequenceRequestsHoldTheLink) {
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
    for (const Case& c : cases) {
        link.halt();
        timers.setEnabled(TimerId::LinkStep, false);
        // The tag is taken even when the closed port lets nothing out.
        if (c.inFlight != tag::kNone) link.send(c.inFlight, {});
        timers.setEnabled(TimerId::ReplyTimeout, c.replyAwaited);
        steps.SetNext(c.step);
        if (c.armed) steps.Arm(c.step);
        EXPECT_EQ(steps.HoldSequence(), c.holds) << int(c.step) << " " << int(c.inFlight);
    }
}

}  // namespace
}  // namespace rkx
