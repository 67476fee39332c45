// Every received byte passes through OnBytesReceived. The reply table says, per tag, which
// first byte is expected, when the reply is complete and whether a checksum closes it;
// the actions below say what a good reply does.
#include "connection/engine.h"
#include "connection/messages.h"
#include "link/reply_table.h"

namespace rkx {
namespace {

// Compares the two bytes after the lead byte with a two-letter verdict; a reply shorter than three
// bytes never matches.
bool IsVerdict(const Bytes& reply, const char* verdict) {
    return reply.size() >= 3 && reply[1] == verdict[0] && reply[2] == verdict[1];
}

}  // namespace

// RxCount and RxBuffer are reset together; OnBytesReceived grows both by each piece, so they stay
// equal in length.
void Engine::ClearRx() {
    link_.RxCount = 0;
    link_.RxBuffer.clear();
}

// Drops the lead byte and the last byte; a 5-byte reply yields its middle 3, and a 2-byte reply
// yields an empty text.
std::string Engine::ReplyText() const {
    const auto& b = link_.RxBuffer;
    if (b.size() < 2) return {};
    return std::string(b.begin() + 1, b.end() - 1);
}

void Engine::OnBytesReceived(std::size_t count) {
    // Returns before reading the port, so bytes arriving while muted stay unread in the port.
    if (link_.RxMuted) return;
    const Bytes piece = port_.read(count);
    if (piece.empty()) return;
    link_.RxBuffer.insert(link_.RxBuffer.end(), piece.begin(), piece.end());
    link_.RxCount += static_cast<int>(piece.size());

    // The whole buffer's first byte is checked on every piece, so one unaccepted lead byte
    // discards everything gathered so far.
    if (!IsAcceptedFirstByte(link_.RxBuffer.front())) {
        ClearRx();
        RejectReply();
    } else {
        DispatchReply(piece.size());
    }
    // Called on both paths, so observers see every received piece.
    Changed();
}

// The rule for the last command sent decides when the buffer holds a whole reply; only then does
// the second switch act on it.
void Engine::DispatchReply(std::size_t pieceSize) {
    const auto rule = FindReplyRule(link_.LastCommand);
    if (!rule) return;  // nothing was asked yet: leave the bytes where they are
    const auto& rx = link_.RxBuffer;

    // Only a first-byte reply stops its time-out here; the other kinds leave the timer running, so
    // their time-out still ends the wait.
    if (rx.front() != rule->firstByte) {
        if (rule->completion == Completion::FirstByte) timers_.setEnabled(TimerId::ReplyTimeout, false);
        RejectReply();
        return;
    }

    switch (rule->completion) {
        case Completion::FirstByte:
            timers_.setEnabled(TimerId::ReplyTimeout, false);
            break;
        case Completion::AtLeast:
            // Incomplete: the timer keeps running and the bytes wait for the next piece.
            if (link_.RxCount < rule->length) return;
            timers_.setEnabled(TimerId::ReplyTimeout, false);
            if (!ChecksumMatches(rx)) {
                RejectReply();
                return;
            }
            break;
        case Completion::ExactBlock:
            // Progress grows by each piece before the length test, so the bar advances while the
            // block is still arriving.
            screen_.progress.progress += static_cast<int>(pieceSize);
            // A count that passes the block length never equals it, which leaves the restarted
            // time-out to end the wait.
            if (link_.RxCount != BlockReplyLength(steps_.BlockLength)) {
                // Each piece gives the rest of the block another full time-out.
                timers_.setEnabled(TimerId::ReplyTimeout, false);
                timers_.setEnabled(TimerId::ReplyTimeout, true);
                return;
            }
            if (!ChecksumMatches(rx)) {
                RejectReply();
                return;
            }
            link_.CommErrorCount = 0;
            timers_.setEnabled(TimerId::ReplyTimeout, false);
            break;
    }

    // Reached only for a complete reply with the expected lead byte, and with the checksum checked
    // where the rule asks for one.
    switch (link_.LastCommand) {
        case tag::kIdentifyInterface:
            HandleInterfaceIdentification();
            break;
        case tag::kSearchProbe:
            HandleSearchProbeReply();
            break;
        case tag::kSetup1:
        case tag::kSetup2:
            link_.CommErrorCount = 0;
            // The next setup tag is the current one plus one, so the three setup tags must stay
            // consecutive.
            SendInterfaceSetup(static_cast<Byte>(link_.LastCommand + 1));
            break;
        case tag::kSetup3:
            link_.CommErrorCount = 0;
            ClearRx();
            // After the third setup reply the buffer is cleared and parity switched before the
            // next link step is armed, which depends on whether a download is under way.
            port_.setParity(Parity::Mark);
            steps_.StepDone = true;
            ArmLinkStep(steps_.DownloadMode ? -2 : -1);
            break;
        case tag::kIdentifyForUpload:
            HandleUploadIdentification();
            break;
        case tag::kIdentifyForDownload:
            HandleDownloadIdentification();
            break;
        case tag::kSerial:
            (compare_.active ? compare_.serial : screen_.serialNumber) = ReplyText();
            SetOnline(true);
            SendAccessQuery();
            break;
        case tag::kAccessQuery:
        case tag::kAccessQueryForDownload:
            // The word starting right after the lead byte carries the access answer.
            HandleAccessReply(ReadWord(rx, 1), link_.LastCommand);
            break;
        case tag::kAccessWrite:
            HandleAccessWriteReply();
            break;
        case tag::kLiveData:
            // Disabling and re-enabling restarts the poll interval, so the next poll is timed from
            // this reply.
            timers_.setEnabled(TimerId::LivePoll, false);
            timers_.setEnabled(TimerId::LivePoll, true);
            ShowLiveData();
            link_.CommErrorCount = 0;
            ClearRx();
            break;
        case tag::kBlockRead:
            HandleBlockReply();
            break;
        case tag::kPendingWrite:
            link_.CommErrorCount = 0;
            steps_.StepDone = true;
            break;
        case tag::kTestWrite:
            link_.CommErrorCount = 0;
            steps_.StepDone = true;
            ArmLinkStep(3);
            break;
        case tag::kLock:
            link_.CommErrorCount = 0;
            screen_.upDownMenu.visible = false;
            SetFunctionButtons(true);
            timers_.setEnabled(TimerId::LivePoll, true);
            Emit(EngineEvent::Locked);
            break;
        case tag::kDownloadEnd:
            SetFunctionButtons(true);
            steps_.TransferStep = 0;
            SendLiveDataRequest();
            Emit(EngineEvent::DownloadDone);
            break;
        case tag::kPasswordCheck:
        case tag::kNewPassword:
            HandlePasswordReply(link_.LastCommand);
            break;
        default:
            break;
    }
}

// Any other interface version stops polling, goes offline and shows the text received in the
// warning.
void Engine::HandleInterfaceIdentification() {
    const std::string text = ReplyText();
    if (IsCanInterfaceVersion(text)) {
        ClearRx();
        SendInterfaceSetup(tag::kSetup1);
        return;
    }
    StopPolling();
    SetOnline(false);
    screen_.progress.visible = false;
    ShowBox(BoxKind::Warning,
            std::string(msg::kDongleVersionPrefix) + text + std::string(msg::kNotSupportedTail));
}

void Engine::HandleSearchProbeReply() {
    // The reply bytes are kept when the version does not match.
    if (!IsCanInterfaceVersion(ReplyText())) return;  // the search stops on this port
    ClearRx();
    const auto index = static_cast<std::size_t>(link_.PortSearchIndex);
    // An index past the listed ports falls back to the open port's own name.
    const std::string found = index < portList_.size() ? portList_[index] : port_.name();
    screen_.portDialog.editCommport = found;
    screen_.functions.comport.caption = found;
    screen_.portDialog.searchingVisible = false;
}

void Engine::HandleUploadIdentification() {
    (compare_.active ? compare_.version : screen_.versionInfo) = ReplyText();
    ClearRx();
    steps_.StepDone = true;
    steps_.TransferStep = 5;
    timers_.setEnabled(TimerId::WritePacing, true);
}

// The fourth character of the file's version must match the controller's; Cancel abandons the
// download, and Ignore continues after a second warning.
void Engine::HandleDownloadIdentification() {
    const std::string system = ReplyText();
    const std::string file = screen_.versionInfo;
    if (IsControllerVersion(system)) {
        const char fileRevision = file.size() >= 4 ? file[3] : '\0';
        if (fileRevision != system[3]) {
            const BoxAnswer answer = ShowBox(BoxKind::Warning,
                                             std::string(msg::kFileMismatchPrefix) + file +
                                                 std::string(msg::kSystemVersionPrefix) + system,
                                             BoxButtons::CancelIgnore);
            if (answer != BoxAnswer::Ignore) {
                StopPolling();
                screen_.progress.visible = false;
                SetFunctionButtons(true);
                return;
            }
            ShowBox(BoxKind::Warning, std::string(msg::kUploadAfterDownload));
        }
        ClearRx();
        steps_.StepDone = true;
        SetOnline(true);
        SendAccessQueryForDownload();
        return;
    }
    StopPolling();
    SetOnline(false);
    screen_.progress.visible = false;
    ShowBox(BoxKind::Warning,
            std::string(msg::kVersionPrefix) + system + std::string(msg::kNotSupportedTail));
    // A file version not starting with that prefix adds a further warning after the
    // unsupported-version box.
    if (!file.starts_with("L-TZ")) {
        StopPolling();
        screen_.progress.visible = false;
        ShowBox(BoxKind::Warning, std::string(msg::kVelmorOnly));
    }
}

// OK closes the panels, unmutes reception and applies the level; NO stops polling and warns;
// anything else is rejected as a bad reply.
void Engine::HandleAccessWriteReply() {
    const auto& rx = link_.RxBuffer;
    if (IsVerdict(rx, "OK")) {
        screen_.accessPanel.visible = false;
        screen_.options.visible = false;
        screen_.options.pumpSettingsVisible = true;
        SetFunctionButtons(true);
        link_.RxMuted = false;
        ApplyAccessLevel();
    } else if (IsVerdict(rx, "NO")) {
        timers_.setEnabled(TimerId::LivePoll, false);
        ShowBox(BoxKind::Warning, std::string(msg::kAccessRefused));
    } else {
        RejectReply();
    }
}

// The check tag asks for a new password when the access panel is open and otherwise opens that
// panel; the new-password tag closes everything on OK.
void Engine::HandlePasswordReply(Tag tag) {
    const auto& rx = link_.RxBuffer;
    const bool ok = IsVerdict(rx, "OK");
    if (!ok && !IsVerdict(rx, "NO")) {
        RejectReply();
        return;
    }
    auto& panel = screen_.passwordPanel;
    if (tag == tag::kPasswordCheck) {
        if (ok && screen_.accessPanel.visible) {
            panel.prompt = "Enter New Password :";
            ClearPasswordEntry();
        } else if (ok) {
            panel.visible = false;
            screen_.accessPanel.visible = true;
        } else {
            timers_.setEnabled(TimerId::LivePoll, false);
            ShowBox(BoxKind::Warning, std::string(msg::kPasswordWrong));
            ClearPasswordEntry();
        }
        return;
    }
    if (ok) {
        panel.visible = false;
        screen_.accessPanel.visible = false;
        screen_.options.visible = false;
        screen_.options.pumpSettingsVisible = true;
        passwordEntry_.clear();
        NewPasswordEntry.clear();
        // The operator is done with the panels: hand the window and the polling back as
        // leaving them with Cancel does.
        SetFunctionButtons(true);
        link_.RxMuted = false;
        SendLiveDataRequest();
    } else {
        ShowBox(BoxKind::Warning, std::string(msg::kNewPasswordRefused));
        ClearPasswordEntry();
    }
}

void Engine::ClearPasswordEntry() {
    passwordEntry_.clear();
    // A counter rather than a flag, so each clear reads as a new request even when the previous
    // one was never reset.
    screen_.passwordPanel.clearRequests += 1;
}

}  // namespace rkx
