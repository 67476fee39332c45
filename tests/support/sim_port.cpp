/*
 * Simulates a serial port. Port names map to device models. Opening a port checks refusals first
 * and then attached names. Each write is logged and passed to the device, whose reply chunks are
 * scheduled on the virtual clock and delivered into an input queue that the tool reads. A session
 * counter, bumped on every open and close, discards replies scheduled before the port was closed
 * or reopened. Parity set between beginUpdate and endUpdate is held back and applied at endUpdate.
 */
#include "support/sim_port.h"

namespace rkx::test {
namespace {

// What the system would say, in QSerialPort's words.
std::string SystemText(OpenFailure why) {
    // The texts mirror QSerialPort's wording for each failure.
    switch (why) {
        case OpenFailure::PermissionDenied:
            return "Permission denied";
        case OpenFailure::NoSuchDevice:
            return "No such file or directory";
        case OpenFailure::Busy:
            return "Permission error while locking the device";
        case OpenFailure::Other:
            return "Unknown error";
        case OpenFailure::None:
            break;
    }
    return {};
}

}  // namespace

void SimPort::attach(const std::string& portName, sim::DeviceModel* device) {
    devices_[portName] = device;
}

void SimPort::setName(const std::string& name) {
    // Setting the same name does no close or reopen, so openCount and closeCount stay unchanged.
    if (name == name_) return;
    const bool wasOpen = open_;
    // Renaming an open port closes it and reopens it under the new name. This bumps the session
    // twice, so replies in flight are dropped. If the reopen fails, the port stays closed with the
    // failure recorded.
    if (wasOpen) close();
    name_ = name;
    if (wasOpen) open();
}

bool SimPort::open() {
    if (open_) return true;
    // A refusal wins even when a device is attached under that name.
    if (const auto refused = refusals_.find(name_); refused != refusals_.end()) {
        failure_ = refused->second;
        error_ = SystemText(failure_);
        return false;
    }
    // A name attached with nullptr still counts as present, so it opens and nothing answers.
    if (!devices_.contains(name_)) {
        failure_ = OpenFailure::NoSuchDevice;
        error_ = SystemText(failure_);
        return false;
    }
    failure_ = OpenFailure::None;
    error_.clear();
    open_ = true;
    ++openCount;
    ++session_;
    return true;
}

void SimPort::close() {
    if (!open_) return;
    open_ = false;
    ++closeCount;
    ++session_;
    // Unread input is lost on close.
    input_.clear();
}

void SimPort::endUpdate() {
    inUpdate_ = false;
    parity_ = pendingParity_;
}

void SimPort::setParity(Parity parity) {
    pendingParity_ = parity;
    // Outside an update the parity applies at once. The pending value is also set, so a later
    // endUpdate does not revert it.
    if (!inUpdate_) parity_ = parity;
}

sim::DeviceModel* SimPort::device() const {
    const auto it = devices_.find(name_);
    return it == devices_.end() ? nullptr : it->second;
}

bool SimPort::write(const Bytes& bytes) {
    // A write to a closed port, or any write while failWrites is set, returns false and is not
    // logged.
    if (!open_ || failWrites) return false;
    written.push_back({clock_.now(), parity_, bytes});
    auto* dev = device();
    if (!dev) return true;
    // Chunk delays add up. Chunks with delays 2 and 3 written at 100 arrive at 102 and 105.
    std::int64_t at = clock_.now();
    for (auto& chunk : dev->onBytesFromTool(parity_, bytes)) {
        at += chunk.delayMs;
        // The current session is captured, so deliver drops the chunk if the port closes or
        // reopens before it lands.
        clock_.schedule(at, [this, b = std::move(chunk.bytes), s = session_] { deliver(b, s); });
    }
    return true;
}

void SimPort::inject(Bytes bytes, int delayMs) {
    clock_.schedule(clock_.now() + delayMs,
                    [this, b = std::move(bytes), s = session_] { deliver(b, s); });
}

void SimPort::deliver(const Bytes& bytes, std::uint64_t session) {
    // Late deliveries to a closed port or an older session are dropped.
    if (!open_ || session != session_) return;
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    // The callback gets the total number of bytes waiting, not the size of this chunk.
    if (onBytesReceived) onBytesReceived(input_.size());
}

Bytes SimPort::read(std::size_t count) {
    // Asking for more than is waiting returns what is there; an empty queue gives empty bytes.
    count = std::min(count, input_.size());
    Bytes out(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

}  // namespace rkx::test
