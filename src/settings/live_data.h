// The 30-byte live-data reply: seven measured values and the status word.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rkx {

struct LiveData {
    int input_voltage = 0;  // 0.01 V per count
    int pump_rpm = 0;
    int driver_temp = 0;  // signed, degrees C
    int input_load = 0;   // %
    int pump_output = 0;  // %
    int can_rpm = 0;
    int can_inj_time = 0;  // 0.001 ms per count
    int status_word = 0;

    bool power_interrupted() const { return status_word & 0x8; }
    bool error() const { return status_word & 0x4; }
    bool fuel_pump_on() const { return status_word & 0x2; }
    bool enable_pin_active() const { return status_word & 0x1; }
};

inline constexpr std::size_t kLiveDataReplyLength = 30;

// `reply` holds at least the 17 bytes up to the status word ("D" at offset 0).
LiveData DecodeLiveData(std::span<const std::uint8_t> reply);

// The seven value texts in dashboard order (voltage, pump rpm, driver temp, input load,
// pump output, CAN rpm, CAN injection time), with `decimalSeparator` for the two decimals.
std::array<std::string, 7> LiveValueTexts(const LiveData& data, char decimalSeparator);

}  // namespace rkx
