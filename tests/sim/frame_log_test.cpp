#include "frame_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rkx::sim {
namespace {

TEST(FrameLog, ChecksumNotes) {
    EXPECT_EQ(RequestChecksumNote(FromHex("44")), "no checksum");
    EXPECT_EQ(RequestChecksumNote(FromHex("84 08 8C")), "checksum good");
    EXPECT_EQ(RequestChecksumNote(FromHex("84 08 8D")), "checksum bad");
    EXPECT_EQ(ReplyChecksumNote(FromHex("59")), "no checksum");
    // First-byte replies carry none, even with a stray byte behind them.
    EXPECT_EQ(ReplyChecksumNote(FromHex("84 55")), "no checksum");
    EXPECT_EQ(ReplyChecksumNote(FromHex("61 00 01 62")), "checksum good");
    // A stray byte is taken as the checksum, as the tool takes it.
    EXPECT_EQ(ReplyChecksumNote(FromHex("61 00 01 62 55")), "checksum bad");
}

TEST(FrameLog, PasswordBytesNeverReachTheLog) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("rkx-sim-frames-" + std::to_string(::getpid()) + ".log");
    {
        FrameLog log(path.string());
        ASSERT_TRUE(log.isOpen());
        log.request(Parity::Mark, PasswordCheckFrame("S3CR3T0000"), true);
        log.request(Parity::Mark, NewPasswordFrame("N3WPASS000"), true);
        log.reply(Parity::Mark, FromHex("70 4F 4B 0A"), 2);
        log.request(Parity::Space, FromHex("53"), false);
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    const std::string log = text.str();

    EXPECT_EQ(log.find("53 33 43 52"), std::string::npos);  // "S3CR"
    EXPECT_EQ(log.find("4E 33 57 50"), std::string::npos);  // "N3WP"
    EXPECT_NE(log.find("MARK   tool->sim  70 ** ** ** ** ** ** ** ** ** **"), std::string::npos);
    EXPECT_NE(log.find("sim->tool  70 4F 4B 0A  (checksum good, in 2 pieces)"), std::string::npos);
    EXPECT_NE(log.find("SPACE  tool->sim  53  (no checksum, no reply)"), std::string::npos);
}

}  // namespace
}  // namespace rkx::sim
