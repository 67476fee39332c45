// The measured values that the controller reports in its live-data record, moved by a model
// clock so the dashboard has something plausible to show.
#pragma once

#include <cstdint>
#include <optional>

#include "link/protocol.h"
#include "settings/live_data.h"
#include "settings_words.h"

namespace rkx::sim {

class LiveSignals {
  public:
    // Without a fresh test write the controller falls back to its own pump control after
    // this long; the tool repeats the write about every 100 ms while a test runs.
    static constexpr int kPumpTestHoldMs = 1000;

    // Moves the clock on by `ms`; the pump follows its output and the driver warms up.
    void advance(int ms, const SettingsWords& settings);
    std::int64_t clockMs() const { return clockMs_; }

    // A write to the pump-test address: `percent` drives the pump for a while.
    void setPumpTest(int percent);
    std::optional<int> lastPumpTestValue() const { return pumpTest_; }

    void setStatusBits(std::uint16_t bits) { status_ = bits; }
    std::uint16_t statusBits() const { return status_; }

    // The values as they stand now; the pump output follows the load through the pump
    // settings in `settings` unless a pump test holds it.
    LiveData values(const SettingsWords& settings) const;
    int pumpOutput(const SettingsWords& settings) const;

  private:
    static constexpr double kAmbientTemp = 25.0;

    int inputLoad() const;
    void step(int ms, const SettingsWords& settings);

    std::int64_t clockMs_ = 0;
    std::optional<int> pumpTest_;
    std::int64_t pumpTestAtMs_ = 0;
    double pumpRpm_ = 0;
    double driverTemp_ = kAmbientTemp;
    std::uint16_t status_ = 0x0003;  // enable pin active, pump on
};

// The 30-byte reply to "D": "D", each value of kLiveSignals and the status word at their
// offsets, high byte first, spare bytes, checksum.
Bytes LiveDataReply(const LiveData& values);

}  // namespace rkx::sim
