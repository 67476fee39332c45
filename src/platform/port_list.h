// The ports the automatic search walks and the manual list offers: the serial ports the
// system reports. Windows names them COM1, COM2...; on Linux they are device paths, USB
// adapters first. Also what a port is called without com.ini, and the words for a port
// that fails, on the system the program runs on.
#pragma once

#include <filesystem>
#include <functional>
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

// "COM1".."COM10": the list as Windows programs of old fixed it.
PortList WindowsPortList();

// The COM ports Windows reports, by number (COM2 before COM10), without repeats, at most
// kPortListSize.
PortList BuildWindowsPortList(const std::vector<std::string>& reported);

// The list for the system the program runs on.
PortList SystemPortList();

enum class PortSystem { Windows, Linux };
PortSystem ThisPortSystem();

// Without com.ini Windows opens "COM1" and "-5" means "COM5". A Linux port has no such
// name: the first port of the list stands for "COM1" and "-n" for the list's n-th entry.
PortNaming PortNamingFor(PortSystem system, const PortList& ports);
// The same, with the list read only when a name is needed (PortNaming::lookUp).
PortNaming PortNamingFor(PortSystem system, std::function<PortList()> listPorts);

// Why a port failed, in the words of `system` (the dialout group only on Linux).
const PortWording& PortWordingFor(PortSystem system);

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
// on Linux; "COM3  USB Serial Port (FTDI, serial A50285BI)" as Windows names its ports.
std::string PortLabel(const PortDetails& port, PortSystem system = PortSystem::Linux);

// The details the system knows of each port in `ports`, in the same order.
std::vector<PortDetails> DescribePorts(const PortList& ports);

}  // namespace rkx
