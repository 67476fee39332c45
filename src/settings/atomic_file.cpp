/*
 * Writes a file by filling a uniquely named temporary file beside it and renaming that over the
 * target, and reads a file whole or up to a size limit. The byte overload wraps its bytes in a
 * writer callback, so both writes take one path: open, write, flush and close, check the stream,
 * rename. Each failure after the temporary file is opened removes it and leaves the target as it
 * was.
 */
#include "settings/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "settings/utf8_path.h"

namespace rkx {
namespace fs = std::filesystem;

namespace {

// A name beside `target` that no other write uses: the target's name, a per-process
// counter and a clock value. Starts with "." so that it is easy to tell apart.
fs::path TemporaryPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    // Example: target "com.ini" gives ".com.ini.<hex ticks>.<counter>.tmp"; the atomic counter
    // keeps two writes in the same clock tick apart.
    std::snprintf(suffix, sizeof suffix, ".%llx.%u.tmp", ticks, counter.fetch_add(1));
    fs::path tmp = target;
    tmp.replace_filename(PathFromUtf8("." + Utf8Of(target.filename()) + suffix));
    return tmp;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    return WriteFileAtomically(
        target,
        [bytes](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(out);
        },
        error);
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::ostream&)>& writer,
                         std::string* error) {
    // A path such as one ending in a separator has no file name to write to.
    if (target.filename().empty()) {
        SetError(error, "no file name in '" + Utf8Of(target) + "'");
        return false;
    }
    const fs::path tmp = TemporaryPathFor(target);
    std::error_code ignored;
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The temporary file is ours; the operator knows the file they named, and why.
        if (!out) {
            SetError(error, "cannot write '" + Utf8Of(target) + "': " + std::strerror(errno));
            return false;
        }
        try {
            ok = writer(out);
        } catch (const std::exception& e) {
            SetError(error, std::string("write failed: ") + e.what());
            ok = false;
        } catch (...) {
            SetError(error, "write failed");
            ok = false;
        }
        // Failures at flush or close, such as a full disk, show only here, after the writer
        // returned true.
        if (ok) {
            out.flush();
            out.close();
            ok = !out.fail();
            if (!ok) SetError(error, "cannot write '" + Utf8Of(target) + "'");
        } else if (error && error->empty()) {
            SetError(error, "cannot write '" + Utf8Of(target) + "'");
        }
    }
    if (!ok) {
        fs::remove(tmp, ignored);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);  // replaces an existing file in one step
    if (ec) {
        SetError(error, "cannot replace '" + Utf8Of(target) + "': " + ec.message());
        fs::remove(tmp, ignored);
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& file, std::size_t maxBytes) {
    std::error_code ec;
    // A directory is refused explicitly rather than opened as a stream.
    if (fs::is_directory(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // Reads in 4096-byte pieces up to maxBytes; with maxBytes 10000 the pieces are 4096, 4096 and
    // 1808. A shorter piece than asked means end of file. With maxBytes 0 an opened file gives an
    // empty vector.
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < want) break;
    }
    // Reaching end of file sets eof and fail, which are expected; only bad() counts as a read
    // error.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace rkx
