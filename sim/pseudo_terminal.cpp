/*
 * Opens a pseudo-terminal pair, sets the slave side raw and the master side non-blocking, and
 * keeps both descriptors for the object's lifetime. Each failed step throws with the step's name
 * and errno.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rkx::sim {
namespace {

[[noreturn]] void Fail(const char* step) {
    throw std::system_error(errno, std::generic_category(), step);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    // A constructor that throws gets no destructor call, so this block closes what it opened
    // before rethrowing.
    try {
        if (grantpt(master_) != 0) Fail("grantpt");
        if (unlockpt(master_) != 0) Fail("unlockpt");
        char name[256];
        if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
        slavePath_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) Fail("open pty slave");
        // Raw from the start: with the default line discipline the slave would echo our
        // replies back to us before the tool has set up its port.
        termios tio{};
        if (tcgetattr(slave_, &tio) != 0) Fail("tcgetattr");
        cfmakeraw(&tio);
        if (tcsetattr(slave_, TCSANOW, &tio) != 0) Fail("tcsetattr");
        // Non-blocking, so the serve loop's reads and writes return EAGAIN instead of stopping it.
        const int flags = fcntl(master_, F_GETFL);
        if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
    } catch (...) {
        if (slave_ >= 0) ::close(slave_);
        ::close(master_);
        throw;
    }
}

PseudoTerminal::~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
}

Parity PseudoTerminal::lineParity() const {
    termios tio{};
    // If the settings cannot be read, the parity a connection starts with is assumed.
    if (tcgetattr(slave_, &tio) != 0) return Parity::Space;
    return (tio.c_cflag & CMSPAR) && (tio.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
}

}  // namespace rkx::sim
