/*
 * Exercises WriteFileAtomically and ReadFileBytes inside a throwaway TempDir. A write must create
 * or fully replace its target. A writer callback that returns false, throws or leaves a bad stream
 * must leave the earlier bytes in place, and no temporary file may stay in the folder.
 * ReadFileBytes gives a result that tests false for missing paths and folders, and it can stop
 * after a byte limit.
 */
#include "settings/atomic_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "settings/temp_dir.h"

namespace rkx {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

TEST(SettingsAtomicFile, WritesNewAndReplacesOld) {
    TempDir dir;
    const auto path = dir / "f.bin";
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{9}));
    EXPECT_EQ(ReadBytes(path), (Bytes{9}));
    // An empty byte vector still succeeds and leaves a zero-length file in place rather than
    // removing it.
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{}));
    EXPECT_TRUE(ReadBytes(path).empty());
    // After three replacements the folder holds only the target, so each write cleans up whatever
    // it staged.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.bin"});
}

TEST(SettingsAtomicFile, FailedWriteKeepsThePreviousFile) {
    TempDir dir;
    const auto path = dir / "keep.bin";
    WriteBytes(path, {7, 7, 7});
    std::string error;

    // The writer gives up half way.
    EXPECT_FALSE(WriteFileAtomically(
        path,
        [](std::ostream& out) {
            // The callback writes some bytes and then returns false, which must count as failure
            // and fill the error text.
            out << "half";
            return false;
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));

    // The writer throws.
    EXPECT_FALSE(WriteFileAtomically(path, [](std::ostream& out) -> bool {
        // The exception does not escape the call; WriteFileAtomically just reports false, and here
        // no error pointer is passed.
        out << "partial";
        throw std::runtime_error("disk full");
    }));
    EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));

    // The stream fails.
    EXPECT_FALSE(WriteFileAtomically(path, [](std::ostream& out) {
        out << "x";
        // badbit fails the stream even though the callback reports success, so the stream state is
        // checked as well as the return value.
        out.setstate(std::ios::badbit);
        return true;
    }));
    EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));

    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.bin"});  // temporaries removed
}

TEST(SettingsAtomicFile, UnwritablePlacesFail) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "no" / "such" / "dir.bin", Bytes{1}, &error));
    EXPECT_FALSE(error.empty());
    // A path ending in a separator names no file, so the write fails.
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "", Bytes{1}));
    std::filesystem::create_directory(dir / "d");
    WriteBytes(dir / "d" / "inner", {5});
    // The target name is taken by a non-empty folder; the write must fail and leave the folder's
    // content intact.
    EXPECT_FALSE(WriteFileAtomically(dir / "d", Bytes{1}));
    EXPECT_EQ(ReadBytes(dir / "d" / "inner"), (Bytes{5}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"d"});
}

TEST(SettingsAtomicFile, ReadFileBytes) {
    TempDir dir;
    WriteBytes(dir / "r", {1, 2, 3, 4, 5});
    EXPECT_EQ(*ReadFileBytes(dir / "r"), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(*ReadFileBytes(dir / "r", 2), (Bytes{1, 2}));
    // A limit of 0 yields an empty vector rather than a failure, and a limit of 2 stops after the
    // first two bytes.
    EXPECT_EQ(*ReadFileBytes(dir / "r", 0), Bytes{});
    EXPECT_FALSE(ReadFileBytes(dir / "none"));
    EXPECT_FALSE(ReadFileBytes(dir.path()));
    Bytes big(10000);
    // Byte values follow i * 7 modulo 256, so a read that dropped or reordered part of the 10000
    // bytes would not compare equal.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    WriteBytes(dir / "big", big);
    EXPECT_EQ(*ReadFileBytes(dir / "big"), big);
}

}  // namespace
}  // namespace rkx
