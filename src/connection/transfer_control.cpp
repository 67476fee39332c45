#include "connection/transfer_control.h"

#include "connection/messages.h"
#include "settings/version.h"

namespace rkx {

BoxAnswer TransferControl::ShowBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    return host_.ShowBox(kind, message, buttons);
}

// F7 opens the menu from where the operator is and may cancel it; offered after F2 or the
// online switch, its way out is to stay offline instead.
void TransferControl::ShowUpDownMenu(bool cancelable) {
    SetFunctionButtons(false);
    auto& menu = view_.menu;
    menu.visible = true;
    menu.cancelVisible = cancelable;
    menu.stayOfflineVisible = !cancelable;
}

void TransferControl::OpenUpDownMenu() {
    ShowUpDownMenu(true);
    host_.Changed();
}

void TransferControl::OfferUpDownChoice() {
    ShowUpDownMenu(false);
}

void TransferControl::CloseUpDownMenu() {
    view_.menu.visible = false;
    SetFunctionButtons(true);
    host_.Changed();
}

void TransferControl::StayOffline() {
    view_.menu.visible = false;
    SetFunctionButtons(true);
    parts_.keeper.SetOnline(false);
    // The menu can be on screen while a request or a poll is under way.
    parts_.keeper.HaltLink();
    parts_.link.close();
    host_.Changed();
}

void TransferControl::Upload() {
    StartUpload(false);
}

void TransferControl::StartUpload(bool compare) {
    host_.Await(compare ? EngineEvent::CompareDone : EngineEvent::UploadDone);
    parts_.compare.Begin(compare);
    BeginConnect(compare ? "Comparing" : "Up_loading");
    parts_.handshake.Begin(Handshake::Purpose::Upload);
    host_.Changed();
}

// What every connect that reads settings starts from: the poll stopped, a fresh error count,
// the notices gone and the gauge at zero under `caption`.
void TransferControl::BeginConnect(const char* caption) {
    parts_.live.SetValuesLive(false);
    parts_.keeper.StopPolling();
    parts_.link.clearErrors();
    parts_.live.HidePowerNotice();
    view_.menu.visible = false;
    view_.progress.Start(caption);
    parts_.transfer.Stop();
}

void TransferControl::Download() {
    host_.Await(EngineEvent::DownloadDone);
    parts_.compare.Cancel();
    parts_.live.SetValuesLive(false);
    parts_.keeper.StopPolling();
    parts_.transfer.Stop();
    parts_.link.clearErrors();
    parts_.live.HidePowerNotice();
    view_.menu.visible = false;
    view_.progress.SetCaption("Down_loading");

    CheckDisplayedVersion();
    if (RefuseForeignSettings()) {
        host_.Changed();
        return;
    }
    if (IsDeviceNewer(identity_.version)) {
        const BoxAnswer answer =
            ShowBox(BoxKind::Information, msg::kEcuNewerDownload, BoxButtons::CancelIgnore);
        if (answer != BoxAnswer::Ignore) {
            host_.EndAwaited(Outcome::Refused(MessageId::ControllerNewer));
            host_.Changed();
            return;
        }
    }
    view_.progress.ShowAtZero(parts_.transfer.ProgressMaximum());
    parts_.transfer.PrepareWrites();
    parts_.keeper.SetOnline(true);
    // A port that will not open here is reported by the connect step that follows.
    if (!parts_.link.isOpen()) parts_.keeper.OpenPort();
    parts_.handshake.Begin(Handshake::Purpose::Download);
    host_.Changed();
}

void TransferControl::Lock() {
    host_.Await(EngineEvent::Locked);
    parts_.keeper.StopPolling();
    // Alt+L is always at hand; given during a download it takes the link, and the word
    // writes still to come would otherwise wait for an acknowledgement the lock consumed.
    parts_.keeper.AbandonTransfer();
    ArmLinkStep(LinkStep::Lock);
    host_.Changed();
}

void TransferControl::CompareWithController() {
    StartUpload(true);
}

void TransferControl::FinishCompare() {
    parts_.compare.Show(editor_, view_.can.presetNames);
    // The comparison is an overlay like the others: it holds the window until it closes.
    SetFunctionButtons(false);
    host_.Emit(EngineEvent::CompareDone, Outcome::Done());
}

void TransferControl::TakeControllerValues() {
    host_.LoadIntoEditor(parts_.compare.controller(), parts_.compare.version(),
                         parts_.compare.serial());
    CloseComparison();
}

void TransferControl::DownloadFromComparison() {
    parts_.compare.Hide();
    Download();
}

void TransferControl::CloseComparison() {
    parts_.compare.Hide();
    SetFunctionButtons(true);
    host_.Changed();
}

// The family's warning alone would let another product's settings go on to the controller,
// where the same word addresses mean other things.
bool TransferControl::RefuseForeignSettings() {
    if (IsControllerVersion(identity_.version)) return false;
    ShowBox(BoxKind::Warning, Message{MessageId::ForeignSettingsRefused,
                                      std::string(msg::kForeignSettingsPrefix) + identity_.version +
                                          std::string(msg::kForeignSettingsTail)});
    host_.EndAwaited(Outcome::Refused(MessageId::ForeignSettingsRefused));
    return true;
}

void TransferControl::StartSettingsWrite() {
    if (RefuseForeignSettings()) {
        SetFunctionButtons(true);
        return;
    }
    // The writes take the link: a retry or a pump-test write still armed would answer the
    // sequencer's acknowledgements with requests of its own.
    parts_.keeper.HaltLink();
    SetFunctionButtons(false);
    view_.progress.SetCaption("Down_loading");
    const RegionBounds& bounds = parts_.transfer.bounds();
    view_.progress.ShowAtZero(2 * (bounds[4] - bounds[0]) + 2);
    parts_.steps.SetNext(LinkStep::Retry);
    parts_.transfer.PrepareWrites();
    parts_.transfer.StartWrites();
}

void TransferControl::BlockReadsDone() {
    SetFunctionButtons(true);
    parts_.timers.setEnabled(TimerId::LivePoll, true);
    if (parts_.compare.active()) {
        FinishCompare();
    } else {
        host_.Emit(EngineEvent::UploadDone, Outcome::Done());
    }
}

// Another command takes the link from a running download: its gauge goes with it.
void TransferControl::WritesAbandoned() {
    host_.Emit(EngineEvent::DownloadFailed, Outcome::Done());
}

void TransferControl::DownloadEnded() {
    SetFunctionButtons(true);
    parts_.live.Send();
    host_.Emit(EngineEvent::DownloadDone, Outcome::Done());
}

void TransferControl::RetryFirstConnect() {
    parts_.handshake.FirstConnectRetried();
    parts_.timers.setEnabled(TimerId::ConnectRetry, false);
    BeginConnect("Up_loading");
    parts_.handshake.Restart();
}

}  // namespace rkx
