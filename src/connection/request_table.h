// One row per request the tool sends: the part that holds its conversation, and whether it
// belongs to a sequence (connect, upload, download, lock) rather than to the poll or a panel.
// The owner sends it, takes its good reply and decides its resend (`RequestOwner`); what the
// reply looks like (first byte, length, checksum) is the link's reply table's row of the
// same tag. Adding a request is a tag in tag::kAll, one row here, one in the reply table and
// its handling in the owner.
#pragma once

#include "link/protocol.h"

namespace rkx {

// The parts that hold a conversation with the controller.
enum class Conversation {
    Handshake,   // the interface's set-up, the controller's version and serial, access bits
    Transfer,    // the upload's block reads, the download's word writes and its "R"
    Access,      // the access level and the password
    PortSearch,  // the probe of each port the search passes
    LivePoll,    // the live values
    LinkSteps,   // the lock and the pump test's output, sent from the link step
};
inline constexpr std::size_t kConversationCount = 6;

struct RequestRow {
    Tag tag;
    Conversation owner;
    bool sequence;
};

struct RequestTable {
    // The row of `tag`, or nullptr for a tag without one (only tag::kNone).
    static const RequestRow* Find(Tag tag);
};

// A request of a connect, upload, download or lock sequence.
bool IsSequenceRequest(Tag tag);

}  // namespace rkx
