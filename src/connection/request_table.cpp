/*
 * Maps each request tag to the conversation that owns it and to whether it belongs to a sequence.
 * Find is the single lookup: the engine uses it to route sends, replies and resends, and
 * IsSequenceRequest uses it too. The rows are a function-local constexpr array. Compilation fails
 * unless tag::CoversEveryTagOnce accepts them.
 */
#include "connection/request_table.h"

#include <algorithm>
#include <array>

namespace rkx {

const RequestRow* RequestTable::Find(Tag tag) {
    // These give the third field a name, so each row reads as words rather than a bare true or
    // false.
    constexpr bool kSequence = true;
    constexpr bool kPollOrPanel = false;
    using enum Conversation;
    static constexpr std::array kRows = {
        RequestRow{tag::kIdentifyInterface, Handshake, kSequence},
        RequestRow{tag::kSearchProbe, PortSearch, kPollOrPanel},
        RequestRow{tag::kSetup1, Handshake, kSequence},
        RequestRow{tag::kSetup2, Handshake, kSequence},
        RequestRow{tag::kSetup3, Handshake, kSequence},
        RequestRow{tag::kIdentifyForUpload, Handshake, kSequence},
        RequestRow{tag::kIdentifyForDownload, Handshake, kSequence},
        RequestRow{tag::kSerial, Handshake, kSequence},
        RequestRow{tag::kAccessQuery, Handshake, kSequence},
        RequestRow{tag::kAccessQueryForDownload, Handshake, kSequence},
        RequestRow{tag::kAccessWrite, Access, kPollOrPanel},
        RequestRow{tag::kLiveData, LivePoll, kPollOrPanel},
        RequestRow{tag::kBlockRead, Transfer, kSequence},
        RequestRow{tag::kPendingWrite, Transfer, kSequence},
        RequestRow{tag::kTestWrite, LinkSteps, kPollOrPanel},
        RequestRow{tag::kLock, LinkSteps, kSequence},
        RequestRow{tag::kDownloadEnd, Transfer, kSequence},
        RequestRow{tag::kPasswordCheck, Access, kPollOrPanel},
        RequestRow{tag::kNewPassword, Access, kPollOrPanel},
    };
    static_assert(tag::CoversEveryTagOnce(kRows, [](const RequestRow& r) { return r.tag; }),
                  "every request needs one row");
    // A linear search of the rows by their tag member returns the first match, or nullptr when no
    // row has the tag.
    const auto it = std::ranges::find(kRows, tag, &RequestRow::tag);
    return it == kRows.end() ? nullptr : &*it;
}

// A tag without a row counts as not belonging to a sequence.
bool IsSequenceRequest(Tag tag) {
    const RequestRow* row = RequestTable::Find(tag);
    return row != nullptr && row->sequence;
}

}  // namespace rkx
