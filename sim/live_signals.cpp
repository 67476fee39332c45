/*
 * Generates the live values from a model clock. The input load is a slow sine wave. Pump output
 * comes from the settings curve, or from a pump-test value for a while after one is written. Pump
 * speed and driver temperature follow that output with first-order lags. LiveDataReply packs the
 * values into the live-data frame as big-endian words followed by a checksum.
 */
#include "live_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rkx::sim {
namespace {

// Long advances are cut into steps of at most this size so that pump output is recomputed as the
// load moves.
constexpr int kMaxStepMs = 50;
constexpr double kRpmPerPercent = 45.0;  // 100 % output spins the pump at 4500 rpm
constexpr double kPumpTimeConstantMs = 250.0;
constexpr double kTempRisePerPercent = 0.5;  // full output settles 50 degrees above ambient
constexpr double kTempTimeConstantMs = 120000.0;

double Wave(std::int64_t clockMs, double periodMs) {
    return std::sin(2 * std::numbers::pi * static_cast<double>(clockMs) / periodMs);
}

// First-order lag of `value` towards `target` over `ms`.
double Approach(double value, double target, int ms, double timeConstantMs) {
    // For example, a value of 0, a target of 4500 and a step equal to the 250 ms time constant
    // give about 2845.
    return target + (value - target) * std::exp(-ms / timeConstantMs);
}

int HighByte(std::uint16_t w) {
    return w >> 8;
}
int LowByte(std::uint16_t w) {
    return w & 0xFF;
}

}  // namespace

void LiveSignals::advance(int ms, const SettingsWords& settings) {
    while (ms > 0) {
        const int stepMs = std::min(ms, kMaxStepMs);
        step(stepMs, settings);
        ms -= stepMs;
    }
}

void LiveSignals::step(int ms, const SettingsWords& settings) {
    const int output = pumpOutput(settings);
    pumpRpm_ = Approach(pumpRpm_, output * kRpmPerPercent, ms, kPumpTimeConstantMs);
    driverTemp_ =
        Approach(driverTemp_, kAmbientTemp + output * kTempRisePerPercent, ms, kTempTimeConstantMs);
    clockMs_ += ms;
}

void LiveSignals::setPumpTest(int percent) {
    pumpTest_ = percent;
    // The time is recorded so that pumpOutput honours the test value only for kPumpTestHoldMs
    // after this write.
    pumpTestAtMs_ = clockMs_;
}

int LiveSignals::inputLoad() const {
    // Swings between 25 and 45 over an 8-second period.
    return 35 + static_cast<int>(std::lround(10 * Wave(clockMs_, 8000)));
}

int LiveSignals::pumpOutput(const SettingsWords& settings) const {
    if (pumpTest_ && clockMs_ - pumpTestAtMs_ <= kPumpTestHoldMs)
        return std::clamp(*pumpTest_, 0, 100);

    // The controller's own control: minimum current up to the lower load point, maximum
    // from the upper one, a straight line between.
    const int load = inputLoad();
    // Lower load point, upper load point, and the minimum and maximum outputs, each taken from one
    // byte of the first three settings words.
    const int minAt = LowByte(settings[0]);
    const int maxAt = HighByte(settings[1]);
    const int pumpMin = HighByte(settings[2]);
    const int pumpMax = LowByte(settings[2]);
    if (load <= minAt) return pumpMin;
    if (load >= maxAt) return pumpMax;
    // For example, points 30 and 40, outputs 20 and 80 and load 35 give 50, with integer
    // truncation. When maxAt is not above minAt, the two returns above are always reached first,
    // so this division never sees zero.
    return pumpMin + (pumpMax - pumpMin) * (load - minAt) / (maxAt - minAt);
}

LiveData LiveSignals::values(const SettingsWords& settings) const {
    const int load = inputLoad();
    LiveData v;
    v.input_voltage =
        1380 + static_cast<int>(std::lround(4 * Wave(clockMs_, 700) + 2 * Wave(clockMs_, 130)));
    v.pump_rpm = static_cast<int>(std::lround(pumpRpm_));
    v.driver_temp = static_cast<int>(std::lround(driverTemp_));
    v.input_load = load;
    v.pump_output = pumpOutput(settings);
    v.can_rpm = 850 + static_cast<int>(std::lround(150 * Wave(clockMs_, 5000)));
    v.can_inj_time = 1500 + 40 * load;  // microseconds
    v.status_word = status_;
    return v;
}

Bytes LiveDataReply(const LiveData& values) {
    // Twenty-nine zeroed bytes plus the checksum appended below make a thirty-byte frame.
    Bytes reply(29, 0);  // spare bytes after the status word the tool does not show
    reply[0] = cmd::kLiveData;
    const auto put = [&reply](std::size_t at, int value) {
        // Big-endian, so -1 goes out as FF FF.
        const auto w = static_cast<std::uint16_t>(value);  // two's complement for negatives
        reply[at] = static_cast<Byte>(w >> 8);
        reply[at + 1] = static_cast<Byte>(w & 0xFF);
    };
    for (const LiveSignalInfo& signal : kLiveSignals)
        put(signal.replyOffset, values.*(signal.field));
    put(kStatusWordOffset, values.status_word);
    reply.push_back(FrameChecksum(reply));
    return reply;
}

}  // namespace rkx::sim
