// What each outstanding request expects back: first byte, when the reply is complete and
// whether it carries a checksum. The dispatcher is driven by this table.
#pragma once

#include <optional>
#include <span>

#include "link/protocol.h"

namespace rkx {

enum class Completion {
    FirstByte,   // decided on the first byte alone; no count, no checksum
    AtLeast,     // complete once `length` bytes have arrived; checksum on the last byte
    ExactBlock,  // complete at exactly 2 bytes per word read + 2; more never completes
};

struct ReplyRule {
    Tag tag;
    Byte firstByte;
    Completion completion;
    int length;  // minimum length for AtLeast; unused otherwise
    bool checksum;
};

// The rule for `tag`, or nullopt for a tag without a row (only the empty tag).
std::optional<ReplyRule> FindReplyRule(Tag tag);

// First bytes that any reply may start with; anything else is dropped at once.
bool IsAcceptedFirstByte(Byte b);

// Expected length of a block-read reply of `count` words.
inline int BlockReplyLength(int count) {
    return 2 * count + 2;
}

}  // namespace rkx
