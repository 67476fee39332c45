/* Makes Wine report a pseudo-terminal COM port's received characters; for a manual check.
 *
 * Wine reports a COM port's received characters (EV_RXCHAR, which QSerialPort's Windows
 * backend waits for before it reads) from a thread that first reads the modem lines with
 * TIOCMGET. A pseudo-terminal has no modem lines, the ioctl fails with ENOTTY, and Wine ends
 * the wait at once with no event: the reply is never read. Preloaded into Wine
 * (LD_PRELOAD), this answers TIOCMGET on a terminal that has no modem lines with CTS, DSR and
 * DCD on, as a cable with its lines tied up would; everything else goes to the C library
 * unchanged. A real serial port (/dev/ttyUSB0) answers TIOCMGET itself and never comes here.
 *
 *   gcc -shared -fPIC -o pty_modem_lines.so pty_modem_lines.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

typedef int (*ioctl_fn)(int, unsigned long, ...);

int ioctl(int fd, unsigned long request, ...) {
    static ioctl_fn real;
    if (!real) real = (ioctl_fn)dlsym(RTLD_NEXT, "ioctl");
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int result = real(fd, request, arg);
    if (result == -1 && errno == ENOTTY && request == TIOCMGET && isatty(fd)) {
        *(int*)arg = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
        return 0;
    }
    return result;
}
