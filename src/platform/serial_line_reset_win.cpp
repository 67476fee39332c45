#include "platform/serial_line_reset.h"

namespace rkx {

// QSerialPort writes the whole device control block at each open and each change.
bool ResetSerialLine(qintptr, std::string&) {
    return true;
}

}  // namespace rkx
