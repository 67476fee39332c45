// Missing and bad replies: count, resend by tag, and drop the link at the sixth in a row.
#include "connection/engine.h"
#include "connection/messages.h"
#include "connection/password.h"

namespace rkx {
namespace {
constexpr int kCommErrorThreshold = 6;
}

void Engine::StopPolling() {
    timers_.setEnabled(TimerId::Timer1, false);
    timers_.setEnabled(TimerId::Timer2, false);
    link_.RxMuted = true;
}

void Engine::RejectReply() {
    StopPolling();
    ArmLinkStep(6);
}

void Engine::HandleCommError() {
    ClearRx();
    if (!port_.isOpen()) return;
    port_.purge();
    link_.CommErrorCount += 1;
    RefreshCommErrors();

    if (link_.CommErrorCount >= kCommErrorThreshold) {
        StopPolling();
        SetOnline(false);
        link_.CommErrorCount = 0;
        ClearRx();
        if (link_.LastCommand == tag::kSearchProbe) {
            if (port_.isOpen()) port_.close();
            link_.PortSearchIndex += 1;
            SendSearchProbe();
        }
        return;
    }

    switch (link_.LastCommand) {
        case tag::kSearchProbe:
            SendSearchProbe();
            break;
        case tag::kIdentifyInterface:
            SendIdentifyInterface();
            break;
        case tag::kIdentifyForUpload:
            SendIdentifyForUpload();
            break;
        case tag::kIdentifyForDownload:
            SendIdentifyForDownload();
            break;
        case tag::kSerial:
            SendSerialRequest();
            break;
        case tag::kSetup1:
        case tag::kSetup2:
        case tag::kSetup3:
            // The set-up commands are for the CAN interface, which answers only at SPACE.
            // A stray byte after the last acknowledgement (the line already at MARK) would
            // otherwise resend it where nobody answers until the link drops.
            port_.setParity(Parity::Space);
            SendInterfaceSetup(link_.LastCommand);
            break;
        case tag::kAccessQuery:
            SendAccessQuery();
            break;
        // The download's access query is resent like the upload's rather than left to
        // raise a box at every time-out.
        case tag::kAccessQueryForDownload:
            SendAccessQueryForDownload();
            break;
        case tag::kAccessWrite:
            SendAccessBits();
            break;
        case tag::kLiveData:
            SendLiveDataRequest();
            break;
        case tag::kBlockRead:
            SendBlockRead(steps_.BlockStart, steps_.BlockLength);
            break;
        case tag::kPendingWrite:
            SendPendingWrite();
            if (steps_.TransferStep != 0) timers_.setEnabled(TimerId::Timer3, true);
            break;
        case tag::kTestWrite:
            ArmLinkStep(1);
            if (steps_.TransferStep != 0) timers_.setEnabled(TimerId::Timer3, true);
            break;
        case tag::kLock:
            SendLock();
            break;
        case tag::kDownloadEnd:
            link_.LastCommand = tag::kDownloadEnd;
            SendFrame(DownloadEndFrame());
            break;
        case tag::kPasswordCheck:
            SendPasswordCheck(PadPassword(passwordEntry_));
            break;
        case tag::kNewPassword:
            SendNewPassword(PadPassword(passwordEntry_));
            break;
        default:
            ShowBox(BoxKind::Error, std::string(msg::kCommErrorTest2));
            break;
    }
}

void Engine::ComPort1Break() {
    ShowBox(BoxKind::Error, std::string(msg::kLineBreak));
    Changed();
}

void Engine::ComPort1Error() {
    ShowBox(BoxKind::Error, std::string(msg::kLineError));
    Changed();
}

void Engine::PortVanished() {
    // The port library keeps reporting a pulled cable; one report is enough.
    if (portVanishedHandled_) return;
    portVanishedHandled_ = true;
    StopPolling();
    timers_.setEnabled(TimerId::Timer3, false);
    timers_.setEnabled(TimerId::Timer4, false);
    SetOnline(false);
    ShowBox(BoxKind::Error, std::string(msg::kWriteError));
    Changed();
}

}  // namespace rkx
