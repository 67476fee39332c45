// Whole-file reads and crash-safe whole-file writes for the tool's small files and the
// mapping files. A write goes to a temporary file beside the target, which replaces the
// target (std::filesystem::rename) only after every byte was written and the file closed;
// on any failure the temporary file is removed and the old target is left untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rkx {

// Writes `bytes` as the whole new content of `target`. Returns false on any failure, with a
// description in *error when given.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

// Same, with the content produced by `writer` into the temporary file's stream; a writer
// that returns false, throws, or leaves the stream failed makes the whole write fail.
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(std::ostream&)>& writer,
                         std::string* error = nullptr);

// The first `maxBytes` bytes of `file` (all of it by default); nullopt when the file
// cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(
    const std::filesystem::path& file,
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace rkx
