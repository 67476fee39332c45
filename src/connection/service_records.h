// What a technician's day keeps beside the settings: the mapping file the editor came from
// or went to, and the results of the tests run, for the at-a-glance line, the service
// report and the running log.
#pragma once

#include <optional>
#include <string>

#include "settings/controller_settings.h"

namespace rkx {

// The mapping file last opened or saved, and the settings as that file holds them.
struct MappingFileState {
    std::string path;
    ControllerSettings inFile;
    bool open() const { return !path.empty(); }
};

// A continuous pump test, from its start to its stop.
struct PumpTestRun {
    std::string startedAt;  // local time, "YYYY-MM-DD HH:MM:SS"
    int outputPercent = 0;
    int durationSeconds = 0;
    std::string serial;  // the controller the test drove

    bool operator==(const PumpTestRun&) const = default;
};

// The 60 s flow test and what the technician measured; without a volume (skipped) there
// is no flow.
struct FlowTestResult {
    std::string endedAt;  // local time, "YYYY-MM-DD HH:MM:SS"
    int outputPercent = 0;
    int durationSeconds = 60;
    std::optional<double> volumeLitres;
    std::optional<double> flowLitresPerHour;
    std::string serial;  // the controller the test drove

    bool operator==(const FlowTestResult&) const = default;
};

struct ServiceRecords {
    std::optional<PumpTestRun> lastPumpTest;
    std::optional<FlowTestResult> lastFlowTest;
};

}  // namespace rkx
