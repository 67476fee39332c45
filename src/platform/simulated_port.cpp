#include "platform/simulated_port.h"

#include <algorithm>

namespace rkx {

SimulatedSerialPort::SimulatedSerialPort(sim::DeviceConfig device, QObject* parent)
    : QObject(parent), device_(std::move(device)) {
    clock_.start();
    due_.setSingleShot(true);
    // The replies' pieces are milliseconds apart; a coarse timer would stretch them.
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, &SimulatedSerialPort::deliverDue);
}

SimulatedSerialPort::~SimulatedSerialPort() {
    due_.stop();
}

void SimulatedSerialPort::setName(const std::string& name) {
    if (name == name_) return;
    const bool wasOpen = open_;
    if (wasOpen) close();
    name_ = name;
    if (wasOpen) open();
}

bool SimulatedSerialPort::open() {
    if (open_) return true;
    if (name_ != kPortName) {
        // Only the simulator is reachable through this port; any other name is no port.
        failure_ = OpenFailure::NoSuchDevice;
        error_ = "Only the built-in simulator (" + std::string(kPortName) + ") is here";
        return false;
    }
    failure_ = OpenFailure::None;
    error_.clear();
    open_ = true;
    parity_ = pendingParity_;
    return true;
}

void SimulatedSerialPort::close() {
    if (!open_) return;
    open_ = false;
    // Replies still on their way are lost with the line, as on a real port.
    outgoing_.clear();
    input_.clear();
    due_.stop();
}

void SimulatedSerialPort::endUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0) parity_ = pendingParity_;
}

void SimulatedSerialPort::setParity(Parity parity) {
    pendingParity_ = parity;
    if (updateDepth_ == 0) parity_ = parity;
}

void SimulatedSerialPort::advanceModel() {
    const qint64 now = clock_.elapsed();
    if (now <= modelMs_) return;
    const Bytes garbage = device_.advance(static_cast<int>(now - modelMs_));
    modelMs_ = now;
    if (!garbage.empty() && open_) outgoing_.push_back({now, garbage});
}

bool SimulatedSerialPort::write(const Bytes& bytes) {
    if (!open_) {
        error_ = "Port is not open";
        return false;
    }
    // Live data as of the moment the request arrives.
    advanceModel();
    const qint64 now = clock_.elapsed();
    // Each piece's delay counts from the previous piece, also across replies still queued,
    // as the simulator program sends them.
    qint64 due = std::max(now, lastDueMs_);
    bool any = false;
    for (auto& chunk : device_.onBytesFromTool(parity_, bytes)) {
        due += chunk.delayMs;
        outgoing_.push_back({due, std::move(chunk.bytes)});
        any = true;
    }
    if (any) lastDueMs_ = due;
    armForNext();
    return true;
}

void SimulatedSerialPort::deliverDue() {
    advanceModel();
    const qint64 now = clock_.elapsed();
    bool arrived = false;
    while (open_ && !outgoing_.empty() && outgoing_.front().dueMs <= now) {
        const Bytes& bytes = outgoing_.front().bytes;
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        outgoing_.pop_front();
        arrived = true;
    }
    armForNext();
    if (arrived && onBytesReceived) onBytesReceived(input_.size());
}

void SimulatedSerialPort::armForNext() {
    if (outgoing_.empty()) {
        due_.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(outgoing_.front().dueMs - clock_.elapsed(), 0);
    due_.start(static_cast<int>(wait));
}

Bytes SimulatedSerialPort::read(std::size_t count) {
    count = std::min(count, input_.size());
    Bytes out(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

}  // namespace rkx
