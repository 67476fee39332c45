// The 30-byte live-data reply: the measured values of kLiveSignals and the status word.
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

    bool powerInterrupted() const { return IsSet(status_word, StatusBit::PowerInterrupted); }
    bool error() const { return IsSet(status_word, StatusBit::Error); }
    bool fuelPumpOn() const { return IsSet(status_word, StatusBit::FuelPumpOn); }
    bool enablePinActive() const { return IsSet(status_word, StatusBit::EnablePin); }
};

// The seven measured values in dashboard order.
enum class LiveSignal { InputVoltage, PumpRpm, DriverTemp, InputLoad, PumpOutput, CanRpm, InjTime };
inline constexpr std::size_t kLiveSignalCount = 7;

// The trend's charts, each with the values read against one scale; their axes are the trend
// window's.
enum class TrendChartId { Voltage, Rpm, Temperature, Percent, InjectionTime };

// Everything the tool says of one live value, wherever it shows it: the reply's word, the
// dashboard, the trend, the CSV log and its reader, rkx-cli's live lines. A new value is one
// row here, its field in LiveData and its value in the simulator.
struct LiveSignalInfo {
    LiveSignal signal;
    int LiveData::*field;
    std::size_t replyOffset;  // of its word (high byte first) in the live-data reply
    bool isSigned;            // two's complement
    int scale;                // reply counts per unit
    int decimals;             // that keep every count: the log's and the trend cursor's
    int shownDigits;          // significant digits on the dashboard; 0: every digit
    int shownDecimals;        // on the dashboard
    const char* logColumn;    // the CSV log's header
    const char* caption;      // the dashboard's
    const char* dashboardUnit;
    const char* gaugeName;  // the dashboard's value display, by which tests find it
    const char* trendName;  // the trend's legend and cursor
    const char* unit;       // the trend's
    TrendChartId chart;
    std::uint32_t colour;  // the trend's line, 0xRRGGBB
};

inline constexpr std::array<LiveSignalInfo, kLiveSignalCount> kLiveSignals{{
    // The voltage shows three significant digits with one decimal (12.34 V as 12.3).
    {LiveSignal::InputVoltage, &LiveData::input_voltage, 1, false, 100, 2, 3, 1, "input_voltage_V",
     "Input voltage", "V", "Panel_InputVoltage", "Input voltage", "V", TrendChartId::Voltage,
     0xFFD54F},
    {LiveSignal::PumpRpm, &LiveData::pump_rpm, 3, false, 1, 0, 0, 0, "pump_rpm", "Pump RPM", "RPM",
     "Panel_PumpRPM", "Pump", "rpm", TrendChartId::Rpm, 0x66BB6A},
    {LiveSignal::DriverTemp, &LiveData::driver_temp, 5, true, 1, 0, 0, 0, "driver_temp_C",
     "Driver temp.", "\u00b0C", "Panel_DriverTemp", "Driver temp.", "\u00b0C",
     TrendChartId::Temperature, 0xFF8A65},
    {LiveSignal::InputLoad, &LiveData::input_load, 7, false, 1, 0, 0, 0, "input_load_pct",
     "Input load", "%", "Panel_InputPin_load", "Input load", "%", TrendChartId::Percent, 0xCE93D8},
    {LiveSignal::PumpOutput, &LiveData::pump_output, 9, false, 1, 0, 0, 0, "pump_output_pct",
     "Pump output", "%", "Panel_InputPin_Freq", "Pump output", "%", TrendChartId::Percent,
     0x4DD0C0},
    {LiveSignal::CanRpm, &LiveData::can_rpm, 11, false, 1, 0, 0, 0, "can_rpm", "CAN RPM", "RPM",
     "Panel_RpmCan", "CAN", "rpm", TrendChartId::Rpm, 0x4FC3F7},
    // Three decimals: every count of the injection time.
    {LiveSignal::InjTime, &LiveData::can_inj_time, 13, false, 1000, 3, 5, 3, "can_inj_time_ms",
     "CAN Inj. time", "ms", "Panel_InjCan", "CAN inj. time", "ms", TrendChartId::InjectionTime,
     0x90CAF9},
}};

// The status word follows the values in the reply.
inline constexpr std::size_t kStatusWordOffset = 15;

// The table is in the order of the enumeration: InfoOf(signal) finds a signal's row.
static_assert([] {
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        if (kLiveSignals[i].signal != static_cast<LiveSignal>(i)) return false;
    }
    return true;
}());

// Each value's word lies before the status word and no two overlap.
static_assert([] {
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        if (kLiveSignals[i].replyOffset < 1 || kLiveSignals[i].replyOffset + 2 > kStatusWordOffset)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const auto a = kLiveSignals[i].replyOffset, b = kLiveSignals[j].replyOffset;
            if (a + 2 > b && b + 2 > a) return false;
        }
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

// `reply` holds at least the bytes up to the status word's ("D" at offset 0).
LiveData DecodeLiveData(std::span<const std::uint8_t> reply);

// The value texts in the table's order, as the dashboard shows them (each row's digits and
// decimals), with `decimalSeparator` for the decimals.
std::array<std::string, kLiveSignalCount> LiveValueTexts(const LiveData& data,
                                                         char decimalSeparator);

}  // namespace rkx
