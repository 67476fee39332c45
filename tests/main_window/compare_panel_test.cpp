// "Compare" in the up/down menu and the comparison panel, against the simulated device.
#include "main_window/compare_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "main_window/function_button.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"

namespace rkx::test {
namespace {

// Simulated time given both for connecting and for a comparison to finish.
constexpr std::int64_t kConnectMs = 2000;

struct Row {
    std::string setting, unit, editor, controller;
    bool operator==(const Row&) const = default;
};

class ComparePanelTest : public ::testing::Test {
  protected:
    ComparePanel& panel() { return rig.window->panel<rkx::ComparePanel>(); }
    // Counts written frames whose first byte is the command, starting at index from. This leaves
    // out all traffic before the last compare().
    std::size_t frames(Byte command) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < rig.port.written.size(); ++i) {
            n += rig.port.written[i].bytes.front() == command;
        }
        return n;
    }
    // Reads table columns 1 to 4. Column 0 holds the group name, which only a group's first row
    // shows, so the tests check it separately.
    std::vector<Row> rows() {
        QTableWidget& t = panel().table();
        std::vector<Row> out;
        for (int r = 0; r < t.rowCount(); ++r) {
            out.push_back({t.item(r, 1)->text().toStdString(), t.item(r, 2)->text().toStdString(),
                           t.item(r, 3)->text().toStdString(), t.item(r, 4)->text().toStdString()});
        }
        return out;
    }
    // The editor's settings differ from the controller's in two fields; then Compare from
    // the menu that F7 opens.
    void compareWithEdits() {
        // Connecting first reads the controller, so the two edits below then differ from it.
        rig.start(kConnectMs);
        // Pump_max becomes 55 against the controller's 100, and Load_input becomes 2 (shown as
        // CAN) against 0 (PWM).
        EditSettings(*rig.engine, [](ControllerSettings& s) { s.Pump_max = 55; });
        EditSettings(*rig.engine, [](ControllerSettings& s) { s.Load_input = 2; });
        compare();
    }
    // F7 must open the up/down menu before its Compare button can be clicked. The write count is
    // marked just before the click, and the menu closes as the read starts.
    void compare() {
        rig.window->functionButton(Key::F7).click();
        ASSERT_TRUE(rig.window->panel<rkx::UpDownMenu>().compareButton().isVisible());
        from = rig.port.written.size();
        rig.window->panel<rkx::UpDownMenu>().compareButton().click();
        EXPECT_FALSE(rig.window->panel<rkx::UpDownMenu>().isVisible());
        rig.run(kConnectMs);
    }

    GuiRig rig;
    std::size_t from = 0;
};

TEST_F(ComparePanelTest, TheMenusCompareReadsTheControllerAndListsWhatDiffers) {
    compareWithEdits();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(frames('Z'), 4u) << "the controller's four regions are read";
    EXPECT_EQ(frames('C'), 0u) << "and nothing is written";

    // Rows come in this order, Load input before max pump current, with the unit column empty
    // where a setting has none.
    const std::vector<Row> expected = {
        {"Load input", "", "CAN", "PWM"},
        {"max pump current", "%", "55", "100"},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(panel().table().item(0, 0)->text(), "Pump settings");
    EXPECT_EQ(panel().table().item(1, 0)->text(), "") << "the group is named once";
    EXPECT_TRUE(panel().controllerLabel().text().contains("RKXAAC001"));
    EXPECT_TRUE(panel().controllerLabel().text().contains("123456"));
    EXPECT_EQ(panel().summaryLabel().text(), "2 settings differ.");
    EXPECT_EQ(rig.engine->settings().Pump_max, 55) << "the editor is left alone";
}

TEST_F(ComparePanelTest, TakeControllerValuesPutsThemInTheEditor) {
    compareWithEdits();
    panel().takeButton().click();
    EXPECT_FALSE(panel().isVisible());
    // Taking the controller's values replaces both edits and writes nothing.
    EXPECT_EQ(rig.engine->settings().Pump_max, 100);
    EXPECT_EQ(rig.engine->settings().Load_input, 0) << "PWM";
    EXPECT_EQ(frames('C'), 0u);
}

TEST_F(ComparePanelTest, DownloadWritesTheEditorIntoTheController) {
    compareWithEdits();
    panel().downloadButton().click();
    EXPECT_FALSE(panel().isVisible());
    // 3000 ms lets the write finish: 22 C frames go out, and the low byte of the device's setting
    // word 2 then holds 55.
    rig.run(3000);
    EXPECT_EQ(frames('C'), 22u);
    EXPECT_EQ(rig.device.settings()[2] & 0xFF, 55);

    // After the download, a second compare finds no differing rows.
    compare();
    EXPECT_TRUE(rows().empty()) << "compared again, the two agree";
}

TEST_F(ComparePanelTest, CloseChangesNothing) {
    compareWithEdits();
    // Frames are counted from the moment of the Close click, and only D polls may follow it.
    const std::size_t written = rig.port.written.size();
    panel().closeButton().click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(rig.engine->settings().Pump_max, 55);
    rig.run(1000);
    for (std::size_t i = written; i < rig.port.written.size(); ++i) {
        EXPECT_EQ(rig.port.written[i].bytes.front(), 'D') << "only live polling after it";
    }
}

// With no edits, the panel hides its table, shows the compareNoDifferences label and leaves only
// Close enabled.
TEST_F(ComparePanelTest, NoDifferencesSaysSoAndOffersNothingToDo) {
    rig.start(kConnectMs);
    compare();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().table().isVisible());
    EXPECT_TRUE(panel().findChild<QLabel*>("compareNoDifferences")->isVisible());
    EXPECT_FALSE(panel().downloadButton().isEnabled());
    EXPECT_FALSE(panel().takeButton().isEnabled());
    EXPECT_TRUE(panel().closeButton().isEnabled());
}

}  // namespace
}  // namespace rkx::test
