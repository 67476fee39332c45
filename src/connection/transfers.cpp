// Up-load (four block reads into the editor), Down-load (22 word writes paced by the
// write-pacing timer, then "R"), and the lock command.
#include <algorithm>

#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {
namespace {

// The download's word writes: one group of words per region, from the region's first
// address, then the next step.
struct WriteGroup {
    TransferStep step;
    Region region;
    int size;
    int boundIndex;
    TransferStep nextStep;
};

constexpr std::array<WriteGroup, 4> kWriteGroups = {{
    {TransferStep::WritePump, Region::PumpRegion, 6, 0, TransferStep::WriteRpmCan},
    {TransferStep::WriteRpmCan, Region::RpmCanRegion, 6, 1, TransferStep::WriteInjCan},
    {TransferStep::WriteInjCan, Region::InjCanRegion, 5, 2, TransferStep::WritePumpCan},
    {TransferStep::WritePumpCan, Region::PumpCanRegion, 5, 3, TransferStep::PauseBeforeEnd},
}};

// The upload's block reads: the region each reads, where it lies, and the step after it.
struct BlockRead {
    BlockStep step;
    Region region;
    int boundIndex;
    BlockStep nextStep;
};

constexpr std::array<BlockRead, 4> kBlockReads = {{
    {BlockStep::ReadPump, Region::PumpRegion, 0, BlockStep::ReadRpmCan},
    {BlockStep::ReadRpmCan, Region::RpmCanRegion, 1, BlockStep::ReadInjCan},
    {BlockStep::ReadInjCan, Region::InjCanRegion, 2, BlockStep::ReadPumpCan},
    {BlockStep::ReadPumpCan, Region::PumpCanRegion, 3, BlockStep::Finish},
}};

const BlockRead* FindBlockRead(BlockStep step) {
    const auto it = std::ranges::find(kBlockReads, step, &BlockRead::step);
    return it == kBlockReads.end() ? nullptr : &*it;
}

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
    ArmLinkStep(LinkStep::IdentifyInterface);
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
    if (IsDeviceNewer(identity_.version)) {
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
    ArmLinkStep(LinkStep::IdentifyInterface);
    Changed();
}

void Engine::Lock() {
    StopPolling();
    // Alt+L is always at hand; given during a download it takes the link, and the word
    // writes still to come would otherwise wait for an acknowledgement the lock consumed.
    AbandonTransfer();
    ArmLinkStep(LinkStep::Lock);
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
        steps_.BlockStep = BlockStep::ReadPump;
        link_.unmute();
        RequestNextBlock();
        return;
    }
    if (tag == tag::kAccessQueryForDownload) {
        link_.clearReply();
        steps_.StepDone = true;
        steps_.TransferStep = TransferStep::WritePump;
        timers_.setEnabled(TimerId::WritePacing, true);
        return;
    }
    CheckDisplayedVersion();
    if (IsDeviceNewer(identity_.version)) {
        // Only a box closed from its title bar lets the upload go on.
        if (ShowBox(BoxKind::Information, msg::kEcuNewer) != BoxAnswer::ClosedFromTitleBar) {
            return;
        }
    }
    screen_.progress.maximum = 2 * steps_.Bounds[4] + 2;
    screen_.progress.progress = 0;
    steps_.BlockStep = BlockStep::ReadPump;
    // A version warning above muted the receiver; the upload goes on, so its replies must
    // be heard again or every block read would time out.
    link_.unmute();
    RequestNextBlock();
}

void Engine::RequestNextBlock() {
    if (steps_.BlockStep == BlockStep::Finish) {
        HandleBlockReply();
        return;
    }
    const BlockRead* read = FindBlockRead(steps_.BlockStep);
    if (!read) return;
    const int k = read->boundIndex;
    steps_.BlockStart = steps_.Bounds[k];
    steps_.BlockLength = steps_.Bounds[k + 1] - steps_.Bounds[k];
    SendBlockRead(steps_.BlockStart, steps_.BlockLength);
}

void Engine::HandleBlockReply() {
    if (const BlockRead* read = FindBlockRead(steps_.BlockStep)) {
        DecodeRegion(compare_.active ? compare_.controller : settings_, read->region,
                     link_.reply());
        steps_.BlockStep = read->nextStep;
        RequestNextBlock();
        return;
    }
    if (steps_.BlockStep != BlockStep::Finish) return;
    screen_.progress.visible = false;
    SetFunctionButtons(true);
    steps_.BlockStep = BlockStep::Idle;
    timers_.setEnabled(TimerId::LivePoll, true);
    if (compare_.active) {
        FinishCompare();
    } else {
        Emit(EngineEvent::UploadDone);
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
        case TransferStep::RequestSerial:
            steps_.TransferStep = TransferStep::Idle;
            steps_.StepDone = true;
            SendSerialRequest();
            return;
        case TransferStep::PauseBeforeEnd:
            link_.cancelTimeout();
            steps_.WriteIndex = 0;
            screen_.progress.visible = false;
            steps_.TransferStep = TransferStep::SendEnd;
            steps_.StepDone = true;
            timers_.setEnabled(TimerId::WritePacing, true);
            return;
        case TransferStep::SendEnd:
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

void Engine::WriteGroupStep(Region region, int groupSize, int base, TransferStep nextStep) {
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
    steps_.LinkStep = LinkStep::Retry;
    steps_.TransferStep = TransferStep::WritePump;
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
    LoadIntoEditor(compare_.controller, compare_.version, compare_.serial);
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
