// What the printed service report says, gathered from the engine's const views: the
// identities, every setting as the options panel shows it, the access level, the
// comparison with the open mapping file and the last test results. Plain data; the
// Qt layer only lays it out.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/service_records.h"
#include "settings/controller_settings.h"
#include "settings/settings_diff.h"

namespace rkx {

class Engine;
struct ControllerIdentity;

// One row of the settings table.
struct ReportSetting {
    std::string group;     // "Pump settings", "RPM", "Injection time", "Pump relay"
    std::string caption;   // the panel's label without its trailing " :"
    std::string value;     // the number the editor holds (a list's index)
    std::string unit;      // the unit label right of the control
    std::string itemText;  // list fields: the item the list shows for the value
};

// One access check box and whether it is ticked.
struct ReportAccessBox {
    std::string caption;
    bool ticked = false;
};

struct ReportComparison {
    std::string file;                          // the open mapping file's path
    bool unsavedChanges = false;               // the editor differs from the file
    std::string error;                         // set when the file could not be read now
    std::string fileVersion;                   // the version the file carries
    std::vector<FieldDifference> differences;  // left: the file, right: the editor
};

struct ServiceReport {
    std::string printedAt;                 // given by the caller, "YYYY-MM-DD HH:MM"
    std::string toolName = "rkx-service";  // the program that wrote the report
    std::string toolVersion;
    // Who hands the report over and to whom; given by the caller, empty when not known.
    std::string workshop;
    std::string customer;
    std::string vehicle;
    std::string interfaceVersion;
    std::string controllerVersion;
    std::string serial;
    std::vector<ReportSetting> settings;
    std::vector<ReportAccessBox> access;
    std::optional<ReportComparison> comparison;  // only with a mapping file open
    // The last tests of this controller; another controller's are not this one's.
    std::optional<PumpTestRun> lastPumpTest;
    std::optional<FlowTestResult> lastFlowTest;
};

// Everything the report is made from, so that it can be composed without an engine.
struct ReportSources {
    const ControllerSettings& settings;
    const ControllerIdentity& identity;
    const AccessLevel& access;
    std::span<const std::string> presetNames;
    const MappingFileState& mappingFile;
    bool unsavedChanges = false;
    const ServiceRecords& records;
};

ServiceReport ComposeServiceReport(const ReportSources& sources, std::string printedAt);

// The report for what the engine holds now. The mapping file is read again, so the
// comparison shows what a technician would find in that file today.
ServiceReport BuildServiceReport(const Engine& engine, std::string printedAt);

// The settings rows alone, in the options panel's order.
std::vector<ReportSetting> ReportSettings(const ControllerSettings& settings,
                                          std::span<const std::string> presetNames);

}  // namespace rkx
