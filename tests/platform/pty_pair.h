// A pseudo-terminal pair for the port tests: the test holds the master side as the device
// would, the code under test opens the slave side as its serial port.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTest>
#include <string>

namespace rkx {

inline constexpr int kWaitMs = 5000;  // a guard against hanging, not a timing expectation

class PtyPair {
  public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::ptsname(master_);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { closeMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    const std::string& slave() const { return slave_; }

    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the tool wrote, once something arrived.
    std::string receive() {
        pollfd fd{master_, POLLIN, 0};
        std::string out;
        // Written bytes reach the descriptor from the event loop; keep it turning.
        (void)QTest::qWaitFor(
            [&] {
                if (::poll(&fd, 1, 0) > 0) {
                    char buffer[256];
                    const ssize_t n = ::read(master_, buffer, sizeof buffer);
                    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
                }
                return !out.empty();
            },
            kWaitMs);
        return out;
    }

    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace rkx
