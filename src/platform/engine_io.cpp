/*
 * Owns one port, simulated or Qt serial, chosen once at construction, plus the timer service. It
 * routes their events into an Engine. drive installs the callbacks and release clears them. The
 * destructor calls release, so no event reaches the engine once this object is gone.
 */
#include "platform/engine_io.h"

namespace rkx {

EngineIo::EngineIo(PortKind kind) {
    if (kind == PortKind::Simulated) {
        simulated_ = std::make_unique<SimulatedSerialPort>();
    } else {
        serial_ = std::make_unique<QtSerialPort>();
    }
}

EngineIo::~EngineIo() {
    release();
}

SerialPort& EngineIo::port() {
    if (simulated_) return *simulated_;
    return *serial_;
}

std::string EngineIo::simulatedPortName() const {
    return simulated_ ? std::string(SimulatedSerialPort::kPortName) : std::string();
}

void EngineIo::drive(Engine& engine) {
    // These lambdas hold the engine by reference, so release must run before that engine is
    // destroyed.
    const auto received = [&engine](std::size_t waiting) { engine.portAndTimers().OnBytesReceived(waiting); };
    const auto vanished = [&engine] { engine.portAndTimers().PortVanished(); };
    if (simulated_) {
        simulated_->onBytesReceived = received;
        simulated_->onVanished = vanished;
    } else {
        serial_->onBytesReceived = received;
        serial_->onVanished = vanished;
    }
    timers_.onTick = [&engine](TimerId id) { engine.portAndTimers().OnTimer(id); };
}

void EngineIo::release() {
    if (simulated_) {
        simulated_->onBytesReceived = nullptr;
        simulated_->onVanished = nullptr;
    }
    if (serial_) {
        serial_->onBytesReceived = nullptr;
        serial_->onVanished = nullptr;
    }
    timers_.onTick = nullptr;
}

}  // namespace rkx
