// The named steps of the tool's step engines. Each engine keeps its next step; a timer tick
// (or a reply) executes it.
#pragma once

#include <cstddef>

namespace rkx {

// What the next tick of the one-shot link-step timer does.
enum class LinkStep {
    IdentifyInterface,    // open the port at SPACE and ask the CAN interface for its version
    WritePumpTest,        // send the queued pump-test output
    RequestLiveData,      // the poll after a pump-test write was acknowledged
    Retry,                // count a bad reply and resend
    Lock,                 // lock the program in the controller
    StartDashboardPoll,   // a dashboard-only level reads no settings, it only polls
    ProbeNextPort,        // the automatic port search moves on
    IdentifyForUpload,    // at MARK: the controller's version, then its settings
    IdentifyForDownload,  // at MARK: the controller's version, then the word writes
};
inline constexpr std::size_t kLinkStepCount = 9;  // the link-step table checks it

// The write sequencer's next step, executed by the write-pacing timer once the previous
// step's reply has come (TransferSequence::stepDone()).
enum class TransferStep {
    Idle,
    RequestSerial,  // upload handshake: the serial number after the version
    WritePump,      // the four groups of word writes of a download
    WriteRpmCan,
    WriteInjCan,
    WritePumpCan,
    PauseBeforeEnd,  // one more tick before "R"
    SendEnd,
    EndSent,  // "R" went out: nothing is left to execute
};

// Where the password dialogue stands: what the entry is asked for.
enum class PasswordStep { EnterPassword, EnterOld, EnterNew, ReenterNew };

// The upload's block reads, one region each, then the end of the upload.
enum class BlockStep { Idle, ReadPump, ReadRpmCan, ReadInjCan, ReadPumpCan, Finish };

}  // namespace rkx
