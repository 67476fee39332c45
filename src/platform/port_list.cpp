/*
 * Turns the serial ports Qt reports into ordered, capped lists for the search and the manual list,
 * using different rules on Windows and Linux. It also builds the label shown beside each port. The
 * Build functions take plain input, so any list can be fed through them; SystemPortList and
 * DescribePorts query QSerialPortInfo and pass its answers on. PortNamingFor fills in names only
 * on Linux and returns an untouched PortNaming for Windows.
 */
#include "platform/port_list.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <limits>
#include <system_error>

namespace rkx {

namespace {

// A linear search, used to keep only the first occurrence of a repeated path.
bool Listed(const PortList& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

#ifndef Q_OS_WIN
bool LooksUsb(const std::string& path) {
    return path.find("ttyUSB") != std::string::npos || path.find("ttyACM") != std::string::npos;
}
#endif

}  // namespace

PortList BuildLinuxPortList(const std::vector<ReportedPort>& reported) {
    PortList list;
    // Two passes over the same input take USB ports first, then the rest, each group in reported
    // order. For example, [ttyS0, ttyUSB0 (usb), ttyS0] gives [ttyUSB0, ttyS0]. Once ten are
    // listed, later ports are skipped.
    for (bool usbPass : {true, false}) {
        for (const ReportedPort& port : reported) {
            if (port.usb != usbPass || port.path.empty() || Listed(list, port.path)) continue;
            if (list.size() < kPortListSize) list.push_back(port.path);
        }
    }
    return list;
}

PortList WindowsPortList() {
    PortList list;
    for (std::size_t n = 1; n <= kPortListSize; ++n) list.push_back("COM" + std::to_string(n));
    return list;
}

PortList BuildWindowsPortList(const std::vector<std::string>& reported) {
    const auto number = [](const std::string& name) {
        // "COM12" -> 12; anything else after the COM ports, in the system's order.
        if (name.size() > 3 && (name.rfind("COM", 0) == 0 || name.rfind("com", 0) == 0)) {
            int n = 0;
            for (std::size_t i = 3; i < name.size(); ++i) {
                if (name[i] < '0' || name[i] > '9') return std::numeric_limits<int>::max();
                n = n * 10 + (name[i] - '0');
                // A very long run of digits stops here before the int can overflow, and the name
                // sorts last like a non-COM one.
                if (n > 100000) return std::numeric_limits<int>::max();
            }
            return n;
        }
        return std::numeric_limits<int>::max();
    };
    PortList list;
    for (const std::string& name : reported) {
        if (!name.empty() && !Listed(list, name)) list.push_back(name);
    }
    // stable_sort keeps reported order among equal keys, so non-COM names stay in their order
    // after the COM ports; [COM10, COM2, COM1] becomes [COM1, COM2, COM10].
    std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
        return number(a) < number(b);
    });
    // Trimmed after sorting, so the ten lowest numbers are kept rather than the first ten
    // reported.
    if (list.size() > kPortListSize) list.resize(kPortListSize);
    return list;
}

PortSystem ThisPortSystem() {
#ifdef Q_OS_WIN
    return PortSystem::Windows;
#else
    return PortSystem::Linux;
#endif
}

PortNaming PortNamingFor(PortSystem system, const PortList& ports) {
    PortNaming naming;
    // On Windows, or with no ports, the naming is returned exactly as constructed.
    if (system == PortSystem::Windows || ports.empty()) return naming;
    naming.defaultPort = ports.front();
    naming.switchPorts = ports;
    return naming;
}

PortNaming PortNamingFor(PortSystem system, std::function<PortList()> listPorts) {
    PortNaming naming;
    if (system == PortSystem::Windows) return naming;
    // The function is stored and called only when lookUp runs, so each lookup sees the ports
    // present at that moment; Windows gets no lookUp.
    naming.lookUp = [system, listPorts = std::move(listPorts)] {
        return PortNamingFor(system, listPorts());
    };
    return naming;
}

const PortWording& PortWordingFor(PortSystem system) {
    return system == PortSystem::Windows ? kWindowsPortWording : kLinuxPortWording;
}

PortList SystemPortList() {
#ifdef Q_OS_WIN
    std::vector<std::string> reported;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        reported.push_back(info.portName().toStdString());
    }
    return BuildWindowsPortList(reported);
#else
    std::vector<ReportedPort> reported;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string path = info.systemLocation().toStdString();
        // A port counts as USB when Qt reports a vendor id, or when its path contains ttyUSB or
        // ttyACM even without one.
        reported.push_back({path, info.hasVendorIdentifier() || LooksUsb(path)});
    }
    return BuildLinuxPortList(reported);
#endif
}

std::map<std::string, std::string> StableNames(const std::filesystem::path& folder) {
    std::map<std::string, std::string> names;
    std::error_code ec;
    // The error_code overloads do not throw: a missing folder sets ec, the iterator starts at its
    // end, and the result is an empty map.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_symlink(ec)) continue;
        const auto target = std::filesystem::canonical(entry.path(), ec);
        if (ec) continue;  // a link to an adapter that has just gone
        // Keyed by the resolved device path, for example /dev/ttyUSB0 mapped to its by-id link;
        // emplace keeps the first link seen when two lead to one device.
        names.emplace(target.string(), entry.path().string());
    }
    return names;
}

std::string PortLabel(const PortDetails& port, PortSystem system) {
    if (system == PortSystem::Windows) {
        std::string maker = port.manufacturer;
        // With description "USB Serial Port", maker "FTDI" and serial X the label is "COM3  USB
        // Serial Port (FTDI, serial X)". Without a description the maker follows two spaces: "COM3
        // (FTDI, serial X)".
        if (!port.serialNumber.empty()) {
            maker += (maker.empty() ? "serial " : ", serial ") + port.serialNumber;
        }
        std::string label = port.path;
        if (!port.description.empty()) label += "  " + port.description;
        if (!maker.empty()) label += (port.description.empty() ? "  (" : " (") + maker + ")";
        return label;
    }
    std::string about;
    const auto add = [&about](const std::string& part) {
        if (part.empty()) return;
        if (!about.empty()) about += ", ";
        about += part;
    };
    add(port.description);
    add(port.manufacturer);
    if (!port.serialNumber.empty()) add("serial " + port.serialNumber);
    add(port.byId);
    // When nothing is known about the port, the label is the bare path.
    return about.empty() ? port.path : port.path + "  " + about;
}

std::vector<PortDetails> DescribePorts(const PortList& ports) {
    const auto stable = StableNames();
    const auto infos = QSerialPortInfo::availablePorts();
    std::vector<PortDetails> out;
    for (const std::string& path : ports) {
        // A port Qt no longer reports keeps empty details; if several entries match by system
        // location or short name, the last one wins.
        PortDetails details{path, {}, {}, {}, {}};
        for (const QSerialPortInfo& info : infos) {
            if (info.systemLocation().toStdString() != path &&
                info.portName().toStdString() != path)
                continue;
            details.description = info.description().toStdString();
            details.manufacturer = info.manufacturer().toStdString();
            details.serialNumber = info.serialNumber().toStdString();
        }
        // Looked up by the exact path given, so only device paths, not COM names, can find a
        // stable name.
        if (const auto it = stable.find(path); it != stable.end()) details.byId = it->second;
        out.push_back(std::move(details));
    }
    return out;
}

}  // namespace rkx
