/*
 * Drives the simulator from one thread. Each pass advances the device model to real time, writes
 * the queued chunks that are due, then sleeps in ppoll until input arrives, the line becomes
 * writable, or the next due chunk or garbage burst comes up. Requests read from the master go
 * through the splitter to the model, and its reply chunks are queued in outgoing_ with absolute
 * due times; garbage bytes join the same queue. The queue is written strictly in order, so a due
 * entry waits behind an earlier one that is not yet due.
 */
#include "serve_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace rkx::sim {
namespace {

using namespace std::chrono_literals;

// Upper bound of one wait, so the model clock moves on even on a silent line.
constexpr auto kIdleWait = 1s;
// Back-off when the terminal reports a hang-up, to avoid spinning until the tool returns.
constexpr auto kHangUpWait = 50ms;

timespec ToTimespec(std::chrono::nanoseconds d) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
    return {static_cast<time_t>(s.count()), static_cast<long>((d - s).count())};
}

void ReportErrno(const char* what) {
    std::cerr << "rkx-sim: " << what << ": " << std::strerror(errno) << '\n';
}

}  // namespace

ServeLoop::ServeLoop(PseudoTerminal& pty, DeviceModel& model, FrameLog* log,
                     std::optional<int> vanishAtRequest)
    : pty_(pty), model_(model), log_(log), vanishAtRequest_(vanishAtRequest) {}

int ServeLoop::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
    while (!stop && !vanished_) {
        // Advancing first queues any garbage that fell due during the wait, so writeDue can send
        // it in this same pass.
        advanceModel();
        if (!writeDue()) return 1;

        pollfd pfd{pty_.master(), POLLIN, 0};
        if (writeBlocked_) pfd.events |= POLLOUT;
        const timespec timeout = ToTimespec(timeUntilNextEvent());
        const int ready = ppoll(&pfd, 1, &timeout, &waitMask);
        if (ready < 0) {
            // A stop signal ends the wait with EINTR, and the loop condition then sees the flag.
            if (errno == EINTR) continue;
            ReportErrno("ppoll");
            return 1;
        }
        if (pfd.revents & POLLOUT) writeBlocked_ = false;
        if (pfd.revents & POLLIN) {
            advanceModel();  // live data as of the moment the request arrived
            if (!readRequests()) return 1;
        } else if (pfd.revents & (POLLHUP | POLLERR)) {
            const timespec pause = ToTimespec(kHangUpWait);
            ppoll(nullptr, 0, &pause, &waitMask);
        }
    }
    return 0;
}

void ServeLoop::advanceModel() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - modelTime_);
    if (elapsed.count() <= 0) return;
    // Whole milliseconds only; the remainder stays for the next step.
    modelTime_ += elapsed;
    const Bytes garbage = model_.advance(static_cast<int>(elapsed.count()));
    if (garbage.empty()) return;
    if (log_) log_->garbage(garbage);
    Outgoing out;
    out.due = Clock::now();
    out.bytes = garbage;
    outgoing_.push_back(std::move(out));
}

bool ServeLoop::readRequests() {
    Byte buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return true;
            // With our own slave descriptor open this only happens if the terminal broke.
            if (errno == EIO) return true;
            ReportErrno("read");
            return false;
        }
        if (n == 0) return true;
        for (const Bytes& request : splitter_.feed({buffer, static_cast<std::size_t>(n)})) {
            // The N-th request, counting from 1, makes the simulator vanish without an answer;
            // requests after it in the same read are dropped.
            if (vanishAtRequest_ && ++requestsTaken_ >= *vanishAtRequest_) {
                vanished_ = true;
                return true;
            }
            // Parity is read for each request, since the tool may change it between requests.
            const Parity parity = pty_.lineParity();
            const auto chunks = model_.answer(parity, request);
            if (log_) log_->request(parity, request, !chunks.empty());
            schedule(parity, chunks);
        }
    }
}

void ServeLoop::schedule(Parity parity, const std::vector<ReplyChunk>& chunks) {
    if (chunks.empty()) return;
    Bytes whole;
    for (const auto& chunk : chunks)
        whole.insert(whole.end(), chunk.bytes.begin(), chunk.bytes.end());
    // Chunk delays count from the previous chunk, also across replies still queued.
    auto due = std::max(Clock::now(), lastDue_);
    for (const auto& chunk : chunks) {
        due += std::chrono::milliseconds(chunk.delayMs);
        outgoing_.push_back({due, chunk.bytes, 0, parity, {}, static_cast<int>(chunks.size())});
    }
    // Only the last chunk carries the whole reply, so writeDue logs the reply once, after its
    // final byte has gone out.
    outgoing_.back().wholeReply = std::move(whole);
    lastDue_ = due;
}

bool ServeLoop::writeDue() {
    while (!writeBlocked_ && !outgoing_.empty() && outgoing_.front().due <= Clock::now()) {
        Outgoing& out = outgoing_.front();
        // written survives an EAGAIN, so a partly sent chunk resumes where it stopped once POLLOUT
        // reports room.
        while (out.written < out.bytes.size()) {
            const ssize_t n = ::write(pty_.master(), out.bytes.data() + out.written,
                                      out.bytes.size() - out.written);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) {
                    writeBlocked_ = true;
                    return true;
                }
                ReportErrno("write");
                return false;
            }
            out.written += static_cast<std::size_t>(n);
        }
        if (log_ && !out.wholeReply.empty()) log_->reply(out.parity, out.wholeReply, out.pieces);
        outgoing_.pop_front();
    }
    return true;
}

ServeLoop::Clock::duration ServeLoop::timeUntilNextEvent() const {
    const auto now = Clock::now();
    auto next = now + kIdleWait;
    // While writes are blocked, the queue does not shorten the wait; POLLOUT ends it instead.
    if (!writeBlocked_ && !outgoing_.empty()) next = std::min(next, outgoing_.front().due);
    if (const auto garbageMs = model_.msUntilGarbage()) {
        next = std::min(next, modelTime_ + std::chrono::milliseconds(*garbageMs));
    }
    // An overdue event gives a zero timeout, so ppoll returns at once.
    return std::max<Clock::duration>(next - now, Clock::duration::zero());
}

}  // namespace rkx::sim
