// The pseudo-terminal that stands in for the USB-serial cable: the tool opens the slave
// side like a serial port, the simulator reads and writes the master side.
#pragma once

#include <string>

#include "link/protocol.h"

namespace rkx::sim {

class PseudoTerminal {
  public:
    // Throws std::system_error naming the step that failed.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }  // non-blocking
    const std::string& slavePath() const { return slavePath_; }

    // The parity the tool has set on its side of the line. The pty driver clears PARENB
    // whatever the tool asks for, so only CMSPAR and PARODD tell: both set is MARK, CMSPAR
    // alone SPACE. A line without stick parity counts as SPACE, the parity a connection
    // starts with.
    Parity lineParity() const;

  private:
    int master_ = -1;
    // Held open for the whole run: it keeps the terminal's settings readable, and the
    // master side from hanging up each time the tool closes its port.
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace rkx::sim
