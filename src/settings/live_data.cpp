#include "settings/live_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/protocol.h"

namespace rkx {
namespace {

// Fixed notation with `decimals` places and the given separator; negative values keep
// their sign.
// `significant` digits: a voltage of 123.45 V shows as 123.0.
std::string Fixed(int value, int scale, int significant, int decimals, char separator) {
    double v = static_cast<double>(value) / scale;
    const int integerDigits = std::abs(value) / scale >= 1
                                  ? static_cast<int>(std::to_string(std::abs(value) / scale).size())
                                  : 1;
    if (integerDigits > significant - decimals) {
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
    d.input_voltage = ReadWord(reply, 1);
    d.pump_rpm = ReadWord(reply, 3);
    d.driver_temp = DecodeSignedWord(ReadWord(reply, 5));
    d.input_load = ReadWord(reply, 7);
    d.pump_output = ReadWord(reply, 9);
    d.can_rpm = ReadWord(reply, 11);
    d.can_inj_time = ReadWord(reply, 13);
    d.status_word = ReadWord(reply, 15);
    return d;
}

std::array<std::string, 7> LiveValueTexts(const LiveData& d, char decimalSeparator) {
    // The voltage shows three significant digits with one decimal (12.34 V as 12.3);
    // the injection time three decimals.
    return {Fixed(d.input_voltage, 100, 3, 1, decimalSeparator),
            std::to_string(d.pump_rpm),
            std::to_string(d.driver_temp),
            std::to_string(d.input_load),
            std::to_string(d.pump_output),
            std::to_string(d.can_rpm),
            Fixed(d.can_inj_time, 1000, 5, 3, decimalSeparator)};
}

}  // namespace rkx
