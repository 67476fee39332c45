// A fresh directory under the system's temporary folder, removed with everything in it
// when the object goes out of scope.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace rkx::test {

class TempDir {
  public:
    // Each name joins the steady-clock count with one random_device draw. create_directory returns
    // false when the name already exists, so up to 100 fresh names are tried before giving up with
    // an exception.
    TempDir() {
        std::random_device rd;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() /
                    ("rkx_settings_test_" + std::to_string(stamp) + "_" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_)) return;
        }
        throw std::runtime_error("cannot create a temporary directory");
    }
    // Errors from remove_all are caught in ec and dropped, so the destructor does not throw, even
    // when the tree is already gone.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copies are deleted so that no two objects remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Names of the entries in the directory, for "no temporary file left behind" checks.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // The order is whatever directory_iterator yields, which the standard leaves unspecified.
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // trunc replaces any earlier content. binary keeps every byte as written, with no newline
    // translation.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads to end of file. If the file cannot be opened, the stream buffer reports end at once,
    // and the vector comes back empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace rkx::test
