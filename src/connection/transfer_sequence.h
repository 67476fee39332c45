// The transfer sequencer: the upload's four block reads, and the download's 22 word writes
// and the "R" that ends them, paced by the write-pacing timer. A step runs only once the
// previous step's reply has come (stepDone), so the controller is never sent a word while
// it is still answering the last one.
#pragma once

#include <array>
#include <vector>

#include "connection/link_gate.h"
#include "connection/progress_gauge.h"
#include "connection/request_owner.h"
#include "connection/screen_model.h"
#include "connection/steps.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/timer_service.h"
#include "settings/controller_settings.h"
#include "settings/version.h"

namespace rkx {

class TransferSequence : public RequestOwner {
  public:
    // The ends of the reads and the writes.
    class Host {
      public:
        // The last region was read into the record the reads were aimed at.
        virtual void BlockReadsDone() = 0;
        // A download stopped before the controller acknowledged its end.
        virtual void WritesAbandoned() = 0;
        // The controller acknowledged "R": the download is done.
        virtual void DownloadEnded() = 0;

      protected:
        ~Host() = default;
    };

    // Words are composed from `editor` as each goes out, so an edit made during the
    // download reaches the words still to come.
    // The serial number's request is the handshake's, sent through the gate.
    TransferSequence(Host& host, LinkGate& gate, Link& link, TimerService& timers,
                     const ControllerSettings& editor, ProgressGauge& progress)
        : host_(host),
          gate_(gate),
          link_(link),
          timers_(timers),
          editor_(editor),
          progress_(progress) {}

    // Where the regions lie in the controller's memory; known once its version is.
    void UseBounds(const RegionBounds& bounds) { bounds_ = bounds; }
    const RegionBounds& bounds() const { return bounds_; }
    // Two steps of the gauge per word, and one each for the start and the end.
    int ProgressMaximum() const { return 2 * bounds_[4] + 2; }

    // Upload: the serial number on the next pacing tick, then the block reads.
    void RequestSerialNext();
    void ReadBlocksInto(ControllerSettings& target);
    void OnBlockReply(const Bytes& reply);
    void ResendBlockRead();
    // A connection that reads no settings has no block reads to wait for.
    void ForgetBlockReads() { blockStep_ = BlockStep::Idle; }

    // Download: PrepareWrites starts the count of words afresh and lets the first write go
    // at once; StartWrites runs the groups from the first region on.
    void PrepareWrites();
    void StartWrites();
    void OnPacingTick();
    // The reply the current step waited for came (or never will: the link went offline).
    void MarkStepDone() { stepDone_ = true; }
    void OnWordAcknowledged() {
        ++wordsAcknowledged_;
        MarkStepDone();
    }
    void ResendWrite();
    void OnEndAcknowledged() { step_ = TransferStep::Idle; }

    // The block reads, the word writes and "R", as the request table routes them.
    void SendRequest(Tag tag) override;
    bool OnReply(Tag tag, const Bytes& reply) override;
    void Resend(Tag tag) override;

    // Stops the sequencer; left running, its next stepDone, from any later sequence,
    // would resume the old steps in the middle of a new handshake.
    void Stop();

    bool Active() const { return step_ != TransferStep::Idle; }
    // A step is still to execute; after "R" the sequencer only waits for the controller's
    // restart, and a ticking sequencer would wait for ever.
    bool StepPending() const { return Active() && step_ != TransferStep::EndSent; }
    bool ReadingBlocks() const { return blockStep_ != BlockStep::Idle; }
    TransferStep step() const { return step_; }
    bool stepDone() const { return stepDone_; }
    // Word writes the controller acknowledged since the download began.
    int wordsAcknowledged() const { return wordsAcknowledged_; }
    // The word addresses the download has sent so far, in order; an interrupted download
    // has left these in the controller.
    const std::vector<int>& addressesWritten() const { return addressesWritten_; }

  private:
    void SendBlockRead();
    void SendWordWrite();
    void RequestNextBlock();
    void FinishBlockReads();
    void WriteGroupStep(Region region, int groupSize, int base, TransferStep nextStep);
    void MoveOn(TransferStep next);

    Host& host_;
    LinkGate& gate_;
    Link& link_;
    TimerService& timers_;
    const ControllerSettings& editor_;
    ProgressGauge& progress_;

    RegionBounds bounds_{};
    TransferStep step_ = TransferStep::Idle;
    bool stepDone_ = false;
    int writeIndex_ = 0;
    int wordsAcknowledged_ = 0;
    std::vector<int> addressesWritten_;
    std::array<Byte, 4> pendingWrite_{};
    BlockStep blockStep_ = BlockStep::ReadPump;
    ControllerSettings* readTarget_ = nullptr;
    int blockStart_ = 0;
    int blockLength_ = 0;
};

}  // namespace rkx
