// The service report's content, gathered from the engine after a connect on virtual time.
#include "connection/service_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "settings/field_ranges.h"
#include "settings/mapping_file.h"
#include "settings/version.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Matches on group and caption together, because the CAN signal groups share field captions; a
// null result lets a test assert either that a row exists or that it is absent.
const ReportSetting* FindRow(const ServiceReport& r, std::string_view group,
                             std::string_view caption) {
    const auto it = std::ranges::find_if(r.settings, [&](const ReportSetting& s) {
        return s.group == group && s.caption == caption;
    });
    return it == r.settings.end() ? nullptr : &*it;
}

// Each test starts from a finished connect and upload on virtual time, so the engine already holds
// the controller's identity and settings when the report is built.
class ServiceReportContent : public ::testing::Test {
  protected:
    void SetUp() override { h.start(kConnectUploadMs); }
    // A fixed print time is passed in so that printedAt can be compared exactly.
    ServiceReport report() const { return BuildServiceReport(*h.engine, "2026-12-17 10:30"); }
    // Files are kept under the harness's application folder.
    std::string path(const char* name) const { return (h.appFolder / name).string(); }
    EngineHarness h;
};

// After a plain upload no mapping file is open and no test has run, so the optional comparison and
// test-result parts must stay empty.
TEST_F(ServiceReportContent, NamesTheToolInterfaceAndController) {
    const ServiceReport r = report();
    EXPECT_EQ(r.printedAt, "2026-12-17 10:30");
    EXPECT_EQ(r.toolVersion, kProgramVersion);
    EXPECT_EQ(r.serial, h.screen().serialNumber);
    EXPECT_EQ(r.serial, "123456");
    EXPECT_EQ(r.controllerVersion, "RKXAAC001");
    EXPECT_EQ(r.interfaceVersion, h.engine->identity().interfaceVersion);
    // Only the prefix is compared, since the rest of the interface version comes from the harness
    // identity.
    EXPECT_EQ(r.interfaceVersion.substr(0, 3), "C01");
    EXPECT_FALSE(r.comparison) << "no mapping file is open after an upload";
    EXPECT_FALSE(r.lastPumpTest);
    EXPECT_FALSE(r.lastFlowTest);
}

// Every field the options panel shows, with its label, the number the editor holds and
// the unit, each holding a value of its own so that a row showing another field's value
// is caught.
TEST_F(ServiceReportContent, EverySettingWithCaptionValueAndUnit) {
    // A running counter offsets each numeric field from its minimum: the offset stays below 20 for
    // pump fields and below 16 for CAN fields, so neighbouring fields get different values; list
    // fields are left as they are.
    int next = 1;
    EditSettings(*h.engine, [&](ControllerSettings& s) {
        for (const auto& p : kPumpFields) {
            // `s.*p.member` reaches the field through the table's pointer to member.
            if (p.info.kind == FieldKind::Numeric) s.*p.member = p.info.min + next++ % 20;
        }
        for (const auto& signal : kCanSignals) {
            for (const auto& c : kCanFields) {
                // The first pointer to member picks the signal's CAN block and the second picks
                // the field inside it.
                if (c.info.kind == FieldKind::Numeric) {
                    (s.*signal.member).*c.member = c.info.min + next++ % 16;
                }
            }
        }
    });
    // The expected values are read back from the engine, so they are what the editor holds and not
    // what the counter produced.
    const ControllerSettings& s = h.engine->settings();
    const ServiceReport r = report();
    // Counts the rows that must exist, so that the total checked at the end also catches rows of
    // another kind or rows listed twice.
    std::size_t expected = 0;
    for (const auto& p : kPumpFields) {
        SCOPED_TRACE(p.info.name);
        // The report's caption is the panel caption passed through CaptionWithoutColon.
        const ReportSetting* row = FindRow(r, "Pump settings", CaptionWithoutColon(p.info.caption));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->value, std::to_string(s.*p.member));
        EXPECT_EQ(row->unit, p.info.unit);
        ++expected;
    }
    for (const auto& signal : kCanSignals) {
        for (const auto& c : kCanFields) {
            SCOPED_TRACE(std::string(signal.stem) + "." + std::string(c.info.name));
            // Only the RPM signal uses the field's main caption; every other signal uses
            // otherCaption, and an empty one falls back to "M=".
            std::string_view caption = signal.stem == "RpmCan" ? c.info.caption : c.otherCaption;
            if (caption.empty()) caption = "M=";
            const ReportSetting* row = FindRow(r, signal.caption, CaptionWithoutColon(caption));
            // A field that the panel hides for this signal must have no row at all.
            if (!c.visible) {
                EXPECT_EQ(row, nullptr) << "the panel hides this one";
                continue;
            }
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->value, std::to_string((s.*signal.member).*c.member));
            EXPECT_EQ(row->unit, c.info.unit);
            ++expected;
        }
    }
    EXPECT_EQ(r.settings.size(), expected) << "no row twice, none of another kind";
    // The screen's labels end in " :" or a no-break space and ":"; the report's do not.
    EXPECT_EQ(FindRow(r, "Pump settings", "max pump current")->unit, "%");
    // The unit keeps its no-break space and trailing note unchanged; only the caption is trimmed.
    EXPECT_EQ(FindRow(r, "Pump settings", "min pump current")->unit,
              "%\xC2\xA0 (stall protection)");
    EXPECT_NE(FindRow(r, "RPM", "M="), nullptr) << "a caption without a colon stays";
    for (const ReportSetting& row : r.settings) EXPECT_FALSE(row.caption.ends_with(":"));
}

// ReportSettings is called directly on default settings plus a preset list. A list field gives its
// raw index as the value and its item as itemText, and an index past the items or the preset table
// gives an empty itemText instead of failing.
TEST(ServiceReportItems, ListFieldsShowTheirItemBesideTheIndex) {
    const std::vector<std::string> presets = {"Generic", "Truck A", "Truck B"};
    struct Case {
        const char* what;
        std::function<void(ControllerSettings&)> set;
        std::string_view group, caption;
        const char* value;
        const char* item;
    } cases[] = {
        {"load input", [](auto& s) { s.Load_input = 1; }, "Pump settings", "Load input", "1",
         "Injector"},
        {"kept empty item", [](auto& s) { s.Pump_activate_input = 3; }, "Pump settings",
         "Pump activate input", "3", ""},
        {"index past the items", [](auto& s) { s.Prime_puls = 7; }, "Pump settings", "Prime puls",
         "7", ""},
        {"preset", [](auto& s) { s.CAN_Msg_preset_values = 2; }, "Pump settings",
         "Msg preset values", "2", "Truck B"},
        {"preset past the table", [](auto& s) { s.CAN_Msg_preset_values = 3; }, "Pump settings",
         "Msg preset values", "3", ""},
        {"byte order", [](auto& s) { s.InjCan.flag_Format = 1; }, "Injection time", "Byteorder",
         "1", "Intel"},
        {"mode", [](auto& s) { s.PumpCan.flag_Mode = 1; }, "Pump relay", "Mode", "1", "M="},
        {"numeric", [](auto& s) { s.RpmCan.Startbit = 12; }, "RPM", "Bitpos", "12", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerSettings s;
        c.set(s);
        // Only the three presets are passed, so preset index 3 falls past the table.
        const auto rows = ReportSettings(s, presets);
        const auto it = std::ranges::find_if(rows, [&](const ReportSetting& r) {
            return r.group == c.group && r.caption == c.caption;
        });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->value, c.value);
        EXPECT_EQ(it->itemText, c.item);
    }
}

// The first loop checks that the boxes keep the screen's order and tick state. The second decodes
// one box's bit alone and checks that only that box comes out ticked.
TEST_F(ServiceReportContent, AccessLevelIsEveryBoxAsTheEngineShowsIt) {
    const ServiceReport r = report();
    ASSERT_EQ(r.access.size(), kAccessBoxes.size());
    for (std::size_t i = 0; i < kAccessBoxes.size(); ++i) {
        EXPECT_EQ(r.access[i].caption, kAccessBoxes[i].caption);
        EXPECT_EQ(r.access[i].ticked, h.screen().access.*kAccessBoxes[i].member);
    }
    // Each box from its own bit.
    for (const auto& box : kAccessBoxes) {
        SCOPED_TRACE(box.caption);
        const AccessLevel level = DecodeAccessBits(box.value);
        const ServiceRecords none;
        // The parts are passed explicitly with the decoded level; the unnamed `{}` and `false`
        // arguments are passed as given, and the print time is empty.
        const ServiceReport one = ComposeServiceReport({h.engine->settings(),
                                                        h.engine->identity(),
                                                        level,
                                                        {},
                                                        h.engine->mappingFile(),
                                                        false,
                                                        none},
                                                       "");
        for (std::size_t i = 0; i < kAccessBoxes.size(); ++i) {
            EXPECT_EQ(one.access[i].ticked, kAccessBoxes[i].value == box.value);
        }
    }
}

// Saving through the editor makes that file the comparison source, so right after the save there
// are no unsaved changes and no differences.
TEST_F(ServiceReportContent, ComparesTheEditorWithTheOpenMappingFile) {
    h.engine->editor().SaveMappingFile(path("a.Rkx"));
    {
        const ServiceReport r = report();
        ASSERT_TRUE(r.comparison);
        EXPECT_EQ(r.comparison->file, path("a.Rkx"));
        EXPECT_EQ(r.comparison->fileVersion, "RKXAAC001");
        EXPECT_FALSE(r.comparison->unsavedChanges);
        EXPECT_TRUE(r.comparison->error.empty());
        EXPECT_TRUE(r.comparison->differences.empty());
    }
    // The file's value is captured before the edit so that the left side can be checked.
    const int fileMax = h.engine->settings().Pump_max;
    // The two changes are made by two routes, SetSetting and EditSettings, and both must show;
    // pump settings come before the RPM group in the list.
    h.engine->editor().SetSetting(SettingsField{&ControllerSettings::Pump_max}, 43);
    EditSettings(*h.engine, [](ControllerSettings& s) { s.RpmCan.flag_Format = 1; });
    const ServiceReport r = report();
    ASSERT_TRUE(r.comparison);
    EXPECT_TRUE(r.comparison->unsavedChanges);
    ASSERT_EQ(r.comparison->differences.size(), 2u);
    const FieldDifference& pump = r.comparison->differences[0];
    EXPECT_EQ(pump.group, "Pump settings");
    EXPECT_EQ(pump.caption, "max pump current");
    EXPECT_EQ(pump.left, std::to_string(fileMax)) << "left is the file";
    EXPECT_EQ(pump.right, "43") << "right is the editor";
    EXPECT_EQ(pump.unit, "%");
    const FieldDifference& can = r.comparison->differences[1];
    EXPECT_EQ(can.group, "RPM");
    // The byte-order flag is shown by its item text on both sides, not by its index.
    EXPECT_EQ(can.left, "Motorola");
    EXPECT_EQ(can.right, "Intel");
}

// The file is read again: a file changed on disk since shows as it is now; one that is
// gone or damaged is said so, and the comparison falls back to the file as it was opened.
TEST_F(ServiceReportContent, FileChangedOrGoneSinceItWasOpened) {
    h.engine->editor().SaveMappingFile(path("b.Rkx"));
    ControllerSettings other = h.engine->settings();
    other.Prime_puls_length = 17;
    // The file is overwritten on disk behind the editor's back with one changed field, and the
    // report shows the disk's 17 as the left side.
    ASSERT_TRUE(SaveMappingFile(path("b.Rkx"), other, "RKXAAC001"));
    ServiceReport r = report();
    ASSERT_TRUE(r.comparison);
    ASSERT_EQ(r.comparison->differences.size(), 1u);
    EXPECT_EQ(r.comparison->differences[0].left, "17");

    // Cutting the file to 20 bytes damages it. The report then names the read error and compares
    // against the file as it was opened, so only the new Pump_max edit differs and the 17 no
    // longer appears.
    std::filesystem::resize_file(path("b.Rkx"), 20);
    h.engine->editor().SetSetting(SettingsField{&ControllerSettings::Pump_max}, 44);
    r = report();
    ASSERT_TRUE(r.comparison);
    EXPECT_NE(r.comparison->error.find(mapping_file::kErrorReadingFile), std::string::npos);
    ASSERT_EQ(r.comparison->differences.size(), 1u);
    EXPECT_EQ(r.comparison->differences[0].right, "44");

    // A removed file still yields a comparison with an error and the same single difference.
    std::filesystem::remove(path("b.Rkx"));
    r = report();
    ASSERT_TRUE(r.comparison);
    EXPECT_FALSE(r.comparison->error.empty());
    EXPECT_EQ(r.comparison->differences.size(), 1u);
}

// Tests belong to the controller they drove: another controller's are not this one's.
TEST_F(ServiceReportContent, TestResultsOfThisControllerWhenPresent) {
    // Builds records stamped with the given serial and composes a report from them with an empty
    // print time.
    const auto compose = [&](const std::string& serial) {
        ServiceRecords records;
        records.lastPumpTest = PumpTestRun{"2026-12-17 09:12:00", 40, 95, serial};
        records.lastFlowTest = FlowTestResult{"2026-12-17 09:20:05", 55, 60, 1.5, 90.0, serial};
        return ComposeServiceReport({h.engine->settings(),
                                     h.engine->identity(),
                                     h.screen().access,
                                     {},
                                     h.engine->mappingFile(),
                                     false,
                                     records},
                                    "");
    };
    // The harness controller's serial is 123456, so these results belong to it and appear in the
    // report.
    ServiceReport r = compose("123456");
    ASSERT_TRUE(r.lastPumpTest);
    EXPECT_EQ(r.lastPumpTest->startedAt, "2026-12-17 09:12:00");
    EXPECT_EQ(r.lastPumpTest->outputPercent, 40);
    EXPECT_EQ(r.lastPumpTest->durationSeconds, 95);
    ASSERT_TRUE(r.lastFlowTest);
    EXPECT_EQ(r.lastFlowTest->volumeLitres, 1.5);
    EXPECT_EQ(r.lastFlowTest->flowLitresPerHour, 90.0);

    // Records stamped with another serial are left out, even though the records themselves are
    // present.
    r = compose("654321");
    EXPECT_FALSE(r.lastPumpTest);
    EXPECT_FALSE(r.lastFlowTest);
}

}  // namespace
}  // namespace rkx::test
