// The request table: one row per request, each with its reply rule. The link-step table and
// the one-shot link step are link_steps_part_test.cpp's.
#include "connection/request_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/reply_table.h"

namespace rkx {
namespace {

TEST(RequestTable, EveryRequestHasItsRowAndReplyRule) {
    // Which requests a panel's close must not interrupt with a poll.
    // And which part holds each conversation.
    using enum Conversation;
    struct Case {
        Tag tag;
        bool sequence;
        Conversation owner;
    };
    const Case cases[] = {
        {tag::kIdentifyInterface, true, Handshake},
        {tag::kSearchProbe, false, PortSearch},
        {tag::kIdentifyForUpload, true, Handshake},
        {tag::kIdentifyForDownload, true, Handshake},
        {tag::kSetup1, true, Handshake},
        {tag::kSetup2, true, Handshake},
        {tag::kSetup3, true, Handshake},
        {tag::kSerial, true, Handshake},
        {tag::kAccessQuery, true, Handshake},
        {tag::kAccessQueryForDownload, true, Handshake},
        {tag::kAccessWrite, false, Access},
        {tag::kLiveData, false, LivePoll},
        {tag::kBlockRead, true, Transfer},
        {tag::kPendingWrite, true, Transfer},
        {tag::kTestWrite, false, LinkSteps},
        {tag::kLock, true, LinkSteps},
        {tag::kDownloadEnd, true, Transfer},
        {tag::kPasswordCheck, false, Access},
        {tag::kNewPassword, false, Access},
    };
    ASSERT_EQ(std::size(cases), tag::kAll.size());
    for (const Case& c : cases) {
        const RequestRow* row = RequestTable::Find(c.tag);
        ASSERT_NE(row, nullptr) << int(c.tag);
        EXPECT_EQ(row->owner, c.owner) << int(c.tag);
        EXPECT_EQ(IsSequenceRequest(c.tag), c.sequence) << int(c.tag);
        EXPECT_TRUE(FindReplyRule(c.tag)) << int(c.tag);
    }
    EXPECT_EQ(RequestTable::Find(tag::kNone), nullptr);
    EXPECT_FALSE(IsSequenceRequest(tag::kNone));
}

}  // namespace
}  // namespace rkx
