/*
 * Pins the byte-level rules of the controller link: the modulo-256 checksum and where a reply
 * carries it, the 16-bit word encoding and its decoding, the exact bytes of each request frame,
 * and the reply table that says how each answer begins, ends and is checked. The frame tests tie
 * each builder to ChecksumMatches and RequestLength, so a new request has to agree with all three.
 * The reply-table tests tie each tag to the byte its answer starts with, and check
 * IsAcceptedFirstByte separately. FromHex and ToHex carry the expected bytes as spaced upper-case
 * hex.
 */
#include "link/protocol.h"

#include <gtest/gtest.h>

#include "link/reply_table.h"

namespace rkx {
namespace {

// Each sum wraps at 256: 43+00+FE+00+25 is 0x166, which is kept as 0x66. An empty frame sums to
// zero.
TEST(FrameChecksum, SumsModulo256) {
    struct Case {
        const char* frame;
        Byte sum;
    } cases[] = {
        {"84 08", 0x8C},
        {"5A 00 00 00 10", 0x6A},
        {"43 00 FE 00 25", 0x66},
        {"", 0x00},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameChecksum(FromHex(c.frame)), c.sum) << c.frame;
}

// The checksum is the frame's last byte, compared with the sum of all the bytes before it. 84+08
// is 8C, so 84 08 8C passes and 84 08 8D fails. An empty reply never matches.
TEST(FrameChecksum, ReplyJudgedByItsLastByte) {
    EXPECT_TRUE(ChecksumMatches(FromHex("84 08 8C")));
    EXPECT_FALSE(ChecksumMatches(FromHex("84 08 8D")));
    // A stray byte after the checksum is taken as the checksum.
    EXPECT_FALSE(ChecksumMatches(FromHex("84 08 8C 00")));
    EXPECT_FALSE(ChecksumMatches({}));
}

// Values from 0 to 65535 come out as their plain 16-bit value, high byte first, so 51300 is C8 64.
// Negatives set the top bit over the magnitude, so -1 is 80 01 and -32767 is FF FF. The -32768
// case is pinned to 00 00. Because 65535 and -32767 share FF FF, the form cannot be read back
// unambiguously.
TEST(EncodeWord, HighByteFirstSignAndMagnitude) {
    struct Case {
        int v;
        const char* bytes;
    } cases[] = {
        {0, "00 00"},      {255, "00 FF"},   {256, "01 00"},   {32767, "7F FF"},
        {254, "00 FE"},    {-1, "80 01"},    {-256, "81 00"},  {-32767, "FF FF"},
        {-32768, "00 00"}, {51300, "C8 64"}, {65535, "FF FF"},
    };
    for (const auto& c : cases) {
        const auto w = EncodeWord(c.v);
        EXPECT_EQ(ToHex(w), c.bytes) << c.v;
    }
}

// Reading goes the other way, as two's complement: words of 0x8000 and above lose 65536, so 65535
// is -1 and 0xFFFE is -2.
TEST(DecodeSignedWord, TwosComplement) {
    EXPECT_EQ(DecodeSignedWord(32767), 32767);
    EXPECT_EQ(DecodeSignedWord(32768), -32768);
    EXPECT_EQ(DecodeSignedWord(65535), -1);
    EXPECT_EQ(DecodeSignedWord(0xFFFE), -2);
    // The PC's sign-and-magnitude form is not the inverse of its reading.
    const auto minus = EncodeWord(-32767);
    // 80 01, which EncodeWord gives for -1, reads back as 32769 - 65536 = -32767.
    EXPECT_EQ(DecodeSignedWord(ReadWord(FromHex("80 01"), 0)), -32767);
    // Meanwhile -32767 encodes to FF FF, which reads as the word 65535 and decodes to -1.
    EXPECT_EQ(ReadWord(minus, 0), 65535);
}

// Every request is checked three ways: its exact bytes, its trailing checksum when it is longer
// than one byte, and that RequestLength of its first byte equals its size. This keeps the length
// table and the frame builders from drifting apart.
TEST(RequestFrames, BytesOfEveryRequest) {
    struct Case {
        const char* name;
        Bytes frame;
        const char* hex;
    } cases[] = {
        {"identify", IdentifyFrame(), "56"},
        {"setup 1", InterfaceSetupFrame(0x82), "82 10 08 1F FF FF FF 1F FF F9 F1 00 00 00 00 BE"},
        {"setup 2", InterfaceSetupFrame(0x83), "83 18 08 1F FF FF FF 1F FF F9 F0 00 00 00 00 C6"},
        {"setup 3", InterfaceSetupFrame(0x84), "84 08 8C"},
        {"serial", SerialRequestFrame(), "53"},
        {"access query", AccessQueryFrame(), "61 52 4B 58 3F 95"},
        {"access write", AccessWriteFrame(5), "41 00 05 46"},
        {"live data", LiveDataRequestFrame(), "44"},
        {"block read", BlockReadFrame(0, 16), "5A 00 00 00 10 6A"},
        {"test write", WordWriteFrame(WordWritePayload(254, 37)), "43 00 FE 00 25 66"},
        {"lock", LockFrame(), "4C"},
        {"download end", DownloadEndFrame(), "52"},
        {"password", PasswordCheckFrame("ABC0000000"), "70 41 42 43 30 30 30 30 30 30 30 86"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ToHex(c.frame), c.hex) << c.name;
        // One-byte requests carry no checksum byte, so only longer frames are summed.
        if (c.frame.size() > 1) {
            EXPECT_TRUE(ChecksumMatches(c.frame)) << c.name;
        }
        EXPECT_EQ(RequestLength(c.frame[0]), c.frame.size()) << c.name;
    }
}

// The password must be ten characters: three characters are rejected by exception. A ten-character
// new password makes a 12-byte frame, the same length as the check frame above.
TEST(RequestFrames, PasswordMustBePadded) {
    EXPECT_THROW(PasswordCheckFrame("ABC"), std::invalid_argument);
    EXPECT_EQ(NewPasswordFrame("ABCDEFGHIJ").size(), 12u);
}

// Each tag names the request whose reply is awaited, and the reply may start with another byte:
// 'C' and 'c' are answered with 'Y', and '8' with 'a'. Length is compared only for AtLeast rows.
// The ExactBlock row is sized per block, as BlockReplyLength(16) giving 34 shows.
TEST(ReplyTable, RowsByTag) {
    struct Case {
        Tag tag;
        Byte first;
        Completion completion;
        int length;
        bool checksum;
    } cases[] = {
        {'7', 'V', Completion::AtLeast, 11, true},
        {'6', 'V', Completion::AtLeast, 11, true},
        {'V', 'V', Completion::AtLeast, 11, true},
        {'v', 'V', Completion::AtLeast, 11, true},
        {0x82, 0x82, Completion::FirstByte, 1, false},
        {0x84, 0x84, Completion::FirstByte, 1, false},
        {'S', 'S', Completion::AtLeast, 8, true},
        {'a', 'a', Completion::AtLeast, 4, true},
        {'8', 'a', Completion::AtLeast, 4, true},
        {'A', 'A', Completion::AtLeast, 4, true},
        {'D', 'D', Completion::AtLeast, 30, true},
        {'Z', 'Z', Completion::ExactBlock, 0, true},
        {'C', 'Y', Completion::FirstByte, 1, false},
        {'c', 'Y', Completion::FirstByte, 1, false},
        {'L', 'L', Completion::FirstByte, 1, false},
        {'R', 'R', Completion::FirstByte, 1, false},
        {'p', 'p', Completion::AtLeast, 4, true},
        {'P', 'P', Completion::AtLeast, 4, true},
    };
    for (const auto& c : cases) {
        const auto rule = FindReplyRule(c.tag);
        ASSERT_TRUE(rule) << c.tag;
        EXPECT_EQ(rule->firstByte, c.first) << c.tag;
        EXPECT_EQ(rule->completion, c.completion) << c.tag;
        if (c.completion == Completion::AtLeast) {
            EXPECT_EQ(rule->length, c.length) << c.tag;
        }
        EXPECT_EQ(rule->checksum, c.checksum) << c.tag;
    }
    // kNone has no row, so the lookup comes back empty.
    EXPECT_FALSE(FindReplyRule(tag::kNone));
    EXPECT_EQ(BlockReplyLength(16), 34);
}

// The accepted set is wider than the table's first bytes: 42, 43, 66 and 83 have no row above.
// Lower-case 'v' is a tag, yet 76 is rejected, since the table answers that tag with 'V'.
TEST(ReplyTable, AcceptedFirstBytes) {
    for (Byte b : FromHex("41 42 43 44 4C 50 52 53 56 59 5A 61 66 70 82 83 84"))
        EXPECT_TRUE(IsAcceptedFirstByte(b)) << int(b);
    for (Byte b : FromHex("00 45 58 62 76 85 FF")) EXPECT_FALSE(IsAcceptedFirstByte(b)) << int(b);
}

}  // namespace
}  // namespace rkx
