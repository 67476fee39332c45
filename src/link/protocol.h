// The byte protocol spoken with the CAN interface and the pump controller:
// checksum, word encodings, tags and the request frames of every sender.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rkx {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;

// Line parity: the CAN interface answers at SPACE, the controller behind it at MARK.
enum class Parity { Space, Mark };

// Byte sum, modulo 256, of every byte given.
Byte FrameChecksum(std::span<const Byte> bytes);

// True when the last byte equals the checksum of all bytes before it.
bool ChecksumMatches(std::span<const Byte> frame);

// PC to controller: high byte first; negative values in sign-and-magnitude form.
std::array<Byte, 2> EncodeWord(int v);

// Controller to PC: two's complement reading of an unsigned 16-bit word.
int DecodeSignedWord(int w);

// Unsigned word at `offset` (high byte first).
int ReadWord(std::span<const Byte> bytes, std::size_t offset);

// The tag that identifies an outstanding request. It equals the command byte except for
// the identification, the access query and the word write, which travel under several tags.
using Tag = Byte;
namespace tag {
inline constexpr Tag kNone = 0;
inline constexpr Tag kIdentifyInterface = '7';
inline constexpr Tag kSearchProbe = '6';
inline constexpr Tag kIdentifyForUpload = 'V';
inline constexpr Tag kIdentifyForDownload = 'v';
inline constexpr Tag kSetup1 = 0x82;
inline constexpr Tag kSetup2 = 0x83;
inline constexpr Tag kSetup3 = 0x84;
inline constexpr Tag kSerial = 'S';
inline constexpr Tag kAccessQuery = 'a';
inline constexpr Tag kAccessQueryForDownload = '8';
inline constexpr Tag kAccessWrite = 'A';
inline constexpr Tag kLiveData = 'D';
inline constexpr Tag kBlockRead = 'Z';
inline constexpr Tag kPendingWrite = 'C';
inline constexpr Tag kTestWrite = 'c';
inline constexpr Tag kLock = 'L';
inline constexpr Tag kDownloadEnd = 'R';
inline constexpr Tag kPasswordCheck = 'p';
inline constexpr Tag kNewPassword = 'P';

// Every request the tool sends. The link's reply table and the engine's request table each
// hold one row per tag here; a tag added without its rows does not compile.
inline constexpr std::array kAll = {
    kIdentifyInterface,
    kSearchProbe,
    kIdentifyForUpload,
    kIdentifyForDownload,
    kSetup1,
    kSetup2,
    kSetup3,
    kSerial,
    kAccessQuery,
    kAccessQueryForDownload,
    kAccessWrite,
    kLiveData,
    kBlockRead,
    kPendingWrite,
    kTestWrite,
    kLock,
    kDownloadEnd,
    kPasswordCheck,
    kNewPassword,
};

// True when `rows` has exactly one row of each tag in kAll, and no other.
template <typename Rows, typename TagOf>
constexpr bool CoversEveryTagOnce(const Rows& rows, TagOf tagOf) {
    if (rows.size() != kAll.size()) return false;
    for (Tag t : kAll) {
        int found = 0;
        for (const auto& row : rows) found += tagOf(row) == t ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}
}  // namespace tag

// Command bytes on the wire.
namespace cmd {
inline constexpr Byte kIdentify = 'V';
inline constexpr Byte kSerial = 'S';
inline constexpr Byte kAccessQuery = 'a';
inline constexpr Byte kAccessWrite = 'A';
inline constexpr Byte kLiveData = 'D';
inline constexpr Byte kBlockRead = 'Z';
inline constexpr Byte kWordWrite = 'C';
inline constexpr Byte kWordWriteAck = 'Y';
inline constexpr Byte kLock = 'L';
inline constexpr Byte kDownloadEnd = 'R';
inline constexpr Byte kPasswordCheck = 'p';
inline constexpr Byte kNewPassword = 'P';
}  // namespace cmd

// Four printable bytes that follow "a" in every access query; the controller expects them.
inline constexpr std::array<Byte, 4> kAccessQueryGuard = {'R', 'K', 'X', '?'};

// Password length on the wire.
inline constexpr std::size_t kPasswordLength = 10;

// Word address of the pump-test output.
inline constexpr int kPumpTestAddress = 254;

// Request frames, checksum included where the command carries one.
Bytes IdentifyFrame();
Bytes InterfaceSetupFrame(Byte command);  // 0x82, 0x83 or 0x84
Bytes SerialRequestFrame();
Bytes AccessQueryFrame();
Bytes AccessWriteFrame(int accessBits);
Bytes LiveDataRequestFrame();
Bytes BlockReadFrame(int start, int count);
// The four payload bytes of a word write: address then value, each high byte first.
std::array<Byte, 4> WordWritePayload(int address, int value);
Bytes WordWriteFrame(const std::array<Byte, 4>& pendingWrite);
Bytes LockFrame();
Bytes DownloadEndFrame();
// `password` must already be padded to exactly ten characters.
Bytes PasswordCheckFrame(std::string_view password);
Bytes NewPasswordFrame(std::string_view password);

// Length of the request that starts with `command`, counting command and checksum;
// 0 for a byte that starts no request. Lets a peer cut a byte stream into requests.
std::size_t RequestLength(Byte command);

// Hex dump "5A 00 10" for logs and test messages.
std::string ToHex(std::span<const Byte> bytes);
Bytes FromHex(std::string_view hex);

}  // namespace rkx
