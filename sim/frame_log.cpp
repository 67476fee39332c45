/*
 * Writes one flushed text line per frame: time column, parity, direction, hex and a note. The
 * notes judge checksums the way the receiving side would, and password bytes of "p" and "P"
 * requests are masked.
 */
#include "frame_log.h"

#include <algorithm>
#include <cstdio>

namespace rkx::sim {
namespace {

std::string_view ParityName(Parity parity) {
    // Both names are five characters wide, which keeps the columns aligned.
    return parity == Parity::Mark ? "MARK " : "SPACE";
}

std::string_view Verdict(std::span<const Byte> frame) {
    return ChecksumMatches(frame) ? "checksum good" : "checksum bad";
}

// Replies decided by their first byte alone: the word-write, lock and restart
// acknowledgements and the interface's set-up echoes.
constexpr Byte kFirstByteReplies[] = {cmd::kWordWriteAck, cmd::kLock,   cmd::kDownloadEnd,
                                      tag::kSetup1,       tag::kSetup2, tag::kSetup3};

}  // namespace

std::string_view RequestChecksumNote(std::span<const Byte> request) {
    return request.size() > 1 ? Verdict(request) : "no checksum";
}

// Acknowledgements and echoes are judged by their first byte alone. Such a reply stays "no
// checksum" even when a stray byte makes it longer than one byte.
std::string_view ReplyChecksumNote(std::span<const Byte> reply) {
    if (reply.size() <= 1 ||
        std::ranges::find(kFirstByteReplies, reply.front()) != std::end(kFirstByteReplies)) {
        return "no checksum";
    }
    return Verdict(reply);
}

std::string MaskedRequestHex(std::span<const Byte> request) {
    const bool carriesPassword = !request.empty() && (request.front() == cmd::kPasswordCheck ||
                                                      request.front() == cmd::kNewPassword);
    // Requests too short to hold a whole password are shown in full.
    if (!carriesPassword || request.size() < 1 + kPasswordLength) return ToHex(request);
    std::string hex = ToHex(request.first(1));
    for (std::size_t i = 0; i < kPasswordLength; ++i) hex += " **";
    // For example, a "p" request with ten password bytes and one extra byte prints the command
    // hex, ten " **", then the hex of that extra byte.
    if (request.size() > 1 + kPasswordLength)
        hex += " " + ToHex(request.subspan(1 + kPasswordLength));
    return hex;
}

// Monotonic starts from the zero time point, so the column shows steady_clock's own reading rather
// than time since opening.
FrameLog::FrameLog(const std::string& path, LogClock clock)
    : out_(path, std::ios::out | std::ios::trunc),
      start_(clock == LogClock::Monotonic ? std::chrono::steady_clock::time_point{}
                                          : std::chrono::steady_clock::now()) {}

void FrameLog::request(Parity parity, std::span<const Byte> request, bool answered) {
    std::string note(RequestChecksumNote(request));
    if (!answered) note += ", no reply";
    line(ParityName(parity), "tool->sim", MaskedRequestHex(request), note);
}

void FrameLog::reply(Parity parity, std::span<const Byte> reply, int pieces) {
    std::string note(ReplyChecksumNote(reply));
    if (pieces > 1) note += ", in " + std::to_string(pieces) + " pieces";
    line(ParityName(parity), "sim->tool", ToHex(reply), note);
}

void FrameLog::garbage(std::span<const Byte> bytes) {
    line("-    ", "sim->tool", ToHex(bytes), "garbage");
}

void FrameLog::line(std::string_view parity, std::string_view direction, const std::string& hex,
                    std::string_view note) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    char time[32];
    // The value is padded to twelve characters with three decimals, so microseconds show and the
    // column stays aligned.
    std::snprintf(time, sizeof time, "%12.3f", ms);
    out_ << time << "  " << parity << "  " << direction << "  " << hex << "  (" << note << ")\n";
    // Each line is flushed at once, so the log holds every frame up to the moment the process
    // stops.
    out_.flush();
}

}  // namespace rkx::sim
