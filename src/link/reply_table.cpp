/*
 * Holds one reply rule per request tag and the set of first bytes a reply may start with. Link
 * screens each buffer's first byte with IsAcceptedFirstByte, then fetches the rule for its last
 * tag with FindReplyRule. A static_assert ties the table to tag::kAll at compile time.
 */
#include "link/reply_table.h"

#include <algorithm>
#include <array>

namespace rkx {
namespace {

using enum Completion;

// Tags that share a command share a rule shape: all four identify tags expect 'V' and at least 11
// bytes, and both write tags expect 'Y'. The block read's length is 0 because Link takes it from
// expectBlock.
constexpr std::array kReplyTable = {
    ReplyRule{tag::kIdentifyInterface, 'V', AtLeast, 11, true},
    ReplyRule{tag::kSearchProbe, 'V', AtLeast, 11, true},
    ReplyRule{tag::kSetup1, 0x82, FirstByte, 1, false},
    ReplyRule{tag::kSetup2, 0x83, FirstByte, 1, false},
    ReplyRule{tag::kSetup3, 0x84, FirstByte, 1, false},
    ReplyRule{tag::kIdentifyForUpload, 'V', AtLeast, 11, true},
    ReplyRule{tag::kIdentifyForDownload, 'V', AtLeast, 11, true},
    ReplyRule{tag::kSerial, 'S', AtLeast, 8, true},
    ReplyRule{tag::kAccessQuery, 'a', AtLeast, 4, true},
    ReplyRule{tag::kAccessQueryForDownload, 'a', AtLeast, 4, true},
    ReplyRule{tag::kAccessWrite, 'A', AtLeast, 4, true},
    ReplyRule{tag::kLiveData, 'D', AtLeast, 30, true},
    ReplyRule{tag::kBlockRead, 'Z', ExactBlock, 0, true},
    ReplyRule{tag::kPendingWrite, 'Y', FirstByte, 1, false},
    ReplyRule{tag::kTestWrite, 'Y', FirstByte, 1, false},
    ReplyRule{tag::kLock, 'L', FirstByte, 1, false},
    ReplyRule{tag::kDownloadEnd, 'R', FirstByte, 1, false},
    ReplyRule{tag::kPasswordCheck, 'p', AtLeast, 4, true},
    ReplyRule{tag::kNewPassword, 'P', AtLeast, 4, true},
};

// A tag in kAll with no row, or with two rows, stops the build.
static_assert(tag::CoversEveryTagOnce(kReplyTable, [](const ReplyRule& r) { return r.tag; }),
              "every request needs one reply rule");

// Checked before any rule is looked up; a first byte outside this list makes Link clear the buffer
// and reject the reply.
constexpr std::array<Byte, 17> kAcceptedFirstBytes = {'A', 'B', 'C', 'D', 'L', 'P',  'R',  'S', 'V',
                                                      'Y', 'Z', 'a', 'f', 'p', 0x82, 0x83, 0x84};

}  // namespace

std::optional<ReplyRule> FindReplyRule(Tag tag) {
    // Linear search on the tag field; tag::kNone has no row, so it yields nullopt.
    const auto it = std::ranges::find(kReplyTable, tag, &ReplyRule::tag);
    if (it == kReplyTable.end()) return std::nullopt;
    return *it;
}

bool IsAcceptedFirstByte(Byte b) {
    return std::ranges::find(kAcceptedFirstBytes, b) != kAcceptedFirstBytes.end();
}

}  // namespace rkx
