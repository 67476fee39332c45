// Up-load (four block reads into the editor), Down-load (22 word writes paced by the
// write-pacing timer, then "R"), and the lock command.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::OpenUpDownMenu() {
    SetFunctionButtons(false);
    auto& menu = screen_.upDownMenu;
    menu.visible = true;
    menu.cancelVisible = true;
    menu.stayOfflineVisible = false;
    Changed();
}

void Engine::CloseUpDownMenu() {
    screen_.upDownMenu.visible = false;
    SetFunctionButtons(true);
    Changed();
}

void Engine::Upload() {
    StartUpload(false);
}

void Engine::StartUpload(bool compare) {
    Await(compare ? EngineEvent::CompareDone : EngineEvent::UploadDone);
    compare_.Begin(compare);
    BeginConnect(compare ? "Comparing" : "Up_loading");
    handshake_.Begin(Handshake::Purpose::Upload);
    Changed();
}

// What every connect that reads settings starts from: the poll stopped, a fresh error count,
// the notices gone and the gauge at zero under `caption`.
void Engine::BeginConnect(const char* caption) {
    live_.SetValuesLive(false);
    keeper_.StopPolling();
    link_.clearErrors();
    live_.HidePowerNotice();
    screen_.upDownMenu.visible = false;
    screen_.progress.caption = caption;
    screen_.progress.progress = 0;
    screen_.progress.visible = true;
    transfer_.Stop();
}

void Engine::Download() {
    Await(EngineEvent::DownloadDone);
    compare_.Cancel();
    live_.SetValuesLive(false);
    keeper_.StopPolling();
    transfer_.Stop();
    link_.clearErrors();
    live_.HidePowerNotice();
    screen_.upDownMenu.visible = false;
    screen_.progress.caption = "Down_loading";

    CheckDisplayedVersion();
    if (RefuseForeignSettings()) {
        Changed();
        return;
    }
    if (IsDeviceNewer(identity_.version)) {
        const BoxAnswer answer =
            ShowBox(BoxKind::Information, msg::kEcuNewerDownload, BoxButtons::CancelIgnore);
        if (answer != BoxAnswer::Ignore) {
            EndAwaited(Outcome::Refused(MessageId::ControllerNewer));
            Changed();
            return;
        }
    }
    screen_.progress.visible = true;
    screen_.progress.maximum = transfer_.ProgressMaximum();
    screen_.progress.progress = 0;
    transfer_.PrepareWrites();
    keeper_.SetOnline(true);
    // A port that will not open here is reported by the connect step that follows.
    if (!link_.isOpen()) keeper_.OpenPort();
    handshake_.Begin(Handshake::Purpose::Download);
    Changed();
}

void Engine::Lock() {
    Await(EngineEvent::Locked);
    keeper_.StopPolling();
    // Alt+L is always at hand; given during a download it takes the link, and the word
    // writes still to come would otherwise wait for an acknowledgement the lock consumed.
    keeper_.AbandonTransfer();
    ArmLinkStep(LinkStep::Lock);
    Changed();
}

void Engine::BlockReadsDone() {
    SetFunctionButtons(true);
    timers_.setEnabled(TimerId::LivePoll, true);
    if (compare_.active()) {
        FinishCompare();
    } else {
        Emit(EngineEvent::UploadDone);
    }
}

// The family's warning alone would let another product's settings go on to the controller,
// where the same word addresses mean other things.
bool Engine::RefuseForeignSettings() {
    if (IsControllerVersion(identity_.version)) return false;
    ShowBox(BoxKind::Warning, Message{MessageId::ForeignSettingsRefused,
                                      std::string(msg::kForeignSettingsPrefix) + identity_.version +
                                          std::string(msg::kForeignSettingsTail)});
    EndAwaited(Outcome::Refused(MessageId::ForeignSettingsRefused));
    return true;
}

void Engine::StartSettingsWrite() {
    if (RefuseForeignSettings()) {
        SetFunctionButtons(true);
        return;
    }
    // The writes take the link: a retry or a pump-test write still armed would answer the
    // sequencer's acknowledgements with requests of its own.
    keeper_.HaltLink();
    SetFunctionButtons(false);
    screen_.progress.caption = "Down_loading";
    screen_.progress.visible = true;
    const RegionBounds& bounds = transfer_.bounds();
    screen_.progress.maximum = 2 * (bounds[4] - bounds[0]) + 2;
    screen_.progress.progress = 0;
    linkSteps_.SetNext(LinkStep::Retry);
    transfer_.PrepareWrites();
    transfer_.StartWrites();
}

}  // namespace rkx
