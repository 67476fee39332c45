// Mapping files and CAN presets as the window's commands use them.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/mapping_file.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

class MappingCommands : public ::testing::Test {
  protected:
    void SetUp() override { h.start(kConnectUploadMs); }
    std::string path(const char* name) const { return (h.appFolder / name).string(); }
    EngineHarness h;
};

TEST_F(MappingCommands, SavedFileLoadsBackEveryFieldAndGoesOffline) {
    EditSettings(*h.engine, [](ControllerSettings& s) {
        s.Pump_max = 42;
        s.InjCan.flag_Mode = 1;
        s.PumpCan.Id = 2047;
    });
    const ControllerSettings saved = h.engine->settings();
    h.engine->editor().SaveMappingFile(path("a.Rkx"));
    EXPECT_EQ(std::filesystem::file_size(path("a.Rkx")), 210u);
    EditSettings(*h.engine, [](ControllerSettings& s) { s = ControllerSettings{}; });
    h.engine->editor().OpenMappingFile(path("a.Rkx"));
    EXPECT_EQ(h.engine->settings(), saved);
    EXPECT_EQ(h.screen().versionInfo, "RKXAAC001");
    EXPECT_FALSE(h.online());
    EXPECT_TRUE(h.screen().upDownMenu.visible);
    EXPECT_FALSE(h.screen().upDownMenu.cancelVisible);
    EXPECT_FALSE(h.screen().functions.f2.enabled);
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// The at-a-glance line and the report name the file the editor came from, and mark
// changes made since it was opened or saved.
TEST_F(MappingCommands, TheOpenFileAndUnsavedChangesAreTracked) {
    EXPECT_FALSE(h.engine->mappingFile().open());
    EXPECT_TRUE(h.engine->EditorHoldsUnsavedChanges()) << "an upload is saved nowhere";
    h.engine->editor().SaveMappingFile(path("a.Rkx"));
    EXPECT_EQ(h.engine->mappingFile().path, path("a.Rkx"));
    EXPECT_FALSE(h.engine->EditorHoldsUnsavedChanges());
    h.engine->editor().SetSetting(SettingsField{&ControllerSettings::Pump_max}, 43);
    EXPECT_TRUE(h.engine->EditorHoldsUnsavedChanges());
    h.engine->editor().OpenMappingFile(path("a.Rkx"));
    EXPECT_FALSE(h.engine->EditorHoldsUnsavedChanges());
    h.engine->editor().SaveMappingFile((h.appFolder / "missing-folder" / "x.Rkx").string());
    EXPECT_EQ(h.engine->mappingFile().path, path("a.Rkx")) << "a failed save keeps the old name";
    EXPECT_EQ(h.engine->identity().interfaceVersion.substr(0, 3), "C01");
}

TEST_F(MappingCommands, ShortFileChangesNothing) {
    std::ofstream(path("short.Rkx"), std::ios::binary) << std::string(76, '\0');
    EditSettings(*h.engine, [](ControllerSettings& s) { s.Pump_max = 9; });
    const auto version = h.screen().versionInfo;
    h.engine->editor().OpenMappingFile(path("short.Rkx"));
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"Error on reading file"});
    EXPECT_EQ(h.engine->settings().Pump_max, 9);
    EXPECT_EQ(h.screen().versionInfo, version);
    EXPECT_FALSE(h.online()) << "even a failed open takes the link offline";
}

TEST_F(MappingCommands, NewerFileLoadsOnlyWhenTheBoxIsClosedFromItsTitleBar) {
    ControllerSettings other;
    other.Pump_max = 11;
    ASSERT_TRUE(rkx::SaveMappingFile(path("new.Rkx"), other, "RKXBAC001"));
    h.dialogs.answers = {BoxAnswer::Ok};
    h.engine->editor().OpenMappingFile(path("new.Rkx"));
    EXPECT_EQ(h.screen().versionInfo, "RKXBAC001");
    EXPECT_EQ(h.engine->settings().Pump_max, 100);
    h.dialogs.answers = {BoxAnswer::ClosedFromTitleBar};
    h.engine->editor().OpenMappingFile(path("new.Rkx"));
    EXPECT_EQ(h.engine->settings().Pump_max, 11);
}

TEST_F(MappingCommands, SaveCancelledOnANewerVersionWritesNothing) {
    h.engine->editor().LoadIntoEditor(h.engine->settings(), "RKXBAC001", h.screen().serialNumber);
    h.dialogs.answers = {BoxAnswer::Cancel};
    h.engine->editor().SaveMappingFile(path("x.Rkx"));
    EXPECT_FALSE(std::filesystem::exists(path("x.Rkx")));
    EXPECT_EQ(h.dialogs.shown.size(), 1u) << "no read-back error either";
}

TEST_F(MappingCommands, FailedSaveKeepsThePreviousFile) {
    h.engine->editor().SaveMappingFile(path("keep.Rkx"));
    const auto before = std::filesystem::file_size(path("keep.Rkx"));
    h.engine->editor().SaveMappingFile((h.appFolder / "missing-folder" / "x.Rkx").string());
    EXPECT_EQ(h.boxTexts().back(), "Error on saving data");
    EXPECT_EQ(std::filesystem::file_size(path("keep.Rkx")), before);
}

std::string PresetLine(const std::string& name, const std::string& mode, int id, char d = ',') {
    std::string line = "0" + std::string(1, d) + name + d + "x";
    for (int signal = 0; signal < 3; ++signal) {
        const std::string cells[] = {std::to_string(id + signal),
                                     "signed",
                                     "Intel",
                                     mode,
                                     "8",
                                     "16",
                                     "2",
                                     "Motorola",
                                     "0",
                                     "4",
                                     "3",
                                     "0"};
        for (const auto& c : cells) line += d + c;
    }
    return line + "\n";
}

TEST(Presets, StartUpAppliesTheFirstRowAndAChoiceAppliesItsRow) {
    HarnessOptions o;
    o.autoConnect = false;
    o.readPresetTable = true;
    EngineHarness h(o);
    {
        std::ofstream f(h.appFolder / "Can_preset_RKX.mmu");
        f << PresetLine("Name", "Mode", 0) << PresetLine("Golf", "Signal", 100)
          << PresetLine("Polo", "M=", 200) << PresetLine("Bad", "Signal", 300);
    }
    h.start();
    EXPECT_EQ(h.screen().can.presetNames, (std::vector<std::string>{"Golf", "Polo", "Bad"}));
    EXPECT_EQ(h.engine->settings().RpmCan.Id, 100);
    EXPECT_EQ(h.engine->settings().InjCan.flag_Type, 1);
    EXPECT_EQ(h.screen().can.mode[0].listWidth, 97);
    h.engine->options().SelectPreset(1);
    EXPECT_EQ(h.engine->settings().PumpCan.Id, 202);
    EXPECT_EQ(h.engine->settings().CAN_Msg_preset_values, 1);
    EXPECT_EQ(h.screen().can.mode[2].listWidth, 50);
    EXPECT_TRUE(h.screen().can.mode[2].numberVisible);

    // A cell that is no number: the error, and nothing half-applied.
    h.engine->options().SetPresetCell(27, 3, "12x");
    const ControllerSettings before = h.engine->settings();
    h.engine->options().SelectPreset(2);
    EXPECT_EQ(h.boxTexts().back(), "'12x' is not a valid integer value");
    EXPECT_EQ(h.engine->settings(), before);

    h.engine->options().SelectPreset(-1);
    EXPECT_EQ(h.boxTexts().back(), "Do not edit\r\nuse pulldown menu !!!");
    EXPECT_EQ(h.engine->settings(), before);
}

TEST(Presets, MissingTableIsReportedAndStartUpGoesOn) {
    HarnessOptions o;
    o.readPresetTable = true;
    EngineHarness h(o);
    h.start();
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"Error on reading file Can_preset_RKX.mmu"});
    EXPECT_TRUE(h.screen().can.presetNames.empty());
    h.run(kConnectUploadMs);
    EXPECT_GT(h.countFrames('D'), 0u);
}

}  // namespace
}  // namespace rkx::test
