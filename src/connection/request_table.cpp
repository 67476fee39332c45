#include "connection/request_table.h"

#include <algorithm>
#include <array>

#include "connection/engine.h"

namespace rkx {

const RequestRow* RequestTable::Find(Tag tag) {
    constexpr bool kSequence = true;
    constexpr bool kPollOrPanel = false;
    // The requests whose resend is a plain send again.
    constexpr auto again = [](Engine& e, Tag t) { e.SendRequest(t); };
    static constexpr std::array kRows = {
        RequestRow{
            tag::kIdentifyInterface, kSequence, [](Engine& e, Tag) { e.SendIdentifyInterface(); },
            [](Engine& e, Tag, const Bytes& rx) { e.handshake_.OnInterfaceVersion(ReplyText(rx)); },
            again},
        RequestRow{tag::kSearchProbe, kPollOrPanel, [](Engine& e, Tag) { e.ports_.Probe(); },
                   [](Engine& e, Tag, const Bytes&) { e.ports_.OnProbeReply(); }, again},
        RequestRow{tag::kSetup1, kSequence, [](Engine& e, Tag t) { e.SendInterfaceSetup(t); },
                   [](Engine& e, Tag t, const Bytes&) { e.handshake_.OnSetupAcknowledged(t); },
                   [](Engine& e, Tag t) { e.ResendInterfaceSetup(t); }},
        RequestRow{tag::kSetup2, kSequence, [](Engine& e, Tag t) { e.SendInterfaceSetup(t); },
                   [](Engine& e, Tag t, const Bytes&) { e.handshake_.OnSetupAcknowledged(t); },
                   [](Engine& e, Tag t) { e.ResendInterfaceSetup(t); }},
        RequestRow{tag::kSetup3, kSequence, [](Engine& e, Tag t) { e.SendInterfaceSetup(t); },
                   [](Engine& e, Tag t, const Bytes&) { e.handshake_.OnSetupAcknowledged(t); },
                   [](Engine& e, Tag t) { e.ResendInterfaceSetup(t); }},
        RequestRow{tag::kIdentifyForUpload, kSequence,
                   [](Engine& e, Tag) { e.SendIdentifyForUpload(); },
                   [](Engine& e, Tag, const Bytes& rx) {
                       e.handshake_.OnControllerVersionForUpload(ReplyText(rx));
                   },
                   again},
        RequestRow{tag::kIdentifyForDownload, kSequence,
                   [](Engine& e, Tag) { e.SendIdentifyForDownload(); },
                   [](Engine& e, Tag, const Bytes& rx) {
                       e.handshake_.OnControllerVersionForDownload(ReplyText(rx));
                   },
                   again},
        RequestRow{
            tag::kSerial, kSequence, [](Engine& e, Tag) { e.SendSerialRequest(); },
            [](Engine& e, Tag, const Bytes& rx) { e.handshake_.OnSerialNumber(ReplyText(rx)); },
            again},
        RequestRow{
            tag::kAccessQuery, kSequence, [](Engine& e, Tag) { e.SendAccessQuery(); },
            [](Engine& e, Tag t, const Bytes& rx) { e.HandleAccessReply(ReadWord(rx, 1), t); },
            again},
        // The download's access query is resent like the upload's rather than left to raise
        // a box at every time-out.
        RequestRow{
            tag::kAccessQueryForDownload, kSequence,
            [](Engine& e, Tag) { e.SendAccessQueryForDownload(); },
            [](Engine& e, Tag t, const Bytes& rx) { e.HandleAccessReply(ReadWord(rx, 1), t); },
            again},
        RequestRow{tag::kAccessWrite, kPollOrPanel, [](Engine& e, Tag) { e.SendAccessBits(); },
                   [](Engine& e, Tag, const Bytes& rx) {
                       if (!e.access_.OnAccessWriteAnswer(ReplyVerdict(rx))) e.onBadReply();
                   },
                   again},
        RequestRow{tag::kLiveData, kPollOrPanel, [](Engine& e, Tag) { e.SendLiveDataRequest(); },
                   [](Engine& e, Tag, const Bytes&) { e.OnLiveDataReply(); }, again},
        // The sequencer sends the block it is at; a resend asks for the same block.
        RequestRow{tag::kBlockRead, kSequence,
                   [](Engine& e, Tag) { e.transfer_.ResendBlockRead(); },
                   [](Engine& e, Tag, const Bytes& rx) { e.transfer_.OnBlockReply(rx); }, again},
        RequestRow{tag::kPendingWrite, kSequence, [](Engine& e, Tag) { e.transfer_.ResendWrite(); },
                   [](Engine& e, Tag, const Bytes&) { e.OnWordWriteAcknowledged(); }, again},
        RequestRow{tag::kTestWrite, kPollOrPanel, [](Engine& e, Tag) { e.SendTestWrite(); },
                   [](Engine& e, Tag, const Bytes&) { e.OnTestWriteAcknowledged(); },
                   [](Engine& e, Tag) { e.ResendTestWrite(); }},
        RequestRow{tag::kLock, kSequence, [](Engine& e, Tag) { e.SendLock(); },
                   [](Engine& e, Tag, const Bytes&) { e.OnLocked(); }, again},
        // "R" makes the controller restart: the very same frame goes again.
        RequestRow{tag::kDownloadEnd, kSequence, [](Engine& e, Tag) { e.SendDownloadEnd(); },
                   [](Engine& e, Tag, const Bytes&) { e.OnDownloadEndAcknowledged(); },
                   [](Engine& e, Tag) { e.link_.resend(); }},
        RequestRow{tag::kPasswordCheck, kPollOrPanel,
                   [](Engine& e, Tag) { e.SendPasswordCheck(e.access_.PaddedEntry()); },
                   [](Engine& e, Tag t, const Bytes& rx) {
                       if (!e.access_.OnPasswordAnswer(t, ReplyVerdict(rx))) e.onBadReply();
                   },
                   again},
        RequestRow{tag::kNewPassword, kPollOrPanel,
                   [](Engine& e, Tag) { e.SendNewPassword(e.access_.PaddedEntry()); },
                   [](Engine& e, Tag, const Bytes& rx) { e.OnNewPasswordAnswer(rx); },
                   again},
    };
    static_assert(tag::CoversEveryTagOnce(kRows, [](const RequestRow& r) { return r.tag; }),
                  "every request needs one row");
    const auto it = std::ranges::find(kRows, tag, &RequestRow::tag);
    return it == kRows.end() ? nullptr : &*it;
}

bool IsSequenceRequest(Tag tag) {
    const RequestRow* row = RequestTable::Find(tag);
    return row != nullptr && row->sequence;
}

}  // namespace rkx
