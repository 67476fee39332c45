// A folder of this process's own for the files the harnesses read back. Memory-backed when
// the system has one: on a disk file system, truncating and rewriting a file thousands of
// times a second makes the harness wait for the disk instead of exercising the readers.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace rkx::fuzz {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        path_ = base / ("rkx-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& ScratchDir() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace rkx::fuzz
