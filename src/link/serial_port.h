// The serial port as the engine uses it. The desktop program adapts QSerialPort to it,
// the tests an in-process port wired to the simulator.
#pragma once

#include <string>

#include "link/protocol.h"

namespace rkx {

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // While open, a different name closes the port and opens it again under the new name;
    // the same name changes nothing.
    virtual void setName(const std::string& name) = 0;
    virtual std::string name() const = 0;

    // Opening an open port does nothing. On failure returns false; errorText() says why.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::string errorText() const = 0;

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
