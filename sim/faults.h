// Misbehaviour that the simulated devices can be told to show, so the tool's time-out,
// retry and reply checks can be exercised against a peer that gets things wrong.
#pragma once

#include <optional>
#include <vector>

#include "link/protocol.h"

namespace rkx::sim {

// One reply as the tool receives it: `delayMs` after the previous chunk (the first chunk
// counts from the request).
struct ReplyChunk {
    int delayMs;
    Bytes bytes;

    bool operator==(const ReplyChunk&) const = default;
};

// Which requests a fault touches: all of them or only those of one command byte, for ever
// or only the next `times` of them.
struct FaultRule {
    bool enabled = false;
    std::optional<Byte> command;
    std::optional<int> times;

    static FaultRule Always() { return {true, std::nullopt, std::nullopt}; }
    static FaultRule For(Byte command, std::optional<int> times = std::nullopt) {
        return {true, command, times};
    }

    // True when the rule touches a request of `command`; uses up one of `times`.
    bool take(Byte request);
};

// The first byte a reply gets under `wrongFirstByte`: one the tool accepts as the start of
// some reply, yet no request expects it.
inline constexpr Byte kWrongFirstByte = 'B';
// The byte that `strayByte` appends.
inline constexpr Byte kStrayByte = 0x55;

struct Faults {
    FaultRule noReply;
    FaultRule badChecksum;  // replies that carry a checksum get it off by one
    FaultRule wrongFirstByte;
    FaultRule strayByte;  // one byte more after the reply
    FaultRule refuse;     // "NO" to "A", "p" and "P" whatever they carry
    FaultRule late;
    int lateMs = 600;  // beyond the tool's 500 ms reply time-out
    FaultRule split;
    int splitPieces = 2;
    int splitGapMs = 20;
    FaultRule byteByByte;
    int byteGapMs = 2;
    int garbageEveryMs = 0;  // unsolicited bytes on the line; 0 for none
};

// Turns a finished reply to a request of `command` into the chunks to send, applying the
// damage and timing faults that touch it. `replyCarriesChecksum` tells whether the last
// byte is a checksum that `badChecksum` may spoil.
std::vector<ReplyChunk> ShapeReply(Faults& faults, Byte command, Bytes reply,
                                   bool replyCarriesChecksum, int baseDelayMs);

}  // namespace rkx::sim
