// The ports the automatic search walks and the manual list offers. Windows names them
// COM1..COM10; on Linux they are the device paths of the serial ports that exist, USB
// adapters first.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "connection/engine.h"

namespace rkx {

// The search tries at most this many ports (ten, as on Windows).
inline constexpr std::size_t kPortListSize = 10;

struct ReportedPort {
    std::string path;  // device path, "/dev/ttyUSB0"
    bool usb = false;  // a USB adapter (has a vendor id, or a ttyUSB/ttyACM name)
};

// Orders the reported ports USB first (keeping the system's order within each kind) and
// drops duplicates; names that do not exist are never added.
PortList BuildLinuxPortList(const std::vector<ReportedPort>& reported);

// "COM1".."COM10".
PortList WindowsPortList();

// The list for the system the program runs on.
PortList SystemPortList();

// What the manual list shows of a port beside its name.
struct PortDetails {
    std::string path;
    std::string description;   // "FT232R USB UART"
    std::string manufacturer;  // "FTDI"
    std::string serialNumber;  // "A50285BI"
    std::string byId;          // the stable name, "/dev/serial/by-id/usb-FTDI_..."
};

// The stable names udev gives in `folder`, by the device each leads to: the by-id name
// stays the same whichever socket the adapter is plugged into.
std::map<std::string, std::string> StableNames(
    const std::filesystem::path& folder = "/dev/serial/by-id");

// "/dev/ttyUSB0  FT232R USB UART, FTDI, serial A50285BI, /dev/serial/by-id/usb-FTDI_..."
std::string PortLabel(const PortDetails& port);

// The details the system knows of each port in `ports`, in the same order.
std::vector<PortDetails> DescribePorts(const PortList& ports);

}  // namespace rkx
