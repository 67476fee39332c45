#include "platform/qt_serial_port.h"

#include <QMetaObject>

#include "platform/serial_line_reset.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace rkx {

OpenFailure OpenFailureOf(QSerialPort::SerialPortError error, bool deviceAccessible) {
    switch (error) {
        case QSerialPort::NoError:
            return OpenFailure::None;
        case QSerialPort::PermissionError:
            return deviceAccessible ? OpenFailure::Busy : OpenFailure::PermissionDenied;
        case QSerialPort::DeviceNotFoundError:
            return OpenFailure::NoSuchDevice;
        case QSerialPort::OpenError:
            return OpenFailure::Busy;
        default:
            return OpenFailure::Other;
    }
}

namespace {

// Whether this user may read and write the device file. Windows reports a port held by
// another program as access denied, and has no device files to ask.
bool DeviceAccessible(const std::string& path) {
#ifdef Q_OS_WIN
    (void)path;
    return true;
#else
    return ::access(path.c_str(), R_OK | W_OK) == 0;
#endif
}

}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (onBytesReceived) onBytesReceived(static_cast<std::size_t>(port_.bytesAvailable()));
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::handleError);
}

QtSerialPort::~QtSerialPort() {
    // No more callbacks into an engine that may already be gone.
    port_.disconnect(this);
    port_.close();
}

void QtSerialPort::setName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    if (port_.isOpen()) {
        close();
        open();
    }
}

bool QtSerialPort::open() {
    if (port_.isOpen()) return true;
    // On Linux the name is a device path; QSerialPort takes a leading '/' as it is.
    port_.setPortName(QString::fromStdString(name_));
    configuring_ = true;
    // QSerialPort's open applies the parity it was last given. A pseudo-terminal drops the
    // parity bit, and refuses ("Invalid argument") a change that asks for nothing else: a
    // reopen at MARK on a line a killed program left at MARK. The link's parity is set
    // once the line is ours.
    port_.setParity(QSerialPort::NoParity);
    bool opened = port_.open(QIODevice::ReadWrite);
    if (opened) {
        std::string why;
        // The handle is a descriptor on Linux and a HANDLE (a pointer) on Windows.
        if (!ResetSerialLine(qintptr(port_.handle()), why)) {
            port_.close();
            opened = false;
            errorText_ = why;
            openFailure_ = OpenFailure::Other;
        }
    } else {
        errorText_ = port_.errorString().toStdString();
        const QSerialPort::SerialPortError error = port_.error();
        openFailure_ = OpenFailureOf(error, DeviceAccessible(name_));
    }
    if (opened) {
        configure();
        vanishReported_ = false;
        errorText_.clear();
        openFailure_ = OpenFailure::None;
    }
    port_.clearError();
    configuring_ = false;
    return opened;
}

void QtSerialPort::configure() {
    port_.setBaudRate(kBaudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    applyParity();
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
}

void QtSerialPort::close() {
    if (port_.isOpen()) port_.close();
}

void QtSerialPort::purge() {
    if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

void QtSerialPort::endUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && parityPending_) {
        parityPending_ = false;
        if (port_.isOpen()) applyParity();
    }
}

void QtSerialPort::setParity(Parity parity) {
    parity_ = parity;
    if (updateDepth_ > 0) {
        parityPending_ = true;
    } else if (port_.isOpen()) {
        applyParity();
    }
}

void QtSerialPort::applyParity() {
    const bool wasConfiguring = configuring_;
    configuring_ = true;
    // A pseudo-terminal drops PARENB and the call may report failure although the line
    // works; parity of received bytes is never checked, so the result does not matter.
    port_.setParity(parity_ == Parity::Space ? QSerialPort::SpaceParity : QSerialPort::MarkParity);
    port_.clearError();
    configuring_ = wasConfiguring;
}

bool QtSerialPort::write(const Bytes& bytes) {
    if (!port_.isOpen()) {
        errorText_ = "Port is not open";
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 written = port_.write(reinterpret_cast<const char*>(bytes.data()), size);
    if (written != size) {
        errorText_ = port_.errorString().toStdString();
        return false;
    }
    // Hand the bytes to the driver now without waiting for them to leave.
    port_.flush();
    return true;
}

std::size_t QtSerialPort::bytesWaiting() const {
    return port_.isOpen() ? static_cast<std::size_t>(port_.bytesAvailable()) : 0;
}

Bytes QtSerialPort::read(std::size_t count) {
    Bytes out;
    if (!port_.isOpen() || count == 0) return out;
    const QByteArray data = port_.read(static_cast<qint64>(count));
    out.assign(data.begin(), data.end());
    return out;
}

void QtSerialPort::handleError(QSerialPort::SerialPortError error) {
    // A pulled USB adapter reports a resource error; a pseudo-terminal whose other side
    // went away reports read errors, again at every turn of the event loop. Either way the
    // line is gone.
    const bool lineGone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
    if (configuring_ || !lineGone || !port_.isOpen()) return;
    errorText_ = port_.errorString().toStdString();
    // Closing stops the read notifier, which would otherwise fire on the dead descriptor
    // again and again.
    port_.close();
    if (vanishReported_) return;
    vanishReported_ = true;
    // The engine reacts outside QSerialPort's own signal emission.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onVanished) onVanished();
        },
        Qt::QueuedConnection);
}

}  // namespace rkx
