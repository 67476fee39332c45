// The serial cable as the engine sees it, on top of QSerialPort. Bytes are announced as
// they arrive; a port that disappears under us (cable pulled, simulator gone) is reported
// once and closed, so the event loop never spins on a dead descriptor.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <functional>
#include <string>

#include "link/serial_port.h"

namespace rkx {

// What QSerialPort's error after a failed open means for the operator. QSerialPort reports
// a port locked or held exclusively by another program as a permission error too; only
// whether this user may read and write the device tells the two apart.
OpenFailure OpenFailureOf(QSerialPort::SerialPortError error, bool deviceAccessible);

class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
  public:
    static constexpr qint32 kBaudRate = 921600;

    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    // Receivers of the port's events, set once by the program.
    std::function<void(std::size_t waiting)> onBytesReceived;
    std::function<void()> onVanished;

    void setName(const std::string& name) override;
    std::string name() const override { return name_; }

    bool open() override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    std::string errorText() const override { return errorText_; }
    OpenFailure openFailure() const override { return openFailure_; }

    void purge() override;

    void beginUpdate() override { ++updateDepth_; }
    void endUpdate() override;
    void setParity(Parity parity) override;
    Parity parity() const override { return parity_; }

    bool write(const Bytes& bytes) override;

    std::size_t bytesWaiting() const override;
    Bytes read(std::size_t count) override;

  private:
    void configure();
    void applyParity();
    void handleError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    std::string name_;
    std::string errorText_;
    OpenFailure openFailure_ = OpenFailure::None;
    Parity parity_ = Parity::Space;
    int updateDepth_ = 0;
    bool parityPending_ = false;
    // Line-setting calls can fail on a pseudo-terminal although the bits applied; errors
    // raised while we set the line up are not line failures.
    bool configuring_ = false;
    bool vanishReported_ = false;
};

}  // namespace rkx
