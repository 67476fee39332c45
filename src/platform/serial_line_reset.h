// A serial line starts each open from a known state: whatever another program left on it
// (a parity it was killed at, a terminal's line editing, hardware flow control) is cleared
// before the link sets its speed and parity. Linux keeps a line's settings from one open to
// the next, a USB adapter's as well as a pseudo-terminal's; Windows sets the whole line
// description at each open, so there it has nothing to do.
#pragma once

#include <QtGlobal>
#include <string>

namespace rkx {

// Sets the line behind the open descriptor `handle` (QSerialPort::handle()) raw: eight data
// bits, one stop bit, no parity bits of any kind, no flow control, modem lines ignored, the
// receiver on, reads that never wait. False with `why` set when the system refused it.
bool ResetSerialLine(qintptr handle, std::string& why);

}  // namespace rkx
