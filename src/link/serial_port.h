// The serial port as the engine uses it. The desktop program adapts QSerialPort to it,
// the tests an in-process port wired to the simulator.
#pragma once

#include <string>

#include "link/protocol.h"

namespace rkx {

// Why the last open failed, as far as the system tells. The engine turns it into advice
// for the operator; the system's own wording comes with it in errorText().
enum class OpenFailure {
    None,              // the last open succeeded, or none was tried
    PermissionDenied,  // the device exists but this user may not open it
    NoSuchDevice,      // no device under that name (unplugged, mistyped)
    Busy,              // another program holds the port
    Other,
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // While open, a different name closes the port and opens it again under the new name;
    // the same name changes nothing.
    virtual void setName(const std::string& name) = 0;
    virtual std::string name() const = 0;

    // Opening an open port does nothing. On failure returns false; openFailure() and
    // errorText() say why.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::string errorText() const = 0;
    virtual OpenFailure openFailure() const = 0;

    // Discards everything received and not yet read and everything not yet sent.
    virtual void purge() = 0;

    // Settings changed between the two are applied once, at endUpdate.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual void setParity(Parity parity) = 0;
    virtual Parity parity() const = 0;

    // Returns after all bytes are written; false when the write failed.
    virtual bool write(const Bytes& bytes) = 0;

    // Bytes waiting in the input buffer, and reading up to `count` of them.
    virtual std::size_t bytesWaiting() const = 0;
    virtual Bytes read(std::size_t count) = 0;
};

}  // namespace rkx
