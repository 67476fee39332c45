// One row per request the tool sends, in the manner of a fieldbus stack's request objects:
// how it goes out, what its good reply does, what its resend takes, and whether it belongs to
// a sequence (connect, upload, download, lock) rather than to the poll or a panel. What its
// reply looks like (first byte, length, checksum) is the link's reply table's row of the
// same tag. Adding a request is a tag in tag::kAll, one row here and one in the reply table.
#pragma once

#include "link/protocol.h"

namespace rkx {

class Engine;

struct RequestRow {
    Tag tag;
    bool sequence;
    // Sends the request from its owner's state (the frame builders are in protocol.h); each
    // sender decides whether it may send and how the port is prepared.
    void (*send)(Engine&, Tag);
    // A complete reply with its first byte and checksum checked.
    void (*reply)(Engine&, Tag, const Bytes&);
    // The time-out or a bad reply calls for the request once more.
    void (*resend)(Engine&, Tag);
};

struct RequestTable {
    // The row of `tag`, or nullptr for a tag without one (only tag::kNone).
    static const RequestRow* Find(Tag tag);
};

// A request of a connect, upload, download or lock sequence.
bool IsSequenceRequest(Tag tag);

}  // namespace rkx
