/*
 * Turns the live-data reply into LiveData by reading each kLiveSignals row's word at its offset,
 * passing signed rows through DecodeSignedWord, and then reading the status word; LiveValueTexts
 * formats the values for the dashboard from the same rows.
 */
#include "settings/live_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/protocol.h"

namespace rkx {
namespace {

// Fixed notation with `decimals` places and the given separator; negative values keep
// their sign.
// `significant` digits (0: all): a voltage of 123.45 V shows as 123.0.
std::string Fixed(int value, int scale, int significant, int decimals, char separator) {
    double v = static_cast<double>(value) / scale;
    const int integerDigits = std::abs(value) / scale >= 1
                                  ? static_cast<int>(std::to_string(std::abs(value) / scale).size())
                                  : 1;
    // Rounding applies only when the integer part takes more digits than significant minus
    // decimals allows; 12345 counts at scale 100 has 3 integer digits, more than 3 - 1, so the
    // unit is 10^0, 123.45 becomes 123 and prints as 123.0.
    if (significant > 0 && integerDigits > significant - decimals) {
        const double unit = std::pow(10.0, integerDigits - significant);
        v = std::nearbyint(v / unit) * unit;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string text = buf;
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = separator;
    return text;
}

}  // namespace

LiveData DecodeLiveData(std::span<const std::uint8_t> reply) {
    LiveData d;
    for (const LiveSignalInfo& signal : kLiveSignals) {
        const int word = ReadWord(reply, signal.replyOffset);
        d.*(signal.field) = signal.isSigned ? DecodeSignedWord(word) : word;
    }
    d.status_word = ReadWord(reply, kStatusWordOffset);
    return d;
}

std::array<std::string, kLiveSignalCount> LiveValueTexts(const LiveData& d, char decimalSeparator) {
    std::array<std::string, kLiveSignalCount> texts;
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        const LiveSignalInfo& s = kLiveSignals[i];
        // Rows with scale 1 and no digit limit print as plain integers; for injection time, 12345
        // counts at scale 1000 has 2 integer digits, not more than 5 - 3, so it prints as 12.345.
        texts[i] = s.shownDigits == 0 && s.scale == 1 ? std::to_string(d.*(s.field))
                                                      : Fixed(d.*(s.field), s.scale, s.shownDigits,
                                                              s.shownDecimals, decimalSeparator);
    }
    return texts;
}

}  // namespace rkx
