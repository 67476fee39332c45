#include "platform/port_list.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <system_error>

namespace rkx {

namespace {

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

PortList SystemPortList() {
#ifdef Q_OS_WIN
    return WindowsPortList();
#else
    std::vector<ReportedPort> reported;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string path = info.systemLocation().toStdString();
        reported.push_back({path, info.hasVendorIdentifier() || LooksUsb(path)});
    }
    return BuildLinuxPortList(reported);
#endif
}

std::map<std::string, std::string> StableNames(const std::filesystem::path& folder) {
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_symlink(ec)) continue;
        const auto target = std::filesystem::canonical(entry.path(), ec);
        if (ec) continue;  // a link to an adapter that has just gone
        names.emplace(target.string(), entry.path().string());
    }
    return names;
}

std::string PortLabel(const PortDetails& port) {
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
    return about.empty() ? port.path : port.path + "  " + about;
}

std::vector<PortDetails> DescribePorts(const PortList& ports) {
    const auto stable = StableNames();
    const auto infos = QSerialPortInfo::availablePorts();
    std::vector<PortDetails> out;
    for (const std::string& path : ports) {
        PortDetails details{path, {}, {}, {}, {}};
        for (const QSerialPortInfo& info : infos) {
            if (info.systemLocation().toStdString() != path &&
                info.portName().toStdString() != path)
                continue;
            details.description = info.description().toStdString();
            details.manufacturer = info.manufacturer().toStdString();
            details.serialNumber = info.serialNumber().toStdString();
        }
        if (const auto it = stable.find(path); it != stable.end()) details.byId = it->second;
        out.push_back(std::move(details));
    }
    return out;
}

}  // namespace rkx
