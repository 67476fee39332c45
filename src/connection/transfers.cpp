// Up-load (four block reads into the editor), Down-load (22 word writes paced by Timer3,
// then "R"), and the lock command.
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {
namespace {

struct WriteGroup {
    int step;
    Region region;
    int size;
    int boundIndex;
    int nextStep;
};

constexpr std::array<WriteGroup, 4> kWriteGroups = {{
    {10, Region::PumpRegion, 6, 0, 20},
    {20, Region::RpmCanRegion, 6, 1, 30},
    {30, Region::InjCanRegion, 5, 2, 40},
    {40, Region::PumpCanRegion, 5, 3, 388},
}};

// Block steps of an upload: the region each reads and the step after it.
struct BlockRead {
    int step;
    Region region;
    int nextStep;
};

constexpr std::array<BlockRead, 4> kBlockReads = {{
    {10, Region::PumpRegion, 20},
    {20, Region::RpmCanRegion, 30},
    {30, Region::InjCanRegion, 40},
    {40, Region::PumpCanRegion, 78},
}};

}  // namespace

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

void Engine::CompareWithController() {
    StartUpload(true);
}

void Engine::StartUpload(bool compare) {
    compare_ = CompareVars{};
    compare_.active = compare;
    SetValuesLive(false);
    StopPolling();
    link_.clearErrors();
    screen_.powerNotice.visible = false;
    screen_.upDownMenu.visible = false;
    screen_.progress.caption = compare ? "Comparing" : "Up_loading";
    screen_.progress.progress = 0;
    screen_.progress.visible = true;
    StopTransferSteps();
    steps_.DownloadMode = false;
    ArmLinkStep(0);
    Changed();
}

void Engine::Download() {
    compare_.active = false;
    SetValuesLive(false);
    StopPolling();
    StopTransferSteps();
    link_.clearErrors();
    screen_.powerNotice.visible = false;
    screen_.upDownMenu.visible = false;
    screen_.progress.caption = "Down_loading";

    CheckDisplayedVersion();
    if (IsDeviceNewer(screen_.versionInfo)) {
        const BoxAnswer answer =
            ShowBox(BoxKind::Information, msg::kEcuNewerDownload, BoxButtons::CancelIgnore);
        if (answer != BoxAnswer::Ignore) {
            Changed();
            return;
        }
    }
    screen_.progress.visible = true;
    screen_.progress.maximum = 2 * steps_.Bounds[4] + 2;
    screen_.progress.progress = 0;
    steps_.WriteIndex = 0;
    steps_.StepDone = true;
    SetOnline(true);
    // A port that will not open here is reported by the connect step that follows.
    if (!link_.isOpen()) OpenPort();
    steps_.DownloadMode = true;
    ArmLinkStep(0);
    Changed();
}

void Engine::Lock() {
    StopPolling();
    // Alt+L is always at hand; given during a download it takes the link, and the word
    // writes still to come would otherwise wait for an acknowledgement the lock consumed.
    AbandonTransfer();
    ArmLinkStep(7);
    Changed();
}

void Engine::HandleAccessReply(int word, Tag tag) {
    screen_.access = DecodeAccessBits(word);
    if (ApplyRestrictedAccess()) {
        compare_.active = false;
        return;
    }
    if (compare_.active) {
        // The editor's version is not the controller's here: judge the controller's own.
        if (!IsControllerVersion(compare_.version)) {
            compare_.active = false;
            StopPolling();
            screen_.progress.visible = false;
            SetFunctionButtons(true);
            ShowBox(BoxKind::Warning, Message{MessageId::VersionNotSupported,
                                              std::string(msg::kVersionPrefix) + compare_.version +
                                                  std::string(msg::kNotSupportedTail)});
            return;
        }
        steps_.Bounds = kRkxRegionBounds;
        compare_.controller = settings_;
        screen_.progress.maximum = 2 * steps_.Bounds[4] + 2;
        screen_.progress.progress = 0;
        steps_.BlockStep = 10;
        link_.unmute();
        RequestNextBlock();
        return;
    }
    if (tag == tag::kAccessQueryForDownload) {
        link_.clearReply();
        steps_.StepDone = true;
        steps_.TransferStep = 10;
        timers_.setEnabled(TimerId::WritePacing, true);
        return;
    }
    CheckDisplayedVersion();
    if (IsDeviceNewer(screen_.versionInfo)) {
        // Only a box closed from its title bar lets the upload go on.
        if (ShowBox(BoxKind::Information, msg::kEcuNewer) != BoxAnswer::ClosedFromTitleBar) {
            return;
        }
    }
    screen_.progress.maximum = 2 * steps_.Bounds[4] + 2;
    screen_.progress.progress = 0;
    steps_.BlockStep = 10;
    // A version warning above muted the receiver; the upload goes on, so its replies must
    // be heard again or every block read would time out.
    link_.unmute();
    RequestNextBlock();
}

void Engine::RequestNextBlock() {
    const int step = steps_.BlockStep;
    if (step == 78) {
        HandleBlockReply();
        return;
    }
    if (step < 10 || step > 40 || step % 10 != 0) return;
    const int k = step / 10 - 1;
    steps_.BlockStart = steps_.Bounds[k];
    steps_.BlockLength = steps_.Bounds[k + 1] - steps_.Bounds[k];
    SendBlockRead(steps_.BlockStart, steps_.BlockLength);
}

void Engine::HandleBlockReply() {
    const int step = steps_.BlockStep;
    for (const BlockRead& read : kBlockReads) {
        if (read.step != step) continue;
        DecodeRegion(compare_.active ? compare_.controller : settings_, read.region, link_.reply());
        steps_.BlockStep = read.nextStep;
        RequestNextBlock();
        return;
    }
    switch (step) {
        case 78:
            screen_.progress.visible = false;
            SetFunctionButtons(true);
            steps_.BlockStep = 0;
            timers_.setEnabled(TimerId::LivePoll, true);
            if (compare_.active) {
                FinishCompare();
            } else {
                Emit(EngineEvent::UploadDone);
            }
            break;
        case 87:
            steps_.BlockStep = 88;
            RequestNextBlock();
            break;
        case 88:
            steps_.BlockStep = 0;
            if (online()) timers_.setEnabled(TimerId::LivePoll, true);
            break;
        default:
            break;
    }
}

void Engine::WriteStepTick() {
    if (!steps_.StepDone) return;
    link_.unmute();
    timers_.setEnabled(TimerId::WritePacing, false);
    steps_.StepDone = false;
    ExecuteTransferStep();
}

void Engine::ExecuteTransferStep() {
    switch (steps_.TransferStep) {
        case 5:
            steps_.TransferStep = 0;
            steps_.StepDone = true;
            SendSerialRequest();
            return;
        case 388:
            link_.cancelTimeout();
            steps_.WriteIndex = 0;
            screen_.progress.visible = false;
            steps_.TransferStep = 390;
            steps_.StepDone = true;
            timers_.setEnabled(TimerId::WritePacing, true);
            return;
        case 390:
            SendDownloadEnd();
            return;
        default:
            break;
    }
    for (const WriteGroup& g : kWriteGroups) {
        if (g.step == steps_.TransferStep) {
            WriteGroupStep(g.region, g.size, steps_.Bounds[g.boundIndex], g.nextStep);
            return;
        }
    }
}

void Engine::WriteGroupStep(Region region, int groupSize, int base, int nextStep) {
    steps_.WriteIndex += 1;
    if (steps_.WriteIndex > groupSize) {
        link_.cancelTimeout();
        steps_.WriteIndex = 0;
        steps_.TransferStep = nextStep;
        steps_.StepDone = true;
        timers_.setEnabled(TimerId::WritePacing, true);
        return;
    }
    // Composed now, so an edit made during the download reaches the words still to come.
    const auto words = RegionWords(settings_, region);
    const int i = steps_.WriteIndex - 1;
    steps_.PendingWrite = WordWritePayload(base + i, words[static_cast<std::size_t>(i)]);
    // Armed before the write: a write the port refuses stops the sequencer for good.
    timers_.setEnabled(TimerId::WritePacing, true);
    SendPendingWrite();
    screen_.progress.progress += 2;
}

void Engine::StartSettingsWrite() {
    // The writes take the link: a retry or a pump-test write still armed would answer the
    // sequencer's acknowledgements with requests of its own.
    HaltLink();
    SetFunctionButtons(false);
    screen_.progress.caption = "Down_loading";
    screen_.progress.visible = true;
    screen_.progress.maximum = 2 * (steps_.Bounds[4] - steps_.Bounds[0]) + 2;
    screen_.progress.progress = 0;
    steps_.WriteIndex = 0;
    steps_.StepDone = true;
    steps_.LinkStep = 6;
    steps_.TransferStep = 10;
    timers_.setEnabled(TimerId::WritePacing, true);
}

}  // namespace rkx

namespace rkx {

void Engine::FinishCompare() {
    compare_.active = false;
    auto& c = screen_.compare;
    c.controllerVersion = compare_.version;
    c.controllerSerial = compare_.serial;
    c.differences = CompareSettings(settings_, compare_.controller, screen_.can.presetNames);
    c.visible = true;
    // The comparison is an overlay like the others: it holds the window until it closes.
    SetFunctionButtons(false);
    Emit(EngineEvent::CompareDone);
}

void Engine::TakeControllerValues() {
    settings_ = compare_.controller;
    screen_.versionInfo = compare_.version;
    screen_.serialNumber = compare_.serial;
    CloseComparison();
}

void Engine::DownloadFromComparison() {
    screen_.compare.visible = false;
    Download();
}

void Engine::CloseComparison() {
    screen_.compare.visible = false;
    SetFunctionButtons(true);
    Changed();
}

}  // namespace rkx
