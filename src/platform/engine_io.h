// The serial port and the seven timers an Engine runs on, with their events wired into it:
// the one place both programs (rkx-service and rkx-cli) get them from. The port is the real
// one, or the device simulator inside the program.
#pragma once

#include <memory>

#include "connection/engine.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer_service.h"
#include "platform/simulated_port.h"

namespace rkx {

enum class PortKind { Serial, Simulated };

class EngineIo {
  public:
    explicit EngineIo(PortKind kind = PortKind::Serial);
    ~EngineIo();
    EngineIo(const EngineIo&) = delete;
    EngineIo& operator=(const EngineIo&) = delete;

    SerialPort& port();
    TimerService& timers() { return timers_; }
    bool simulated() const { return simulated_ != nullptr; }
    // The name the engine is given for the simulated port; empty for a real one.
    std::string simulatedPortName() const;

    // Bytes received, a vanished port and timer ticks go to `engine` from now on.
    void drive(Engine& engine);
    // No more events; call before the engine goes.
    void release();
    // Lets the port go (its exclusive lock with it) once the job is over.
    void closePort() { port().close(); }

  private:
    std::unique_ptr<QtSerialPort> serial_;
    std::unique_ptr<SimulatedSerialPort> simulated_;
    QtTimerService timers_;
};

}  // namespace rkx
