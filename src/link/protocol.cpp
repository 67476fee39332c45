/*
 * Builds every request frame and the value encodings they carry. Most frames are a command byte
 * plus payload passed through WithChecksum, which appends the byte-sum checksum. The identify,
 * serial, live-data, lock and download-end frames are one bare byte. Words go out high byte first
 * in sign-and-magnitude form through EncodeWord, while replies are read back as two's complement
 * through ReadWord and DecodeSignedWord. RequestLength gives the length each builder here
 * produces, so the two must change together; the hex conversion serves logs and tests.
 */
#include "link/protocol.h"

#include <cctype>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace rkx {
namespace {

// Fixed set-up bodies, sent unchanged; only the checksum is appended, which makes 16-byte frames.
constexpr std::array<Byte, 15> kSetup1Body = {0x82, 0x10, 0x08, 0x1F, 0xFF, 0xFF, 0xFF, 0x1F,
                                              0xFF, 0xF9, 0xF1, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<Byte, 15> kSetup2Body = {0x83, 0x18, 0x08, 0x1F, 0xFF, 0xFF, 0xFF, 0x1F,
                                              0xFF, 0xF9, 0xF0, 0x00, 0x00, 0x00, 0x00};
// With its checksum this gives a 3-byte frame.
constexpr std::array<Byte, 2> kSetup3Body = {0x84, 0x08};

Bytes WithChecksum(Bytes body) {
    body.push_back(FrameChecksum(body));
    return body;
}

// Example: CommandWithWord('A', 300) gives 'A', 0x01, 0x2C and then the checksum.
Bytes CommandWithWord(Byte command, int value) {
    const auto w = EncodeWord(value);
    return WithChecksum({command, w[0], w[1]});
}

Bytes PasswordFrame(Byte command, std::string_view password) {
    // Nothing is padded or cut here; a string of any other length throws, so callers pad first,
    // and the frame is 1 + 10 + 1 = 12 bytes.
    if (password.size() != kPasswordLength) {
        throw std::invalid_argument("password must be padded to ten characters");
    }
    Bytes body{command};
    body.insert(body.end(), password.begin(), password.end());
    return WithChecksum(std::move(body));
}

}  // namespace

Byte FrameChecksum(std::span<const Byte> bytes) {
    // Summed as unsigned, then cut to 8 bits: 0x5A + 0xC0 = 0x11A gives 0x1A.
    return static_cast<Byte>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

bool ChecksumMatches(std::span<const Byte> frame) {
    if (frame.empty()) return false;
    // A one-byte frame has an empty sum of 0, so it matches only when that byte is 0.
    return FrameChecksum(frame.first(frame.size() - 1)) == frame.back();
}

std::array<Byte, 2> EncodeWord(int v) {
    // Example: 300 gives 0x01 0x2C; -300 keeps the magnitude and adds 128 to the high byte, giving
    // 0x81 0x2C.
    if (v >= 0) return {static_cast<Byte>((v / 256) % 256), static_cast<Byte>(v % 256)};
    const int m = -v;
    return {static_cast<Byte>(((m / 256) + 128) % 256), static_cast<Byte>(m % 256)};
}

int DecodeSignedWord(int w) {
    // 65535 reads as -1 and 32768 as -32768; values below 32768 pass unchanged.
    return w >= 32768 ? w - 65536 : w;
}

int ReadWord(std::span<const Byte> bytes, std::size_t offset) {
    // The caller must make sure offset + 1 lies inside the span; nothing here checks it.
    return bytes[offset] * 256 + bytes[offset + 1];
}

Bytes IdentifyFrame() {
    return {cmd::kIdentify};
}

Bytes InterfaceSetupFrame(Byte command) {
    switch (command) {
        case tag::kSetup1:
            // The case labels use the tags, which equal these command bytes.
            return WithChecksum({kSetup1Body.begin(), kSetup1Body.end()});
        case tag::kSetup2:
            return WithChecksum({kSetup2Body.begin(), kSetup2Body.end()});
        case tag::kSetup3:
            return WithChecksum({kSetup3Body.begin(), kSetup3Body.end()});
        default:
            throw std::invalid_argument("not an interface set-up command");
    }
}

Bytes SerialRequestFrame() {
    return {cmd::kSerial};
}

Bytes AccessQueryFrame() {
    Bytes body{cmd::kAccessQuery};
    body.insert(body.end(), kAccessQueryGuard.begin(), kAccessQueryGuard.end());
    return WithChecksum(std::move(body));
}

Bytes AccessWriteFrame(int accessBits) {
    return CommandWithWord(cmd::kAccessWrite, accessBits);
}

Bytes LiveDataRequestFrame() {
    return {cmd::kLiveData};
}

Bytes BlockReadFrame(int start, int count) {
    const auto s = EncodeWord(start);
    const auto c = EncodeWord(count);
    // Start and count take two bytes each: BlockReadFrame(16, 8) carries 00 10 00 08 before the
    // checksum.
    return WithChecksum({cmd::kBlockRead, s[0], s[1], c[0], c[1]});
}

std::array<Byte, 4> WordWritePayload(int address, int value) {
    const auto a = EncodeWord(address);
    const auto v = EncodeWord(value);
    return {a[0], a[1], v[0], v[1]};
}

// The payload is taken as WordWritePayload prepared it, so a stored write can be resent byte for
// byte.
Bytes WordWriteFrame(const std::array<Byte, 4>& pendingWrite) {
    Bytes body{cmd::kWordWrite};
    body.insert(body.end(), pendingWrite.begin(), pendingWrite.end());
    return WithChecksum(std::move(body));
}

Bytes LockFrame() {
    return {cmd::kLock};
}
Bytes DownloadEndFrame() {
    return {cmd::kDownloadEnd};
}

Bytes PasswordCheckFrame(std::string_view password) {
    return PasswordFrame(cmd::kPasswordCheck, password);
}
Bytes NewPasswordFrame(std::string_view password) {
    return PasswordFrame(cmd::kNewPassword, password);
}

// The counts match the builders: command plus payload plus checksum, e.g. block read 1 + 4 + 1 = 6
// and password 1 + 10 + 1 = 12.
std::size_t RequestLength(Byte command) {
    switch (command) {
        case cmd::kIdentify:
        case cmd::kSerial:
        case cmd::kLiveData:
        case cmd::kLock:
        case cmd::kDownloadEnd:
            return 1;
        case tag::kSetup1:
        case tag::kSetup2:
            return 16;
        case tag::kSetup3:
            return 3;
        case cmd::kAccessWrite:
            return 4;
        case cmd::kAccessQuery:
        case cmd::kBlockRead:
        case cmd::kWordWrite:
            return 6;
        case cmd::kPasswordCheck:
        case cmd::kNewPassword:
            return 2 + kPasswordLength;
        default:
            return 0;
    }
}

std::string ToHex(std::span<const Byte> bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The byte promotes to int and needs at most two digits, so four chars hold them with the
        // terminator.
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i) out += ' ';
        out += buf;
    }
    return out;
}

Bytes FromHex(std::string_view hex) {
    Bytes out;
    int nibbles = 0;
    int value = 0;
    for (char ch : hex) {
        // Whitespace is skipped even inside a byte, so "5 A" reads as 0x5A.
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(ch))) {
            throw std::invalid_argument("not a hex digit");
        }
        const int d = std::isdigit(static_cast<unsigned char>(ch))
                          ? ch - '0'
                          : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
        value = value * 16 + d;
        // Two nibbles make a byte: "5a" is 5 * 16 + 10 = 90.
        if (++nibbles == 2) {
            out.push_back(static_cast<Byte>(value));
            nibbles = value = 0;
        }
    }
    // A dangling nibble throws rather than being dropped; empty input gives an empty vector.
    if (nibbles) throw std::invalid_argument("odd number of hex digits");
    return out;
}

}  // namespace rkx
