/*
 * Checks the frame log that records traffic between the tool and the simulator. The checksum notes
 * decide which frames carry a checksum and whether it matches, reading the last byte the way the
 * tool does. The log masks password payloads, adds notes about pieces and unanswered requests, and
 * starts each line with a time in milliseconds. That time comes either from the monotonic clock or
 * from the time the log was opened. Each log is closed at the end of its block before the file is
 * read back.
 */
#include "frame_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rkx::sim {
namespace {

TEST(FrameLog, ChecksumNotes) {
    EXPECT_EQ(RequestChecksumNote(FromHex("44")), "no checksum");
    // 0x84 + 0x08 = 0x8C is a good checksum, and 8D is one off.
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
    // The process id keeps runs that happen at the same time from sharing one file.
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
    // Both password frames are written with their ten payload bytes as **. Only the command byte,
    // and the alignment of the parity column, survive.
    EXPECT_NE(log.find("MARK   tool->sim  70 ** ** ** ** ** ** ** ** ** **"), std::string::npos);
    EXPECT_NE(log.find("sim->tool  70 4F 4B 0A  (checksum good, in 2 pieces)"), std::string::npos);
    EXPECT_NE(log.find("SPACE  tool->sim  53  (no checksum, no reply)"), std::string::npos);
}

// The time column of each line, in milliseconds.
std::vector<double> LoggedTimes(const std::filesystem::path& path) {
    std::vector<double> times;
    std::ifstream in(path);
    // stod reads the leading number of each line and stops at the first character that is not part
    // of a number.
    for (std::string line; std::getline(in, line);) times.push_back(std::stod(line));
    return times;
}

TEST(FrameLog, TimeColumnOnTheChosenClock) {
    using namespace std::chrono;
    const auto path = std::filesystem::temp_directory_path() /
                      ("rkx-sim-clock-" + std::to_string(::getpid()) + ".log");
    const auto ms = [](steady_clock::time_point t) {
        return duration<double, std::milli>(t.time_since_epoch()).count();
    };

    const double before = ms(steady_clock::now());
    {
        // The Monotonic clock prints steady_clock milliseconds, so the stamp must fall between the
        // two readings taken around it.
        FrameLog log(path.string(), LogClock::Monotonic);
        log.request(Parity::Mark, FromHex("44"), true);
    }
    const double after = ms(steady_clock::now());
    auto times = LoggedTimes(path);
    ASSERT_EQ(times.size(), 1u);
    // Printed to the microsecond: the reading lies between the two taken around it.
    EXPECT_GE(times[0], before - 0.001);
    EXPECT_LE(times[0], after + 0.001);

    {
        // With the default clock, times are counted from when the log opens, so the stamp is at
        // least 0 and no more than the time elapsed since after.
        FrameLog log(path.string());
        log.request(Parity::Mark, FromHex("44"), true);
    }
    const double sinceStartBound = ms(steady_clock::now()) - after;
    times = LoggedTimes(path);
    std::filesystem::remove(path);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0], 0.0);
    EXPECT_LE(times[0], sinceStartBound + 0.001);
}

}  // namespace
}  // namespace rkx::sim
