// The windows apart from the main window: splash, input modes, shortcuts, CAN presets.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "platform/qt_test_app.h"
#include "settings/preset_table.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/shortcuts_window.h"
#include "windows/splash_dialog.h"

namespace rkx::test {
namespace {

// Each exec is started with a queued action that runs once exec's own event loop is running;
// called directly, the key press or click would come before exec and exec would wait for the
// timer.
TEST(SplashDialogTest, ShowsNameAndVersionAndAnyWayOutIsOk) {
    QtTestApp();
    SplashDialog splash;
    splash.setText("Velmor Fuel pump controller R-KX Fuel pump controller");
    EXPECT_EQ(splash.size(), QSize(937, 250));
    EXPECT_EQ(splash.versionText(), "A1.03");
    EXPECT_TRUE(splash.closeTimer().isActive()) << "runs from creation";
    EXPECT_EQ(splash.closeTimer().interval(), 10000);
    EXPECT_TRUE(splash.closeTimer().isSingleShot());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

    QMetaObject::invokeMethod(
        &splash, [&] { rkx::test::PressKey(&splash, Qt::Key_Escape); }, Qt::QueuedConnection);
    EXPECT_EQ(splash.exec(), QDialog::Accepted);

    SplashDialog again;
    QMetaObject::invokeMethod(
        &again, [&] { again.findChild<QPushButton*>("OKBtn")->click(); }, Qt::QueuedConnection);
    EXPECT_EQ(again.exec(), QDialog::Accepted);
    // The timer's own end closes it the same way.
    SplashDialog timed;
    // Emitting timeout by name ends the dialog without waiting the 10 s; const_cast is needed as
    // closeTimer is returned const.
    QMetaObject::invokeMethod(
        &timed,
        [&] { QMetaObject::invokeMethod(const_cast<QTimer*>(&timed.closeTimer()), "timeout"); },
        Qt::QueuedConnection);
    EXPECT_EQ(timed.exec(), QDialog::Accepted);
}

TEST(InputModeInfoWindowTest, HoldsTheTwentyFiveLinesAndTogglesOverTheMainWindow) {
    QtTestApp();
    InputModeInfoWindow info;
    EXPECT_EQ(info.windowTitle(), "Mode on input signals info:");
    const QStringList lines = info.text().split('\n');
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[0], "Mode 0:");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[10], "If input contionus low - Min pump control");
    EXPECT_EQ(lines[24], "If CAN connection is lost - Max pump control (if pump was enabled)");
    EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);

    // The window opens 5 right and 30 down from the given point, so (100, 50) gives (105, 80),
    // with the given height; the same call again hides it.
    info.toggle(QPoint(100, 50), 536);
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.pos(), QPoint(105, 80));
    EXPECT_EQ(info.height(), 536);
    info.toggle(QPoint(100, 50), 536);
    EXPECT_FALSE(info.isVisible());
}

TEST(ShortcutsWindowTest, ListsTheFourShortcutsAndStaysOnTop) {
    QtTestApp();
    ShortcutsWindow shortcuts;
    EXPECT_EQ(shortcuts.windowTitle(), "Shortcuts commands");
    EXPECT_EQ(shortcuts.size(), QSize(302, 309));
    EXPECT_TRUE(shortcuts.windowFlags() & Qt::WindowStaysOnTopHint);
    const std::tuple<QPoint, const char*> expected[] = {
        {{8, 168}, "ALT + S"},
        {{60, 168}, "--->"},
        {{85, 168}, "Upload         System to PC"},
        {{8, 184}, "ALT + P"},
        {{85, 184}, "Download    PC to System"},
        {{8, 208}, "ALT + L"},
        {{85, 208}, "Lock Program in System"},
        {{8, 239}, "ALT + F4"},
        {{85, 239}, "Close active window"},
    };
    // Each expected label must match one child QLabel in both position and text.
    for (const auto& [at, text] : expected) {
        bool found = false;
        for (const QLabel* label : shortcuts.findChildren<QLabel*>()) {
            found = found || (label->pos() == at && label->text() == text);
        }
        EXPECT_TRUE(found) << text;
    }
    // F1 must emit helpRequested, and F2 must not.
    int helps = 0;
    QObject::connect(&shortcuts, &ShortcutsWindow::helpRequested, [&] { ++helps; });
    rkx::test::PressKey(&shortcuts, Qt::Key_F1);
    rkx::test::PressKey(&shortcuts, Qt::Key_F2);
    EXPECT_EQ(helps, 1);
}

TEST(PresetWindowTest, HeadingsColumnWidthsAndEditsInTableCoordinates) {
    QtTestApp();
    // Row 0 becomes the column headings and column 0 of each later row its row heading, so 3 rows
    // of 39 give a 2 by 38 grid; H0 and column 0's values appear in no cell.
    std::vector<std::vector<std::string>> rows(3);
    for (int c = 0; c < 39; ++c) {
        rows[0].push_back("H" + std::to_string(c));
        rows[1].push_back(c == 1 ? "Preset one" : std::to_string(c));
        rows[2].push_back(c == 1 ? "Preset two" : std::to_string(100 + c));
    }
    PresetWindow window;
    EXPECT_EQ(window.windowTitle(), "Form9");
    window.setTable(PresetTable(rows));
    QTableWidget& grid = window.grid();
    ASSERT_EQ(grid.rowCount(), 2);
    ASSERT_EQ(grid.columnCount(), 38);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "H1");
    EXPECT_EQ(grid.verticalHeaderItem(1)->text(), "100");
    EXPECT_EQ(grid.item(1, 0)->text(), "Preset two");
    EXPECT_EQ(grid.verticalHeader()->width(), 30);
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_EQ(grid.columnWidth(2), 50);
    EXPECT_EQ(grid.columnWidth(37), 50);
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    std::vector<std::tuple<int, int, std::string>> edits;
    // cellEdited gives column first, then row, both counted in the table with its heading row and
    // column, so grid cell (row 0, column 2) reports (3, 1).
    QObject::connect(
        &window, &PresetWindow::cellEdited,
        [&](int c, int r, const std::string& text) { edits.emplace_back(c, r, text); });
    grid.item(0, 2)->setText("0x1F");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], std::make_tuple(3, 1, std::string("0x1F")));
}

TEST(PresetWindowTest, TheMainWindowShowsTheTableReadAtStartAndTakesEdits) {
    GuiRigOptions options;
    options.autoConnect = false;
    GuiRig rig(options);
    {
        // Writes a 3 by 39 table to the preset file before start: a heading row of H plus a
        // number, then rows whose cells are c + r.
        std::ofstream out(rig.file("Can_preset_RKX.mmu"));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 39; ++c) out << (c ? "," : "") << (r == 0 ? "H" : "") << c + r;
            out << "\n";
        }
    }
    rig.start();
    EXPECT_EQ(rig.presets->grid().rowCount(), 2);
    EXPECT_FALSE(rig.presets->isVisible());
    rig.window->mmuButton().click();
    EXPECT_TRUE(rig.presets->isVisible());
    // Grid cell (row 0, column 3) lands in the stored table as Cell(4, 1), column first, with the
    // same offset of one as cellEdited.
    rig.presets->grid().item(0, 3)->setText("77");
    EXPECT_EQ(rig.engine->options().presetTable().Cell(4, 1), "77");
}

}  // namespace
}  // namespace rkx::test
