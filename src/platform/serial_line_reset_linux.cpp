#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/serial_line_reset.h"

namespace rkx {

bool ResetSerialLine(qintptr handle, std::string& why) {
    const int fd = static_cast<int>(handle);
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        why = std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&line);
    // cfmakeraw leaves what it does not know of: the parity's kind (odd, mark or space) a
    // killed program set, two stop bits, hardware or software flow control, the hang-up on
    // close, the input checks.
    line.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
    line.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IMAXBEL | IUCLC | IUTF8);
    line.c_lflag &= ~(EXTPROC | TOSTOP);
    // The port is read when the system says bytes arrived; a read never waits for more.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &line) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace rkx
