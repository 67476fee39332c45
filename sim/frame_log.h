// The optional frame log of rkx-sim: one line per request, reply or burst of garbage.
#pragma once

#include <chrono>
#include <fstream>
#include <span>
#include <string>

#include "link/protocol.h"

namespace rkx::sim {

// The time column: milliseconds since the log opened, or the system's monotonic clock
// (CLOCK_MONOTONIC, as std::chrono::steady_clock reads it) so that another program's
// timestamps on that clock can be set against the frames.
enum class LogClock { SinceStart, Monotonic };

class FrameLog {
  public:
    explicit FrameLog(const std::string& path, LogClock clock = LogClock::SinceStart);
    bool isOpen() const { return out_.is_open() && out_.good(); }

    void request(Parity parity, std::span<const Byte> request, bool answered);
    void reply(Parity parity, std::span<const Byte> reply, int pieces);
    void garbage(std::span<const Byte> bytes);

  private:
    void line(std::string_view parity, std::string_view direction, const std::string& hex,
              std::string_view note);

    std::ofstream out_;
    std::chrono::steady_clock::time_point start_;
};

// "good", "bad" or "none" for a request or reply frame as the receiver would judge it.
std::string_view RequestChecksumNote(std::span<const Byte> request);
std::string_view ReplyChecksumNote(std::span<const Byte> reply);

// Hex of `request` with the password bytes of "p" and "P" hidden.
std::string MaskedRequestHex(std::span<const Byte> request);

}  // namespace rkx::sim
