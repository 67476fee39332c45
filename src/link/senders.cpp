// Every request leaves through SendFrame; each sender decides whether it may send and how
// the port is prepared for it.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

bool Engine::SendFrame(const Bytes& bytes) {
    if (!port_.isOpen()) {
        ShowBox(BoxKind::Error, std::string(msg::kSendOnClosedPort));
        return false;
    }
    link_.RxCount = 0;
    link_.RxBuffer.clear();
    if (!port_.write(bytes)) {
        StopPolling();
        StopTransferSteps();
        timers_.setEnabled(TimerId::LinkStep, false);
        SetOnline(false);
        ShowBox(BoxKind::Error, std::string(msg::kWriteError));
        return false;
    }
    timers_.setEnabled(TimerId::ReplyTimeout, true);
    return true;
}

bool Engine::OpenPort() {
    if (!port_.open()) return false;
    portVanishedHandled_ = false;
    return true;
}

bool Engine::OpenPortOrReport() {
    if (port_.isOpen()) return true;
    port_.setName(link_.ComPortName);
    if (OpenPort()) return true;
    // Nothing is sent and no time-out armed; the operator sees why.
    ShowBox(BoxKind::Error, port_.errorText());
    return false;
}

// A request sent from a panel: a dropped link may have muted the receiver, and its answer
// must still be read; a download started with Alt+P leaves the panels usable, and its
// sequencer would take this request's answer for its own acknowledgement, so the download
// gives the link up.
void Engine::TakeLinkForPanel() {
    link_.RxMuted = false;
    AbandonTransfer();
}

void Engine::SendIdentifyInterface() {
    port_.setName(link_.ComPortName);
    if (!OpenPort()) {
        StopPolling();
        timers_.setEnabled(TimerId::WritePacing, false);
        timers_.setEnabled(TimerId::LinkStep, false);
        if (steps_.FirstConnectPending) {
            timers_.setEnabled(TimerId::ConnectRetry, true);
            return;
        }
        SetOnline(false);
        ShowBox(BoxKind::Error, std::string(msg::kPortNotAvailable));
        return;
    }
    port_.beginUpdate();
    port_.purge();
    port_.setParity(Parity::Space);
    port_.endUpdate();
    link_.LastCommand = tag::kIdentifyInterface;
    SendFrame(IdentifyFrame());
}

void Engine::SendSearchProbe() {
    if (!port_.isOpen()) {
        const auto index = static_cast<std::size_t>(link_.PortSearchIndex);
        bool opened = false;
        if (index < portList_.size()) {
            port_.setName(portList_[index]);
            opened = OpenPort();
        }
        if (!opened) {
            StopPolling();
            timers_.setEnabled(TimerId::WritePacing, false);
            timers_.setEnabled(TimerId::LinkStep, false);
            SetOnline(false);
            steps_.LinkStep = 19;
            link_.PortSearchIndex += 1;
            if (link_.PortSearchIndex <= static_cast<int>(portList_.size())) {
                timers_.setEnabled(TimerId::LinkStep, true);
            } else {
                ShowSearchExhausted();
            }
            return;
        }
        port_.purge();
    }
    link_.RxMuted = false;
    port_.setParity(Parity::Space);
    link_.LastCommand = tag::kSearchProbe;
    SendFrame(IdentifyFrame());
}

void Engine::ShowSearchExhausted() {
    screen_.portDialog.searchingVisible = false;
    ShowBox(BoxKind::Warning, std::string(msg::kNoPortFound));
}

void Engine::SendIdentifyForUpload() {
    if (!port_.isOpen()) {
        port_.setName(link_.ComPortName);
        if (!OpenPort()) {
            StopPolling();
            timers_.setEnabled(TimerId::WritePacing, false);
            timers_.setEnabled(TimerId::LinkStep, false);
            SetOnline(false);
            ShowBox(BoxKind::Error, std::string(msg::kPortNotAvailableUpload));
            return;
        }
    }
    port_.purge();
    link_.LastCommand = tag::kIdentifyForUpload;
    SendFrame(IdentifyFrame());
}

void Engine::SendIdentifyForDownload() {
    if (!OpenPortOrReport()) return;
    link_.LastCommand = tag::kIdentifyForDownload;
    SendFrame(IdentifyFrame());
}

void Engine::SendSerialRequest() {
    if (!OpenPortOrReport()) return;
    link_.LastCommand = tag::kSerial;
    SendFrame(SerialRequestFrame());
}

void Engine::SendInterfaceSetup(Byte command) {
    link_.LastCommand = command;
    SendFrame(InterfaceSetupFrame(command));
    RefreshCommErrors();
}

void Engine::SendAccessQuery() {
    if (!OnlineWithPortOpen()) return;
    link_.LastCommand = tag::kAccessQuery;
    SendFrame(AccessQueryFrame());
    RefreshCommErrors();
}

void Engine::SendAccessQueryForDownload() {
    if (!OnlineWithPortOpen()) return;
    link_.LastCommand = tag::kAccessQueryForDownload;
    SendFrame(AccessQueryFrame());
    RefreshCommErrors();
}

void Engine::SendAccessBits() {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.LastCommand = tag::kAccessWrite;
    SendFrame(AccessWriteFrame(EncodeAccessBits(screen_.access)));
    RefreshCommErrors();
}

void Engine::SendLiveDataRequest() {
    if (!OnlineWithPortOpen()) return;
    link_.LastCommand = tag::kLiveData;
    // After a failed write the link is offline; polling must not start again behind it.
    if (!SendFrame(LiveDataRequestFrame())) return;
    timers_.setEnabled(TimerId::LivePoll, true);
    RefreshCommErrors();
}

void Engine::SendBlockRead(int start, int count) {
    if (!OnlineWithPortOpen()) return;
    port_.purge();
    link_.LastCommand = tag::kBlockRead;
    SendFrame(BlockReadFrame(start, count));
}

void Engine::SendPendingWrite() {
    if (!OnlineWithPortOpen()) {
        steps_.StepDone = true;
        return;
    }
    link_.LastCommand = tag::kPendingWrite;
    SendFrame(WordWriteFrame(steps_.PendingWrite));
}

void Engine::SendTestWrite() {
    if (!OnlineWithPortOpen()) {
        steps_.StepDone = true;
        return;
    }
    link_.LastCommand = tag::kTestWrite;
    SendFrame(WordWriteFrame(steps_.PendingWrite));
}

void Engine::SendLock() {
    if (!online()) return;
    link_.LastCommand = tag::kLock;
    SendFrame(LockFrame());
    // SendFrame already armed the time-out when the frame went out; arming it after a
    // refused send would leave a time-out ticking with nothing to answer it.
    RefreshCommErrors();
}

void Engine::SendDownloadEnd() {
    steps_.TransferStep = kDownloadEndSent;
    link_.LastCommand = tag::kDownloadEnd;
    SendFrame(DownloadEndFrame());
}

void Engine::SendPasswordCheck(const std::string& padded) {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.LastCommand = tag::kPasswordCheck;
    SendFrame(PasswordCheckFrame(padded));
    RefreshCommErrors();
}

void Engine::SendNewPassword(const std::string& padded) {
    if (!OpenPortOrReport()) return;
    TakeLinkForPanel();
    link_.LastCommand = tag::kNewPassword;
    SendFrame(NewPasswordFrame(padded));
    RefreshCommErrors();
}

}  // namespace rkx
