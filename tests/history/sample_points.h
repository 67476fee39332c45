// What the history's tests build their stores from: a point of a controller at a time, and
// the Qt application the SQL drivers (and, for the window, the widgets) need.
#pragma once

#include <string>

#include "history/restore_point.h"
#include "settings/mapping_file.h"

namespace rkx::test {

// A point by technician "tech"; a read or a write carries a record whose pump maximum is
// `pumpMax`, so that two records differ where a test wants them to.
inline RestorePoint SamplePoint(const std::string& serial, const std::string& utc, PointKind kind,
                                int pumpMax = 77) {
    RestorePoint p;
    p.id = NewPointId();
    p.utc = utc;
    p.serial = serial;
    p.controllerVersion = "RKXAAC001";
    p.user = "tech";
    p.computer = "bench-1";
    p.kind = kind;
    if (kind == PointKind::Read || kind == PointKind::Written) {
        ControllerSettings s;
        s.Pump_max = pumpMax;
        p.record = EncodeMappingFile(s, "RKXAAC001");
    }
    return p;
}

// One application for the whole test program, made on first use. Never destroyed: Qt's own
// statics may go first at exit.
template <typename Application>
Application& TestApplication(const char* name) {
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    static auto* app = new Application(argc, argv);
    return *app;
}

}  // namespace rkx::test
