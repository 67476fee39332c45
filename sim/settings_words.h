// The controller's 32-word settings memory as raw words, its factory contents, and the
// reading of those words from a mapping file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace rkx::sim {

inline constexpr std::size_t kSettingsWordCount = 32;
using SettingsWords = std::array<std::uint16_t, kSettingsWordCount>;

// The words that the tool's default settings record gives: pump limits 0..100 %, each CAN
// signal with identifier 1, length 1, factor 1 and mode length 1.
SettingsWords DefaultSettingsWords();

// Records are 16-bit little-endian; record r (6..37) holds word r - 6, records 0-5 the
// version header. Returns the words, or a message that names the file and the fault.
std::variant<SettingsWords, std::string> ReadMappingFileWords(const std::filesystem::path& file);

}  // namespace rkx::sim
