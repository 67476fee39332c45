/*
 * Simulates the interface and the controller as one peer. The splitter cuts incoming bytes into
 * requests, and each request is logged and filtered by isAnswered. SPACE parity routes it to
 * interfaceReply and MARK to controllerReply, and ShapeReply turns the reply into timed chunks
 * under the configured faults. Settings words, access word, password, lock flag, restart count and
 * live signals persist across requests. advance drives the live-signal clock and emits garbage
 * from a fixed-seed generator, so a run repeats byte for byte.
 */
#include "device_model.h"

#include <algorithm>

namespace rkx::sim {
namespace {

constexpr Byte kSetupCommands[] = {tag::kSetup1, tag::kSetup2, tag::kSetup3};
// Caps bursts per advance call; time beyond the cap is dropped by the modulo that follows, so one
// large jump cannot flood the line.
constexpr int kMaxGarbageBursts = 64;

bool IsSetupCommand(Byte b) {
    return std::ranges::find(kSetupCommands, b) != std::end(kSetupCommands);
}

// The checksum covers every byte before it, the first byte included.
Bytes WithChecksum(Bytes body) {
    body.push_back(FrameChecksum(body));
    return body;
}

Bytes TextReply(Byte first, std::string_view text) {
    Bytes body{first};
    body.insert(body.end(), text.begin(), text.end());
    return WithChecksum(std::move(body));
}

// Four bytes: command, the two encoded word bytes, then the checksum.
Bytes WordReply(Byte first, int word) {
    const auto w = EncodeWord(word);
    return WithChecksum({first, w[0], w[1]});
}

Bytes Verdict(Byte first, bool ok) {
    return TextReply(first, ok ? "OK" : "NO");
}

// The request must hold at least 1 + kPasswordLength bytes; the view points into the request and
// has the same lifetime.
std::string_view PasswordBytes(std::span<const Byte> request) {
    return {reinterpret_cast<const char*>(request.data()) + 1, kPasswordLength};
}

}  // namespace

// For example, "abc" becomes "abc0000000", and a twelve-character text loses its last two
// characters.
std::string PasswordOnWire(std::string_view text) {
    std::string password(text.substr(0, kPasswordLength));
    password.resize(kPasswordLength, '0');
    return password;
}

// Settings and access word are copied out of the config, so requests change the copies while
// config_ keeps the starting values.
DeviceModel::DeviceModel(DeviceConfig config)
    : config_(std::move(config)),
      settings_(config_.settings),
      accessWord_(config_.accessWord),
      password_(PasswordOnWire(config_.password)) {
    live_.setStatusBits(config_.statusBits);
}

// The splitter can hold a partial request across calls. Chunks of every completed request are
// appended in arrival order.
std::vector<ReplyChunk> DeviceModel::onBytesFromTool(Parity parity, std::span<const Byte> bytes) {
    std::vector<ReplyChunk> chunks;
    for (const Bytes& request : splitter_.feed(bytes)) {
        std::ranges::move(answer(parity, request), std::back_inserter(chunks));
    }
    return chunks;
}

std::vector<ReplyChunk> DeviceModel::answer(Parity parity, std::span<const Byte> request) {
    if (request.empty()) return {};
    // Every non-empty request is logged, including those nobody answers.
    requests_.push_back({parity, Bytes(request.begin(), request.end())});
    const Byte command = request.front();
    // Because of the short-circuit, a counted noReply rule is only used up by requests that would
    // otherwise be answered.
    if (!isAnswered(parity, request) || faults_.noReply.take(command)) return {};
    Bytes reply = parity == Parity::Space ? interfaceReply(request) : controllerReply(request);
    // Every reply longer than its first byte ends in a checksum.
    const bool carriesChecksum = reply.size() > 1;
    return ShapeReply(faults_, command, std::move(reply), carriesChecksum, config_.replyDelayMs);
}

bool DeviceModel::isAnswered(Parity parity, std::span<const Byte> request) const {
    const Byte command = request.front();
    // Length is checked first, so the checksum is only checked on frames of the expected size;
    // single-byte requests carry none.
    if (request.size() != RequestLength(command)) return false;
    if (request.size() > 1 && !ChecksumMatches(request)) return false;
    // The interface knows only its identification and set-up; everything else at MARK
    // parity goes through to the controller, which knows everything but the set-up.
    if (parity == Parity::Space) return command == cmd::kIdentify || IsSetupCommand(command);
    if (IsSetupCommand(command)) return false;
    if (command == cmd::kAccessQuery) {
        return std::ranges::equal(request.subspan(1, kAccessQueryGuard.size()), kAccessQueryGuard);
    }
    return true;
}

Bytes DeviceModel::interfaceReply(std::span<const Byte> request) const {
    if (request.front() == cmd::kIdentify)
        return TextReply(cmd::kIdentify, config_.interfaceVersion);
    // Only set-up commands get here, and they are echoed as their single command byte.
    return {request.front()};
}

Bytes DeviceModel::controllerReply(std::span<const Byte> request) {
    const Byte command = request.front();
    switch (command) {
        case cmd::kIdentify:
            return TextReply(command, config_.controllerVersion);
        case cmd::kSerial:
            return TextReply(command, config_.serialNumber);
        case cmd::kAccessQuery:
            return WordReply(command, accessWord_);
        case cmd::kAccessWrite: {
            // A refused write leaves the access word unchanged.
            if (faults_.refuse.take(command)) return Verdict(command, false);
            accessWord_ = static_cast<std::uint16_t>(ReadWord(request, 1));
            return Verdict(command, true);
        }
        case cmd::kLiveData:
            return LiveDataReply(live_.values(settings_));
        case cmd::kBlockRead:
            // Both words follow the command: start address at offset 1, count at offset 3.
            return blockRead(ReadWord(request, 1), ReadWord(request, 3));
        case cmd::kWordWrite: {
            const int address = ReadWord(request, 1);
            const int value = ReadWord(request, 3);
            // The pump-test address is tested before the settings range, so it never lands in the
            // settings memory.
            if (address == kPumpTestAddress) {
                live_.setPumpTest(value);
            } else if (address < static_cast<int>(settings_.size())) {
                settings_[address] = static_cast<std::uint16_t>(value);
            }
            // Other addresses hold nothing, yet the write is acknowledged like any other.
            return {cmd::kWordWriteAck};
        }
        case cmd::kLock:
            locked_ = true;
            return {command};
        case cmd::kDownloadEnd:
            ++restartCount_;
            return {command};
        case cmd::kPasswordCheck: {
            // The refusal is used up even when the password would have been wrong. The comparison
            // is against the padded form kept in password_.
            const bool refused = faults_.refuse.take(command);
            return Verdict(command, !refused && PasswordBytes(request) == password_);
        }
        case cmd::kNewPassword: {
            if (faults_.refuse.take(command)) return Verdict(command, false);
            password_ = PasswordBytes(request);
            return Verdict(command, true);
        }
        // An empty reply makes ShapeReply return no chunks, so unknown commands go unanswered.
        default:
            return {};
    }
}

// The reply is the command, two bytes per word, then the checksum; for example, start 3 and count
// 2 give six bytes.
Bytes DeviceModel::blockRead(int start, int count) const {
    Bytes body{cmd::kBlockRead};
    body.reserve(2 * static_cast<std::size_t>(count) + 2);
    for (int i = 0; i < count; ++i) {
        // Addresses past the settings memory read as zero.
        const std::size_t address = static_cast<std::size_t>(start) + i;
        const int word = address < settings_.size() ? settings_[address] : 0;
        const auto w = EncodeWord(word);
        body.insert(body.end(), w.begin(), w.end());
    }
    return WithChecksum(std::move(body));
}

void DeviceModel::setPowerInterrupted(bool interrupted) {
    const std::uint16_t bits = live_.statusBits();
    // Only bit 0x0008 changes; every other status bit is kept.
    live_.setStatusBits(interrupted ? bits | 0x0008 : bits & ~0x0008);
}

Bytes DeviceModel::advance(int ms) {
    if (ms <= 0) return {};
    live_.advance(ms, settings_);
    Bytes garbage;
    const int every = faults_.garbageEveryMs;
    // Zeroing while the fault is off means that turning it on later starts a full period from that
    // moment.
    if (every <= 0) {
        msSinceGarbage_ = 0;
        return garbage;
    }
    msSinceGarbage_ += ms;
    // For example, with every 100, 30 accumulated and 250 more, bursts is 2 and 80 carries over.
    // Each burst is 1 to 3 random bytes.
    const auto bursts = std::min<std::int64_t>(msSinceGarbage_ / every, kMaxGarbageBursts);
    msSinceGarbage_ %= every;
    std::uniform_int_distribution<int> length(1, 3), value(0, 255);
    for (std::int64_t burst = 0; burst < bursts; ++burst) {
        for (int n = length(garbageSource_); n > 0; --n) {
            garbage.push_back(static_cast<Byte>(value(garbageSource_)));
        }
    }
    return garbage;
}

std::optional<int> DeviceModel::msUntilGarbage() const {
    if (faults_.garbageEveryMs <= 0) return std::nullopt;
    // Clamped at zero, so a due burst reports 0 rather than a negative wait.
    return static_cast<int>(std::max<std::int64_t>(faults_.garbageEveryMs - msSinceGarbage_, 0));
}

}  // namespace rkx::sim
