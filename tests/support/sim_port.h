// An in-process serial port wired to simulated devices on the virtual clock. Every frame
// the tool writes is logged with its time and parity; replies arrive in the pieces and at
// the times the device model says.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device_model.h"
#include "link/serial_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {

struct WrittenFrame {
    std::int64_t timeMs;
    Parity parity;
    Bytes bytes;
};

class SimPort : public SerialPort {
  public:
    explicit SimPort(VirtualClock& clock) : clock_(clock) {}

    // A port name that opens and leads to `device` (nullptr: opens, nobody answers).
    void attach(const std::string& portName, sim::DeviceModel* device);
    void detach(const std::string& portName) { devices_.erase(portName); }
    // The port exists but opening it fails for `why` (a detached name has no such device).
    void refuseOpen(const std::string& portName, OpenFailure why) { refusals_[portName] = why; }
    void allowOpen(const std::string& portName) { refusals_.erase(portName); }

    void setName(const std::string& name) override;
    std::string name() const override { return name_; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    std::string errorText() const override { return error_; }
    OpenFailure openFailure() const override { return failure_; }
    void purge() override { input_.clear(); }
    void beginUpdate() override { inUpdate_ = true; }
    void endUpdate() override;
    void setParity(Parity parity) override;
    Parity parity() const override { return parity_; }
    bool write(const Bytes& bytes) override;
    std::size_t bytesWaiting() const override { return input_.size(); }
    Bytes read(std::size_t count) override;

    // Puts bytes on the line as if a device had sent them, `delayMs` from now.
    void inject(Bytes bytes, int delayMs = 0);

    // Called when bytes arrive, with the number waiting (the byte-received event).
    std::function<void(std::size_t)> onBytesReceived;

    bool failWrites = false;
    std::vector<WrittenFrame> written;
    int openCount = 0;
    int closeCount = 0;

  private:
    sim::DeviceModel* device() const;
    void deliver(const Bytes& bytes, std::uint64_t session);

    VirtualClock& clock_;
    std::map<std::string, sim::DeviceModel*> devices_;
    std::string name_;
    std::string error_;
    OpenFailure failure_ = OpenFailure::None;
    std::map<std::string, OpenFailure> refusals_;
    bool open_ = false;
    bool inUpdate_ = false;
    Parity parity_ = Parity::Space;
    Parity pendingParity_ = Parity::Space;
    std::deque<Byte> input_;
    std::uint64_t session_ = 0;  // replies in flight to a closed port are lost
};

}  // namespace rkx::test
