// The 30-byte live-data reply: seven measured values and the status word.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rkx {

// The four bits of the status word that the tool reads; the bits above carry nothing.
enum class StatusBit { PowerInterrupted = 0x8, Error = 0x4, FuelPumpOn = 0x2, EnablePin = 0x1 };

constexpr bool IsSet(int statusWord, StatusBit bit) {
    return (statusWord & static_cast<int>(bit)) != 0;
}

struct LiveData {
    int input_voltage = 0;  // 0.01 V per count
    int pump_rpm = 0;
    int driver_temp = 0;  // signed, degrees C
    int input_load = 0;   // %
    int pump_output = 0;  // %
    int can_rpm = 0;
    int can_inj_time = 0;  // 0.001 ms per count
    int status_word = 0;

    bool power_interrupted() const { return IsSet(status_word, StatusBit::PowerInterrupted); }
    bool error() const { return IsSet(status_word, StatusBit::Error); }
    bool fuel_pump_on() const { return IsSet(status_word, StatusBit::FuelPumpOn); }
    bool enable_pin_active() const { return IsSet(status_word, StatusBit::EnablePin); }
};

// The seven measured values in dashboard order.
enum class LiveSignal { InputVoltage, PumpRpm, DriverTemp, InputLoad, PumpOutput, CanRpm, InjTime };
inline constexpr std::size_t kLiveSignalCount = 7;

// What the tool says of one live value, wherever it shows it: the dashboard, the trend, the
// CSV log and its reader (rkx-cli writes its CSV through the log).
struct LiveSignalInfo {
    LiveSignal signal;
    int LiveData::*field;
    int scale;              // reply counts per unit
    int decimals;           // that keep every count: the log's and the trend cursor's
    const char* logColumn;  // the CSV log's header
    const char* caption;    // the dashboard's
    const char* dashboardUnit;
    const char* trendName;  // the trend's legend and cursor
    const char* unit;       // the trend's
};

inline constexpr std::array<LiveSignalInfo, kLiveSignalCount> kLiveSignals{{
    {LiveSignal::InputVoltage, &LiveData::input_voltage, 100, 2, "input_voltage_V", "Input voltage",
     "V", "Input voltage", "V"},
    {LiveSignal::PumpRpm, &LiveData::pump_rpm, 1, 0, "pump_rpm", "Pump RPM", "RPM", "Pump", "rpm"},
    {LiveSignal::DriverTemp, &LiveData::driver_temp, 1, 0, "driver_temp_C", "Driver temp.",
     "\u00b0C", "Driver temp.", "\u00b0C"},
    {LiveSignal::InputLoad, &LiveData::input_load, 1, 0, "input_load_pct", "Input load", "%",
     "Input load", "%"},
    {LiveSignal::PumpOutput, &LiveData::pump_output, 1, 0, "pump_output_pct", "Pump output", "%",
     "Pump output", "%"},
    {LiveSignal::CanRpm, &LiveData::can_rpm, 1, 0, "can_rpm", "CAN RPM", "RPM", "CAN", "rpm"},
    {LiveSignal::InjTime, &LiveData::can_inj_time, 1000, 3, "can_inj_time_ms", "CAN Inj. time",
     "ms", "CAN inj. time", "ms"},
}};

// The table is in the order of the enumeration: InfoOf(signal) finds a signal's row.
static_assert([] {
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        if (kLiveSignals[i].signal != static_cast<LiveSignal>(i)) return false;
    }
    return true;
}());

constexpr const LiveSignalInfo& InfoOf(LiveSignal signal) {
    return kLiveSignals[static_cast<std::size_t>(signal)];
}

// A value in its unit: 13.8 for 1380 counts of the voltage.
inline double InUnits(const LiveData& data, const LiveSignalInfo& info) {
    return static_cast<double>(data.*(info.field)) / info.scale;
}

struct StatusBitInfo {
    StatusBit bit;
    const char* logColumn;  // the CSV log's header
    const char* caption;    // the trend cursor's
};

// In the order the log writes them: the highest bit first.
inline constexpr std::array<StatusBitInfo, 4> kStatusBits{{
    {StatusBit::PowerInterrupted, "power_interrupted", "Power interrupted"},
    {StatusBit::Error, "error", "Error"},
    {StatusBit::FuelPumpOn, "fuel_pump_on", "Pump on"},
    {StatusBit::EnablePin, "enable_pin_active", "Enable pin"},
}};

inline constexpr std::size_t kLiveDataReplyLength = 30;

// `reply` holds at least the 17 bytes up to the status word ("D" at offset 0).
LiveData DecodeLiveData(std::span<const std::uint8_t> reply);

// The seven value texts in dashboard order (voltage, pump rpm, driver temp, input load,
// pump output, CAN rpm, CAN injection time), with `decimalSeparator` for the two decimals.
std::array<std::string, 7> LiveValueTexts(const LiveData& data, char decimalSeparator);

}  // namespace rkx
