// The event loop of rkx-sim: reads the tool's bytes from the pseudo-terminal, lets the device
// model answer them at the line's parity, and sends each reply chunk when it is due.
#pragma once

#include <signal.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <optional>

#include "device_model.h"
#include "frame_log.h"
#include "pseudo_terminal.h"
#include "request_splitter.h"

namespace rkx::sim {

class ServeLoop {
  public:
    ServeLoop(PseudoTerminal& pty, DeviceModel& model, FrameLog* log,
              std::optional<int> vanishAtRequest = std::nullopt);

    // Runs until `stop` becomes non-zero. Signals are blocked by the caller and let through
    // by `waitMask` only while the loop sleeps, so a stop is never missed between the check
    // and the wait. Returns 0, or 1 after reporting a failure of the terminal on stderr.
    int run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

  private:
    using Clock = std::chrono::steady_clock;

    struct Outgoing {
        Clock::time_point due;
        Bytes bytes;
        std::size_t written = 0;
        Parity parity = Parity::Space;
        Bytes wholeReply;  // on a reply's last chunk, for the log; empty otherwise
        int pieces = 1;
    };

    void advanceModel();
    bool readRequests();
    void schedule(Parity parity, const std::vector<ReplyChunk>& chunks);
    bool writeDue();
    Clock::duration timeUntilNextEvent() const;

    PseudoTerminal& pty_;
    DeviceModel& model_;
    FrameLog* log_;
    RequestSplitter splitter_;
    std::optional<int> vanishAtRequest_;
    int requestsTaken_ = 0;
    bool vanished_ = false;
    std::deque<Outgoing> outgoing_;
    Clock::time_point lastDue_{};
    Clock::time_point modelTime_ = Clock::now();
    bool writeBlocked_ = false;  // the tool's input queue is full; wait until it drains
};

}  // namespace rkx::sim
