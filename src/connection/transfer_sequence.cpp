#include "connection/transfer_sequence.h"

#include <algorithm>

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

const WriteGroup* FindWriteGroup(TransferStep step) {
    const auto it = std::ranges::find(kWriteGroups, step, &WriteGroup::step);
    return it == kWriteGroups.end() ? nullptr : &*it;
}

}  // namespace

void TransferSequence::RequestSerialNext() {
    stepDone_ = true;
    step_ = TransferStep::RequestSerial;
    timers_.setEnabled(TimerId::WritePacing, true);
}

void TransferSequence::ReadBlocksInto(ControllerSettings& target) {
    readTarget_ = &target;
    progress_.Rewind(ProgressMaximum());
    blockStep_ = BlockStep::ReadPump;
    // A version warning before the reads muted the receiver; the reads go on, so their
    // replies must be heard again or every one would time out.
    link_.unmute();
    RequestNextBlock();
}

void TransferSequence::RequestNextBlock() {
    if (blockStep_ == BlockStep::Finish) {
        FinishBlockReads();
        return;
    }
    const BlockRead* read = FindBlockRead(blockStep_);
    if (!read) return;
    const int k = read->boundIndex;
    blockStart_ = bounds_[k];
    blockLength_ = bounds_[k + 1] - bounds_[k];
    SendBlockRead();
}

void TransferSequence::SendBlockRead() {
    if (!gate_.OnlineWithPortOpen()) return;
    link_.purge();
    link_.expectBlock(blockLength_);
    link_.send(tag::kBlockRead, BlockReadFrame(blockStart_, blockLength_));
}

// A write the closed port will never answer counts as done, or the sequencer would wait
// for it for ever.
void TransferSequence::SendWordWrite() {
    if (!gate_.OnlineWithPortOpen()) {
        MarkStepDone();
        return;
    }
    link_.send(tag::kPendingWrite, WordWriteFrame(pendingWrite_));
}

void TransferSequence::OnBlockReply(const Bytes& reply) {
    if (const BlockRead* read = FindBlockRead(blockStep_)) {
        if (readTarget_) DecodeRegion(*readTarget_, read->region, reply);
        blockStep_ = read->nextStep;
        RequestNextBlock();
        return;
    }
    if (blockStep_ == BlockStep::Finish) FinishBlockReads();
}

void TransferSequence::FinishBlockReads() {
    progress_.Hide();
    blockStep_ = BlockStep::Idle;
    readTarget_ = nullptr;
    host_.BlockReadsDone();
}

void TransferSequence::ResendBlockRead() {
    SendBlockRead();
}

void TransferSequence::PrepareWrites() {
    writeIndex_ = 0;
    wordsAcknowledged_ = 0;
    addressesWritten_.clear();
    stepDone_ = true;
}

void TransferSequence::StartWrites() {
    stepDone_ = true;
    step_ = TransferStep::WritePump;
    timers_.setEnabled(TimerId::WritePacing, true);
}

void TransferSequence::OnPacingTick() {
    if (!stepDone_) return;
    link_.unmute();
    timers_.setEnabled(TimerId::WritePacing, false);
    stepDone_ = false;
    switch (step_) {
        case TransferStep::RequestSerial:
            step_ = TransferStep::Idle;
            stepDone_ = true;
            gate_.SendRequest(tag::kSerial);
            return;
        case TransferStep::PauseBeforeEnd:
            link_.cancelTimeout();
            writeIndex_ = 0;
            progress_.Hide();
            MoveOn(TransferStep::SendEnd);
            return;
        case TransferStep::SendEnd:
            step_ = TransferStep::EndSent;
            link_.send(tag::kDownloadEnd, DownloadEndFrame());
            return;
        default:
            break;
    }
    if (const WriteGroup* g = FindWriteGroup(step_)) {
        WriteGroupStep(g->region, g->size, bounds_[g->boundIndex], g->nextStep);
    }
}

void TransferSequence::MoveOn(TransferStep next) {
    step_ = next;
    stepDone_ = true;
    timers_.setEnabled(TimerId::WritePacing, true);
}

void TransferSequence::WriteGroupStep(Region region, int groupSize, int base,
                                      TransferStep nextStep) {
    writeIndex_ += 1;
    if (writeIndex_ > groupSize) {
        link_.cancelTimeout();
        writeIndex_ = 0;
        MoveOn(nextStep);
        return;
    }
    const auto words = RegionWords(editor_, region);
    const int i = writeIndex_ - 1;
    pendingWrite_ = WordWritePayload(base + i, words[static_cast<std::size_t>(i)]);
    addressesWritten_.push_back(base + i);
    // Armed before the write: a write the port refuses stops the sequencer for good.
    timers_.setEnabled(TimerId::WritePacing, true);
    SendWordWrite();
    progress_.Advance(2);
}

void TransferSequence::ResendWrite() {
    SendWordWrite();
    if (StepPending()) timers_.setEnabled(TimerId::WritePacing, true);
}

void TransferSequence::Stop() {
    const bool writing = step_ >= TransferStep::WritePump && step_ <= TransferStep::EndSent;
    timers_.setEnabled(TimerId::WritePacing, false);
    step_ = TransferStep::Idle;
    stepDone_ = false;
    if (writing) host_.WritesAbandoned();
    blockStep_ = BlockStep::Idle;
    readTarget_ = nullptr;
}

// The sequencer sends the block or word it is at; a resend asks for the same one.
void TransferSequence::SendRequest(Tag tag) {
    if (tag == tag::kBlockRead) {
        ResendBlockRead();
    } else if (tag == tag::kPendingWrite) {
        ResendWrite();
    } else {
        link_.send(tag::kDownloadEnd, DownloadEndFrame());
    }
}

bool TransferSequence::OnReply(Tag tag, const Bytes& reply) {
    if (tag == tag::kBlockRead) {
        OnBlockReply(reply);
    } else if (tag == tag::kPendingWrite) {
        link_.clearErrors();
        OnWordAcknowledged();
    } else {
        OnEndAcknowledged();
        host_.DownloadEnded();
    }
    return true;
}

// "R" makes the controller restart: the very same frame goes again.
void TransferSequence::Resend(Tag tag) {
    if (tag == tag::kDownloadEnd) {
        link_.resend();
        return;
    }
    SendRequest(tag);
}

}  // namespace rkx
