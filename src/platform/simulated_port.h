// A serial port with the device simulator inside the program: the CAN interface and the
// controller answer what the tool writes, after the delays the device model gives, paced by
// real timers as the simulator program paces them on its pseudo-terminal. It needs no
// device at all, so the demonstration runs where no pseudo-terminal exists (Windows) and
// rkx-cli can be tried without hardware.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include "device_model.h"
#include "link/serial_port.h"

namespace rkx {

class SimulatedSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
  public:
    // The one name that opens: what the port button and the glance line show.
    static constexpr const char* kPortName = "Demo";

    explicit SimulatedSerialPort(sim::DeviceConfig device = {}, QObject* parent = nullptr);
    ~SimulatedSerialPort() override;

    // Receivers of the port's events, set once by the program (as QtSerialPort's).
    std::function<void(std::size_t waiting)> onBytesReceived;
    std::function<void()> onVanished;

    void setName(const std::string& name) override;
    std::string name() const override { return name_; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    std::string errorText() const override { return error_; }
    OpenFailure openFailure() const override { return failure_; }
    void purge() override { input_.clear(); }
    void beginUpdate() override { ++updateDepth_; }
    void endUpdate() override;
    void setParity(Parity parity) override;
    Parity parity() const override { return parity_; }
    bool write(const Bytes& bytes) override;
    std::size_t bytesWaiting() const override { return input_.size(); }
    Bytes read(std::size_t count) override;

    sim::DeviceModel& device() { return device_; }

  private:
    struct Outgoing {
        qint64 dueMs;
        Bytes bytes;
    };

    void advanceModel();
    void deliverDue();
    void armForNext();

    sim::DeviceModel device_;
    QElapsedTimer clock_;
    qint64 modelMs_ = 0;
    qint64 lastDueMs_ = 0;
    QTimer due_;
    std::deque<Outgoing> outgoing_;
    std::deque<Byte> input_;
    std::string name_;
    std::string error_;
    OpenFailure failure_ = OpenFailure::None;
    bool open_ = false;
    int updateDepth_ = 0;
    Parity parity_ = Parity::Space;
    Parity pendingParity_ = Parity::Space;
};

}  // namespace rkx
