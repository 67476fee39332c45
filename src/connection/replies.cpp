// What a good reply does, by the tag of the request it answers. The link has already
// checked its first byte, its length and its checksum.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::onReply(Tag tag) {
    const Bytes& rx = link_.reply();
    switch (tag) {
        case tag::kIdentifyInterface:
            handshake_.OnInterfaceVersion(ReplyText(rx));
            break;
        case tag::kSearchProbe:
            ports_.OnProbeReply();
            break;
        case tag::kSetup1:
        case tag::kSetup2:
        case tag::kSetup3:
            handshake_.OnSetupAcknowledged(tag);
            break;
        case tag::kIdentifyForUpload:
            handshake_.OnControllerVersionForUpload(ReplyText(rx));
            break;
        case tag::kIdentifyForDownload:
            handshake_.OnControllerVersionForDownload(ReplyText(rx));
            break;
        case tag::kSerial:
            handshake_.OnSerialNumber(ReplyText(rx));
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
            transfer_.OnBlockReply(rx);
            break;
        case tag::kPendingWrite:
            link_.clearErrors();
            transfer_.OnWordAcknowledged();
            break;
        case tag::kTestWrite:
            link_.clearErrors();
            transfer_.MarkStepDone();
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
            transfer_.OnEndAcknowledged();
            SendLiveDataRequest();
            Emit(EngineEvent::DownloadDone);
            break;
        case tag::kPasswordCheck:
        case tag::kNewPassword: {
            const Verdict verdict = ReplyVerdict(rx);
            if (!access_.OnPasswordAnswer(tag, verdict)) {
                onBadReply();
            } else if (tag == tag::kNewPassword && verdict == Verdict::Ok) {
                Emit(EngineEvent::PasswordChanged);
            }
            break;
        }
        default:
            break;
    }
}

void Engine::ControllerVersionRead(const std::string& version) {
    identity_.controllerVersion = version;
    if (compare_.active()) {
        compare_.TakeVersion(version);
    } else {
        SetEditorVersion(version);
    }
}

void Engine::ControllerSerialRead(const std::string& serial) {
    if (compare_.active()) {
        compare_.TakeSerial(serial);
    } else {
        SetSerialNumber(serial);
    }
}

void Engine::InterfaceVersionRead(const std::string& version) {
    identity_.interfaceVersion = version;
}

void Engine::EndConnection(bool offline) {
    StopPolling();
    if (offline) SetOnline(false);
    screen_.progress.visible = false;
}

}  // namespace rkx
