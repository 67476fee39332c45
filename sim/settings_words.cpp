#include "settings_words.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace rkx::sim {
namespace {

constexpr std::size_t kHeaderRecords = 6;
constexpr std::size_t kNeededBytes = 2 * (kHeaderRecords + kSettingsWordCount);

// Words of one CAN signal: identifier, flags/start bit, length/factor, mode start/length,
// mode number/free.
constexpr std::array<std::uint16_t, 5> kDefaultCanSignal = {0x0001, 0x0000, 0x0101, 0x0001, 0x0000};

}  // namespace

SettingsWords DefaultSettingsWords() {
    SettingsWords words{};
    words[1] = 0x6400;  // max pump current at 100 % load
    words[2] = 0x0064;  // pump max 100 %
    // Word 16 (preset index) stays 0; the three signals start at 17, 22 and 27.
    for (std::size_t first : {17u, 22u, 27u}) {
        std::copy(kDefaultCanSignal.begin(), kDefaultCanSignal.end(), words.begin() + first);
    }
    return words;
}

std::variant<SettingsWords, std::string> ReadMappingFileWords(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open mapping file " + file.string();
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return "cannot read mapping file " + file.string();
    if (bytes.size() < kNeededBytes) {
        return "mapping file " + file.string() + " is too short: " + std::to_string(bytes.size()) +
               " bytes, the settings need " + std::to_string(kNeededBytes);
    }
    SettingsWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = 2 * (kHeaderRecords + i);
        words[i] = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
    return words;
}

}  // namespace rkx::sim
