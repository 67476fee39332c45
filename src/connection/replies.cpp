// What a good reply does, by the tag of the request it answers. The link has already
// checked its first byte, its length and its checksum.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::onReply(Tag tag) {
    const Bytes& rx = link_.reply();
    switch (tag) {
        case tag::kIdentifyInterface:
            HandleInterfaceIdentification();
            break;
        case tag::kSearchProbe:
            ports_.OnProbeReply();
            break;
        case tag::kSetup1:
        case tag::kSetup2:
            link_.clearErrors();
            SendInterfaceSetup(static_cast<Byte>(tag + 1));
            break;
        case tag::kSetup3:
            link_.clearErrors();
            link_.clearReply();
            link_.setParity(Parity::Mark);
            steps_.StepDone = true;
            ArmLinkStep(steps_.DownloadMode ? LinkStep::IdentifyForDownload
                                            : LinkStep::IdentifyForUpload);
            break;
        case tag::kIdentifyForUpload:
            HandleUploadIdentification();
            break;
        case tag::kIdentifyForDownload:
            HandleDownloadIdentification();
            break;
        case tag::kSerial:
            if (compare_.active) {
                compare_.serial = ReplyText(link_.reply());
            } else {
                SetSerialNumber(ReplyText(link_.reply()));
            }
            SetOnline(true);
            SendAccessQuery();
            break;
        case tag::kAccessQuery:
        case tag::kAccessQueryForDownload:
            HandleAccessReply(ReadWord(rx, 1), tag);
            break;
        case tag::kAccessWrite:
            if (!access_.OnAccessWriteAnswer(ReplyVerdict(rx))) onBadReply();
            break;
        case tag::kLiveData:
            timers_.setEnabled(TimerId::LivePoll, false);
            timers_.setEnabled(TimerId::LivePoll, true);
            ShowLiveData();
            link_.clearErrors();
            link_.clearReply();
            break;
        case tag::kBlockRead:
            HandleBlockReply();
            break;
        case tag::kPendingWrite:
            link_.clearErrors();
            steps_.StepDone = true;
            break;
        case tag::kTestWrite:
            link_.clearErrors();
            steps_.StepDone = true;
            ArmLinkStep(LinkStep::RequestLiveData);
            break;
        case tag::kLock:
            link_.clearErrors();
            screen_.upDownMenu.visible = false;
            SetFunctionButtons(true);
            timers_.setEnabled(TimerId::LivePoll, true);
            Emit(EngineEvent::Locked);
            break;
        case tag::kDownloadEnd:
            SetFunctionButtons(true);
            steps_.TransferStep = TransferStep::Idle;
            SendLiveDataRequest();
            Emit(EngineEvent::DownloadDone);
            break;
        case tag::kPasswordCheck:
        case tag::kNewPassword:
            if (!access_.OnPasswordAnswer(tag, ReplyVerdict(rx))) onBadReply();
            break;
        default:
            break;
    }
}

void Engine::HandleInterfaceIdentification() {
    const std::string text = ReplyText(link_.reply());
    if (IsCanInterfaceVersion(text)) {
        link_.clearReply();
        SendInterfaceSetup(tag::kSetup1);
        return;
    }
    StopPolling();
    SetOnline(false);
    screen_.progress.visible = false;
    ShowBox(BoxKind::Warning, Message{MessageId::InterfaceNotSupported,
                                      std::string(msg::kDongleVersionPrefix) + text +
                                          std::string(msg::kNotSupportedTail)});
}

void Engine::HandleUploadIdentification() {
    if (compare_.active) {
        compare_.version = ReplyText(link_.reply());
    } else {
        SetEditorVersion(ReplyText(link_.reply()));
    }
    link_.clearReply();
    steps_.StepDone = true;
    steps_.TransferStep = TransferStep::RequestSerial;
    timers_.setEnabled(TimerId::WritePacing, true);
}

void Engine::HandleDownloadIdentification() {
    const std::string system = ReplyText(link_.reply());
    const std::string file = identity_.version;
    if (IsControllerVersion(system)) {
        const char fileRevision = file.size() >= 4 ? file[3] : '\0';
        if (fileRevision != system[3]) {
            const BoxAnswer answer =
                ShowBox(BoxKind::Warning,
                        Message{MessageId::FileDoesNotMatch,
                                std::string(msg::kFileMismatchPrefix) + file +
                                    std::string(msg::kSystemVersionPrefix) + system},
                        BoxButtons::CancelIgnore);
            if (answer != BoxAnswer::Ignore) {
                StopPolling();
                screen_.progress.visible = false;
                SetFunctionButtons(true);
                return;
            }
            ShowBox(BoxKind::Warning, msg::kUploadAfterDownload);
        }
        link_.clearReply();
        steps_.StepDone = true;
        SetOnline(true);
        SendAccessQueryForDownload();
        return;
    }
    StopPolling();
    SetOnline(false);
    screen_.progress.visible = false;
    ShowBox(BoxKind::Warning,
            Message{MessageId::VersionNotSupported, std::string(msg::kVersionPrefix) + system +
                                                        std::string(msg::kNotSupportedTail)});
    if (!file.starts_with("L-TZ")) {
        StopPolling();
        screen_.progress.visible = false;
        ShowBox(BoxKind::Warning, msg::kVelmorOnly);
    }
}

}  // namespace rkx
