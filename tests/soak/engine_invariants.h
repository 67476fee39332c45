// Properties of the engine that must hold between any two events, whatever the peer sends,
// however late, and whatever the operator does. The fuzzer aborts on the first violation;
// the soak test fails on it. Each check returns a sentence naming what broke, or nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/engine.h"
#include "link/reply_table.h"
#include "link/serial_port.h"
#include "link/timer_service.h"
#include "settings/field_ranges.h"

namespace rkx::invariants {

// Transfer steps that a tick of the write-pacing timer acts on: the serial-number request
// of the upload handshake, the four write groups, the pause before "R", and "R" itself.
inline bool IsPendingTransferStep(TransferStep step) {
    return step != TransferStep::Idle && step != TransferStep::EndSent;
}

// A list index may be anything a byte of a reply can carry (an index beyond the last item
// is kept, so the controller's word survives a round trip); a number must be in its range.
inline bool FieldInRange(const FieldInfo& info, int v) {
    if (info.kind == FieldKind::Numeric) return info.Clamp(v) == v;
    return v >= 0 && v <= 255;
}

// One broken property: a short stable name (for tolerance lists and counts) and a sentence.
struct Violation {
    std::string_view id;
    std::string text;
};
using Violations = std::vector<Violation>;

inline void CheckSettings(const ControllerSettings& s, Violations& out) {
    for (const auto& f : kPumpFields) {
        const int v = s.*f.member;
        if (!FieldInRange(f.info, v)) {
            out.push_back({"setting-range",
                           std::string(f.info.name) + " = " + std::to_string(v) + " out of range"});
        }
    }
    for (const auto& signal : kCanSignals) {
        const CanSignalSettings& c = s.*signal.member;
        for (const auto& f : kCanFields) {
            const int v = c.*f.member;
            // The four flags are bits of one packed byte: 0 or 1 only.
            const bool flag = f.info.kind == FieldKind::List;
            const bool ok = flag ? (v == 0 || v == 1) : FieldInRange(f.info, v);
            if (!ok) {
                out.push_back({"setting-range", std::string(signal.stem) + "." +
                                                    std::string(f.info.name) + " = " +
                                                    std::to_string(v) + " out of range"});
            }
        }
    }
}

// Everything that must hold after each event. `timers` and `port` are the ones the engine
// was built with.
inline Violations Check(const Engine& engine, const SerialPort& port, const TimerService& timers) {
    Violations out;
    const Link& link = engine.link();
    const TransferSequence& transfer = engine.transfer();
    auto on = [&](TimerId id) { return timers.isEnabled(id); };

    // Six counted errors take the link offline and clear the count in the same breath.
    if (link.errorCount() < 0 || link.errorCount() > 5) {
        out.push_back({"comm-errors", "CommErrorCount = " + std::to_string(link.errorCount())});
    }
    if (link.replyCount() != static_cast<int>(link.reply().size())) {
        out.push_back({"rx-count", "reply count " + std::to_string(link.replyCount()) +
                                       " but the reply holds " +
                                       std::to_string(link.reply().size()) + " bytes"});
    }
    // A running time-out must have something to time: a request that went out on an open
    // port and a reply rule to judge its answer by.
    if (on(TimerId::ReplyTimeout)) {
        if (!port.isOpen())
            out.push_back({"timeout-closed-port", "the reply time-out runs with the port closed"});
        if (!FindReplyRule(link.lastCommand())) {
            out.push_back({"timeout-no-request", "the reply time-out runs with no request sent"});
        }
        // A deaf receiver is fine only while a step that un-mutes it is on its way; else
        // every reply is ignored and the link is dropped after six time-outs.
        const bool unmuteComing =
            on(TimerId::LinkStep) || (on(TimerId::WritePacing) && transfer.stepDone());
        if (link.muted() && !unmuteComing) {
            out.push_back({"timeout-deaf",
                           "the reply time-out runs while the receiver is muted and nothing will "
                           "un-mute it"});
        }
    }
    if (on(TimerId::WritePacing)) {
        // A tick either executes a pending step or, with stepDone() set, disarms itself.
        if (!IsPendingTransferStep(transfer.step()) && !transfer.stepDone()) {
            out.push_back({"sequencer-idle", "the write pacing runs with TransferStep " +
                                                 std::to_string(static_cast<int>(transfer.step())) +
                                                 " and no step done"});
        }
        // Waiting for stepDone() is only sound while a reply or a link step will bring it.
        if (!transfer.stepDone() && !on(TimerId::ReplyTimeout) && !on(TimerId::LinkStep)) {
            out.push_back(
                {"sequencer-stuck", "the write pacing waits for stepDone() at TransferStep " +
                                        std::to_string(static_cast<int>(transfer.step())) +
                                        " with nothing outstanding"});
        }
    }
    // The poll only runs while it can reach the controller.
    if (on(TimerId::LivePoll) && !engine.online()) {
        out.push_back({"poll-offline", "the live poll runs while offline"});
    }
    // Settings change on few events; the last settings found in range need no second look.
    static thread_local std::optional<ControllerSettings> lastInRange;
    if (!lastInRange || !(*lastInRange == engine.settings())) {
        const std::size_t before = out.size();
        CheckSettings(engine.settings(), out);
        if (out.size() == before) lastInRange = engine.settings();
    }
    return out;
}

// The connection handshake runs alone: from the identification of the CAN interface on, the
// tool on its own sends nothing but the next request of the handshake or a retry of the
// current one, each at the parity of its party, until the access query has gone out. Any
// other frame in between means two sequences share the link, and a reply to one is judged
// by the other's tag. An operator action may cut in by design; the caller then calls Reset.
class HandshakeOrder {
  public:
    void Reset() { stage_ = kNone; }

    // Every frame the tool writes, in order, with the tag it went out under (tag::kNone when
    // not known: the frame is then judged by its bytes).
    std::optional<Violation> Observe(const Bytes& frame, Parity parity, Tag tag) {
        const int stage = StageOf(frame, parity, tag);
        const int before = stage_;
        if (stage == 0) {  // a (new) handshake starts
            stage_ = 0;
        } else if (before == kNone) {
            return CheckParity(stage, parity, frame);
        } else if (before == kAccess && stage != kAccess) {
            stage_ = kNone;  // the handshake is over; the transfer or the poll takes the link
            return std::nullopt;
        } else if (stage == before || stage == before + 1 ||
                   (before == kIdentifyController && stage == kAccess)) {
            stage_ = stage;
        } else {
            stage_ = kNone;
            return Violation{"handshake-order",
                             ToHex(frame) + " sent in the middle of the handshake (after stage " +
                                 std::to_string(before) + ")"};
        }
        return CheckParity(stage, parity, frame);
    }

  private:
    static constexpr int kNone = -1;
    static constexpr int kIdentifyController = 4;
    static constexpr int kAccess = 6;

    // 0 "V" to the interface, 1-3 its set-up, 4 "V" to the controller, 5 "S", 6 "a";
    // kNone for any other frame.
    static int StageOf(const Bytes& frame, Parity parity, Tag tag) {
        if (frame.empty()) return kNone;
        switch (frame.front()) {
            case 'V':
                if (tag == tag::kSearchProbe) return kNone;
                if (tag == tag::kIdentifyInterface) return 0;
                if (tag == tag::kIdentifyForUpload || tag == tag::kIdentifyForDownload) return 4;
                return parity == Parity::Space ? 0 : kIdentifyController;
            case 0x82:
                return 1;
            case 0x83:
                return 2;
            case 0x84:
                return 3;
            case 'S':
                return 5;
            case 'a':
                return kAccess;
            default:
                return kNone;
        }
    }

    // The interface answers only at SPACE, the controller only at MARK.
    static std::optional<Violation> CheckParity(int stage, Parity parity, const Bytes& frame) {
        if (stage < 1 || stage > 3 || parity == Parity::Space) return std::nullopt;
        return Violation{"handshake-parity",
                         ToHex(frame) + " for the CAN interface sent at MARK parity"};
    }

    int stage_ = kNone;
};

inline std::string Join(const Violations& violations) {
    std::string text;
    for (const auto& v : violations) {
        text += (text.empty() ? "" : "; ") + std::string(v.id) + ": " + v.text;
    }
    return text;
}

}  // namespace rkx::invariants
