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

}  // namespace
}  // namespace rkx
