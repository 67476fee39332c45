// The options controller where the panels' own tests do not reach: the preset table's box
// at start against the connection, Cancel while the scaling group is open, and an sc.ini
// that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

struct UnreadableTable {
    const char* name;
    std::optional<std::string> content;  // none: no file at all
};

void PrintTo(const UnreadableTable& table, std::ostream* out) {
    *out << table.name;
}

class PresetTableAtStart : public ::testing::TestWithParam<UnreadableTable> {};

// The box is modal: while the operator reads it, the window's timers keep running. Nothing
// may reach the line until it is answered.
TEST_P(PresetTableAtStart, ItsBoxIsAnsweredBeforeTheFirstByte) {
    HarnessOptions o;
    o.readPresetTable = true;
    EngineHarness h(o);
    if (GetParam().content) {
        std::ofstream(h.appFolder / "Can_preset_RKX.mmu", std::ios::binary) << *GetParam().content;
    }
    constexpr std::int64_t kReading = 3000;
    std::size_t writtenWhileShown = 0;
    int opensWhileShown = 0;
    std::int64_t answeredAt = -1;
    h.dialogs.whileShown = [&](const ShownBox&) {
        h.run(kReading);
        writtenWhileShown = h.port.written.size();
        opensWhileShown = h.port.openCount;
        answeredAt = h.clock.now();
    };
    h.start(kConnectUploadMs);

    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"Error on reading file Can_preset_RKX.mmu"});
    ASSERT_EQ(answeredAt, kReading);
    EXPECT_EQ(writtenWhileShown, 0u);
    EXPECT_EQ(opensWhileShown, 0) << "the port opened behind the box";
    // Answered, start-up goes on: the first link step 80 ms later, then the whole connect.
    ASSERT_FALSE(h.port.written.empty());
    EXPECT_EQ(h.port.written.front().timeMs, kReading + 80);
    EXPECT_GT(h.countFrames('D'), 0u);
    EXPECT_TRUE(h.screen().can.presetNames.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PresetTableAtStart,
                         ::testing::Values(UnreadableTable{"Missing", std::nullopt},
                                           UnreadableTable{"Empty", ""},
                                           UnreadableTable{"Short", "Nr,Preset\r\n1,Golf\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsCancel, WithTheScalingGroupOpenClosesOnlyTheGroup) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    auto& e = *h.engine;
    const ControllerSettings atOpening = e.settings();
    e.options().Open();
    EditSettings(e, [](ControllerSettings& s) { s.Pump_max = 3; });
    e.options().OpenScaling(120);
    e.options().Cancel();
    const auto& o = h.screen().options;
    EXPECT_FALSE(o.scalingGroupVisible);
    EXPECT_TRUE(o.visible);
    EXPECT_TRUE(o.pumpSettingsVisible);
    EXPECT_TRUE(o.ok.visible && o.cancel.visible && o.scaling.visible);
    EXPECT_EQ(e.settings().Pump_max, 3) << "the edits stay while the panel is open";
    EXPECT_FALSE(h.screen().functions.f2.enabled);

    e.options().Cancel();
    EXPECT_FALSE(o.visible);
    EXPECT_EQ(e.settings(), atOpening);
}

TEST(OptionsScaling, ScIniThatCannotBeWrittenIsReportedAndLeftAlone) {
    EngineHarness h;
    h.start();
    // A folder in the file's place: no write can replace it.
    std::filesystem::create_directory(h.appFolder / "sc.ini");
    std::ofstream(h.appFolder / "sc.ini" / "keep") << "x";
    h.engine->options().Open();
    h.engine->options().OpenScaling(96);
    EXPECT_FALSE(h.engine->options().SaveScaling(120));
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"Write Error File: sc.ini"});
    EXPECT_EQ(h.dialogs.shown.front().id, MessageId::ScalingNotSaved);
    EXPECT_FALSE(h.screen().options.scalingGroupVisible);
    EXPECT_FALSE(h.screen().options.visible);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(h.appFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"com.ini", "sc.ini"})) << "no half-written file";
    EXPECT_TRUE(std::filesystem::is_directory(h.appFolder / "sc.ini"));
}

}  // namespace
}  // namespace rkx::test
