/*
 * Turns the engine's current state into a ServiceReport. BuildServiceReport gathers references
 * from the engine into ReportSources, and ComposeServiceReport fills the report from those sources
 * alone. Settings become text rows through Row and ItemText, pump fields first and then each CAN
 * signal. An open mapping file is read from disk again and compared with the editor's settings.
 * Stored test results are kept only when their serial matches the connected controller's.
 */
#include "connection/service_report.h"

#include "connection/engine.h"
#include "settings/field_ranges.h"
#include "settings/mapping_file.h"
#include "settings/utf8_path.h"
#include "settings/version.h"

namespace rkx {
namespace {

std::string ItemText(const FieldInfo& f, int value, std::span<const std::string> presetNames) {
    // A list value gets its item text only when it indexes into the field's own items; a negative
    // or too-large value leaves itemText empty instead of reading past the table.
    if (f.kind == FieldKind::List && value >= 0 && value < f.itemCount()) {
        return std::string(f.items[static_cast<std::size_t>(value)]);
    }
    // Preset lists take their text from the preset names passed in, not from the field table.
    if (f.kind == FieldKind::PresetList && value >= 0 &&
        value < static_cast<int>(presetNames.size())) {
        return presetNames[static_cast<std::size_t>(value)];
    }
    return {};
}

ReportSetting Row(std::string_view group, const FieldInfo& f, std::string_view caption, int value,
                  std::span<const std::string> presetNames) {
    // The value column is always the plain number, for lists the index, so both the index and the
    // item text reach the report.
    return {std::string(group), CaptionWithoutColon(caption), std::to_string(value),
            std::string(f.unit), ItemText(f, value, presetNames)};
}

template <typename Test>
std::optional<Test> OfController(const std::optional<Test>& test, const std::string& serial) {
    // Keeps a test only when its serial equals the given one; a result from another controller and
    // no result both give nullopt.
    if (test && test->serial == serial) return test;
    return std::nullopt;
}

}  // namespace

std::vector<ReportSetting> ReportSettings(const ControllerSettings& settings,
                                          std::span<const std::string> presetNames) {
    std::vector<ReportSetting> rows;
    for (const auto& p : kPumpFields) {
        rows.push_back(
            Row("Pump settings", p.info, p.info.caption, settings.*p.member, presetNames));
    }
    for (const auto& signal : kCanSignals) {
        const CanSignalSettings& can = settings.*signal.member;
        for (const auto& c : kCanFields) {
            // The panel keeps this one hidden; it is not a setting a technician sees.
            if (!c.visible) continue;
            // The RPM signal uses the field's own caption; the other signals use otherCaption for
            // the same field.
            std::string_view caption = signal.stem == "RpmCan" ? c.info.caption : c.otherCaption;
            // The number right of the Mode list carries no label; the list shows "M=".
            if (caption.empty()) caption = "M=";
            rows.push_back(Row(signal.caption, c.info, caption, can.*c.member, presetNames));
        }
    }
    return rows;
}

ServiceReport ComposeServiceReport(const ReportSources& sources, std::string printedAt) {
    ServiceReport report;
    report.printedAt = std::move(printedAt);
    report.toolVersion = std::string(kProgramVersion);
    report.interfaceVersion = sources.identity.interfaceVersion;
    report.controllerVersion = sources.identity.version;
    report.serial = sources.identity.serial;
    report.settings = ReportSettings(sources.settings, sources.presetNames);
    for (const auto& box : kAccessBoxes) {
        report.access.push_back({std::string(box.caption), sources.access.*box.member});
    }
    if (sources.mappingFile.open()) {
        ReportComparison comparison;
        comparison.file = sources.mappingFile.path;
        comparison.unsavedChanges = sources.unsavedChanges;
        ControllerSettings inFile = sources.mappingFile.inFile;
        // The file is read from disk again instead of trusting the stored copy, so changes made to
        // the file outside the editor show up.
        const MappingFileLoad load = LoadMappingFile(PathFromUtf8(sources.mappingFile.path));
        if (load) {
            comparison.fileVersion = load.file.version;
            // The freshly loaded file goes through Applied with the editor's settings as its base,
            // and that result is what the editor is compared against.
            inFile = load.file.Applied(sources.settings);
        } else {
            // Gone or damaged since: compare with the file as the editor last knew it.
            comparison.error = load.error + ": " + load.detail;
        }
        comparison.differences = CompareSettings(inFile, sources.settings, sources.presetNames);
        report.comparison = std::move(comparison);
    }
    // Filtered against the serial copied from the identity above, so these lines must come after
    // that assignment.
    report.lastPumpTest = OfController(sources.records.lastPumpTest, report.serial);
    report.lastFlowTest = OfController(sources.records.lastFlowTest, report.serial);
    return report;
}

ServiceReport BuildServiceReport(const Engine& engine, std::string printedAt) {
    const ScreenModel& screen = engine.screen();
    // ReportSources holds references, so everything named here must outlive the call.
    return ComposeServiceReport(
        {
            .settings = engine.settings(),
            .identity = engine.identity(),
            .access = screen.access,
            .presetNames = screen.can.presetNames,
            .mappingFile = engine.mappingFile(),
            .unsavedChanges = engine.EditorHoldsUnsavedChanges(),
            .records = engine.records(),
        },
        std::move(printedAt));
}

}  // namespace rkx
