// The ten ports the automatic search walks and the manual list offers. Windows names them
// COM1..COM10; on Linux they are device paths of the ports the system reports, USB
// adapters first, filled up with the names USB-serial adapters usually get.
#pragma once

#include <string>
#include <vector>

#include "connection/engine.h"

namespace rkx {

inline constexpr std::size_t kPortListSize = 10;

struct ReportedPort {
    std::string path;  // device path, "/dev/ttyUSB0"
    bool usb = false;  // a USB adapter (has a vendor id, or a ttyUSB/ttyACM name)
};

// Orders the reported ports USB first (keeping the system's order within each kind), drops
// duplicates, and fills up to ten entries with /dev/ttyUSBn and /dev/ttyACMn not yet listed.
PortList BuildLinuxPortList(const std::vector<ReportedPort>& reported);

// "COM1".."COM10".
PortList WindowsPortList();

// The list for the system the program runs on.
PortList SystemPortList();

}  // namespace rkx
