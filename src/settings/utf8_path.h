// Paths travel through the tool as UTF-8 text (Qt hands them over so, and the messages show
// them so). A std::filesystem::path made from a plain std::string takes the system's narrow
// encoding instead, which on Windows is the ANSI code page: "C:\Users\Jörg" would name
// another folder or none. These two convert explicitly.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rkx {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace rkx
