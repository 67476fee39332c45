#include "platform/port_list.h"

#include <QSerialPortInfo>
#include <algorithm>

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
    // Adapters plugged in after start get these names; alternate both kinds so that each
    // has its first few candidates in the list.
    for (int n = 0; list.size() < kPortListSize; ++n) {
        for (const char* stem : {"/dev/ttyUSB", "/dev/ttyACM"}) {
            const std::string path = stem + std::to_string(n);
            if (list.size() < kPortListSize && !Listed(list, path)) list.push_back(path);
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

}  // namespace rkx
