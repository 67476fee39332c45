/*
 * ShapeReply applies damage faults in a fixed order (wrong first byte, checksum bump, stray byte),
 * then adds the delay, then cuts the reply into chunks. Each FaultRule::take that fires uses up
 * one of that rule's remaining times.
 */
#include "faults.h"

#include <algorithm>

namespace rkx::sim {
namespace {

std::vector<ReplyChunk> Pieces(const Bytes& reply, int pieceCount, int firstDelayMs, int gapMs) {
    const auto size = static_cast<int>(reply.size());
    // Clamped to 1..size so that no piece is empty; for example, 5 bytes in 2 pieces gives 3 then
    // 2.
    pieceCount = std::clamp(pieceCount, 1, std::max(size, 1));
    std::vector<ReplyChunk> chunks;
    int start = 0;
    for (int i = 0; i < pieceCount; ++i) {
        // Spread the remainder over the first pieces so sizes differ by at most one.
        const int length = size / pieceCount + (i < size % pieceCount ? 1 : 0);
        chunks.push_back({i == 0 ? firstDelayMs : gapMs,
                          Bytes(reply.begin() + start, reply.begin() + start + length)});
        start += length;
    }
    return chunks;
}

}  // namespace

bool FaultRule::take(Byte request) {
    // A disabled rule or one for another command returns false without spending a use.
    if (!enabled || (command && *command != request)) return false;
    if (times) {
        if (*times <= 0) return false;
        // The use that brings the count to zero also disables the rule; a count already at zero or
        // below never fires.
        if (--*times == 0) enabled = false;
    }
    return true;
}

std::vector<ReplyChunk> ShapeReply(Faults& faults, Byte command, Bytes reply,
                                   bool replyCarriesChecksum, int baseDelayMs) {
    if (reply.empty()) return {};
    if (faults.wrongFirstByte.take(command)) reply.front() = kWrongFirstByte;
    // The rule is only taken when there is a checksum, so a counted rule is not spent on
    // checksum-less replies.
    if (replyCarriesChecksum && faults.badChecksum.take(command)) ++reply.back();
    if (faults.strayByte.take(command)) reply.push_back(kStrayByte);

    int delay = std::max(baseDelayMs, 0);
    if (faults.late.take(command)) delay += std::max(faults.lateMs, 0);

    // Byte-by-byte is tested before split, so a reply gets at most one kind of chunking.
    if (faults.byteByByte.take(command)) {
        return Pieces(reply, static_cast<int>(reply.size()), delay, std::max(faults.byteGapMs, 0));
    }
    if (faults.split.take(command)) {
        return Pieces(reply, faults.splitPieces, delay, std::max(faults.splitGapMs, 0));
    }
    return {{delay, std::move(reply)}};
}

}  // namespace rkx::sim
