// What the window does at start beyond the connect: it fits the screen it opens on, loads a
// mapping file named on the command line, and lists the serial ports where no batch file
// does.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "main_window/display_scale.h"
#include "main_window/function_button.h"
#include "main_window/main_window.h"
#include "main_window/port_details_window.h"
#include "main_window/port_dialog.h"
#include "main_window/up_down_menu.h"
#include "settings/mapping_file.h"
#include "settings/small_files.h"
#include "support/gui_rig.h"

namespace rkx::test {
namespace {

// Checks what the main window does at start through the GuiRig harness: it fits itself to a work
// area given by the injected workArea function, it loads a mapping file passed to loadMappingFile,
// and with deviceListBatchOnly off it lists the ports in a details window. Each test builds its
// own rig and sets the window's hooks before start(). It then drives buttons or engine calls and
// inspects the rig's dialogs, launched URLs and screen state. FitCase rows feed a parameterised
// suite, and FittingPpi is also checked directly against worked densities.
struct FitCase {
    const char* name;
    QSize workArea;
    std::optional<int> savedPpi;  // sc.ini
    // Whether the window is expected to drop below the saved density in order to fit the work
    // area.
    bool scaled;
};
// Lets gtest print a failing case by its name instead of as raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitTest, ScalesOnlyWhenTheWindowDoesNotFitAndKeepsScIni) {
    const FitCase& c = GetParam();
    GuiRigOptions options;
    options.autoConnect = false;
    GuiRig rig(options);
    if (c.savedPpi) {
        // Written before start so the window opens with this as its saved density.
        ASSERT_TRUE(WriteScIni(rig.file("sc.ini"), *c.savedPpi));
    }
    // The file's density before start, so the test can show that starting leaves the file
    // unchanged.
    const auto before =
        c.savedPpi ? std::optional(ReadScIni(rig.file("sc.ini")).ppi) : std::nullopt;
    // Set before start() so the fit is worked out against this work area rather than the real
    // screen.
    rig.window->workArea = [&] { return QRect(QPoint(0, 0), c.workArea); };
    rig.start();
    // Lets events queued during start run before the checks, so the fit note can already be shown.
    QCoreApplication::processEvents();

    // Without sc.ini the saved density is expected to be 96.
    const int saved = c.savedPpi.value_or(96);
    const int ppi = rig.window->displayScale().ppi();
    if (c.scaled) {
        EXPECT_LT(ppi, saved);
        // Client height at the chosen density, scaled from the 96-PPI design height. With the
        // frame it must fit, and one PPI more must not. On 1366x728 with a 39-pixel frame, 87
        // gives 683 + 39 = 722, which fits, and 88 gives 691 + 39 = 730, which does not.
        const int height = qRound(MainWindow::kClientHeight * ppi / 96.0);
        EXPECT_LE(height + MainWindow::kAssumedFrame.height(), c.workArea.height());
        EXPECT_GT(qRound(MainWindow::kClientHeight * (ppi + 1) / 96.0) +
                      MainWindow::kAssumedFrame.height(),
                  c.workArea.height())
            << "the largest density that fits";
        // Scaling shows a non-modal note that names the density as "<n> PPI".
        ASSERT_NE(rig.window->fitNote(), nullptr);
        EXPECT_TRUE(rig.window->fitNote()->isVisible());
        EXPECT_FALSE(rig.window->fitNote()->isModal());
        EXPECT_TRUE(rig.window->fitNote()->text().contains(QString::number(ppi) + " PPI"));
    } else {
        EXPECT_EQ(ppi, saved);
        EXPECT_EQ(rig.window->fitNote(), nullptr);
    }
    // The saved density stays the one from sc.ini, or 96, even when the density shown is lower.
    EXPECT_EQ(rig.window->displayScale().savedPpi(), saved);
    // sc.ini changes only when the operator saves a density.
    EXPECT_EQ(std::filesystem::exists(rig.file("sc.ini")), c.savedPpi.has_value());
    if (before) {
        EXPECT_EQ(ReadScIni(rig.file("sc.ini")).ppi, *before);
    }
    // A fit is reported through the note alone, never through a dialog.
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// just_fits is the design size plus the assumed frame exactly, so it must not scale.
// saved_density_too_large shows that a density saved in sc.ini is itself scaled down when it does
// not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFitTest,
    ::testing::Values(FitCase{"full_hd_fits", {1920, 1040}, std::nullopt, false},
                      FitCase{"laptop_with_taskbar", {1366, 728}, std::nullopt, true},
                      FitCase{"just_fits", {789 + 16, 754 + 39}, std::nullopt, false},
                      FitCase{"saved_density_too_large", {1920, 1040}, 144, true},
                      FitCase{"saved_density_that_fits", {1920, 1040}, 120, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FittingPpiTest, LargestDensityThatFits) {
    // The same design size and frame as in the just_fits case.
    const QSize design(789, 754);
    const QSize frame(16, 39);
    // A work area that fits leaves the starting density as it is.
    EXPECT_EQ(FittingPpi(96, design, frame, {1920, 1040}), 96);
    EXPECT_EQ(FittingPpi(96, design, frame, {1366, 728}), 87);  // 683 + 39; at 88: 691 + 39
    // Starting from a higher density gives the same 87, so the result follows from the work area.
    EXPECT_EQ(FittingPpi(120, design, frame, {1366, 728}), 87);
    EXPECT_EQ(FittingPpi(96, design, frame, {700, 1040}), 83);  // the width decides
    EXPECT_EQ(FittingPpi(96, design, frame, {100, 100}), 48);   // legible at least
    EXPECT_EQ(FittingPpi(96, design, frame, {}), 96);           // no screen known
}

// A double-click on a mapping file: the tool starts with it in the editor, as F2 loads it.
TEST(MappingFileAtStartTest, LoadedAsF2LoadsIt) {
    GuiRigOptions options;
    GuiRig rig(options);
    // A folder and file name with non-ASCII letters and spaces, to check that the path survives
    // the conversion to QString.
    const auto folder = rig.appFolder / "Jörg Müller";
    std::filesystem::create_directories(folder);
    ControllerSettings settings;
    settings.Pump_min = 37;
    ASSERT_TRUE(SaveMappingFile(folder / "pump 2.Rkx", settings, "RKXAAC001"));
    rig.start();
    // Passed as UTF-16, so the non-ASCII folder name arrives intact.
    rig.window->loadMappingFile(QString::fromStdU16String((folder / "pump 2.Rkx").u16string()));
    rig.run(2000);
    // After loading, the up/down menu is open, the settings come from the file, the tool stays
    // offline and no dialog appears.
    EXPECT_TRUE(rig.screen().upDownMenu.visible);
    EXPECT_EQ(rig.engine->settings().Pump_min, 37);
    EXPECT_FALSE(rig.engine->online());
    EXPECT_TRUE(rig.dialogs.shown.empty());

    // A file that does not exist gives exactly one dialog, showing the mapping file's read error.
    rig.window->loadMappingFile(QString::fromStdU16String((folder / "missing.Rkx").u16string()));
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text, mapping_file::kErrorReadingFile);
}

TEST(DeviceListTest, WithoutTheBatchFileThePortsAreListed) {
    GuiRigOptions options;
    options.autoConnect = false;
    GuiRig rig(options);
    // Turned off so that the port list is offered even without a batch file.
    rig.window->deviceListBatchOnly = false;
    // An injected list replaces the system's ports, so the rows of the table are known in advance.
    rig.window->listPorts = [] { return PortList{"/dev/ttyUSB0", "/dev/ttyS0"}; };
    rig.start();
    rig.window->portButton().click();
    rig.window->panel<rkx::PortDialog>().manualSelectButton().click();
    rig.window->panel<rkx::PortDialog>().deviceManagerButton().click();
    // With no Com_view.bat, the device manager button opens the details window and neither
    // launches anything nor shows a dialog.
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_TRUE(rig.launched.empty());
    EXPECT_FALSE(rig.window->panel<rkx::PortDialog>().manualPanel().isVisible());
    PortDetailsWindow* window = rig.window->portDetailsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // One row for each listed port, in the order listPorts returned them.
    ASSERT_EQ(window->table().topLevelItemCount(), 2);
    EXPECT_EQ(window->table().topLevelItem(0)->text(0), "/dev/ttyUSB0");
    EXPECT_EQ(window->table().topLevelItem(1)->text(0), "/dev/ttyS0");

    // A batch file beside the program is run wherever it exists.
    std::ofstream(rig.file("Com_view.bat")) << "@echo off\n";
    // Once the batch file exists, the same button launches it, even with deviceListBatchOnly off.
    rig.window->panel<rkx::PortDialog>().deviceManagerButton().click();
    ASSERT_EQ(rig.launched.size(), 1u);
    // The launch is a local-file URL ending in the batch file's name.
    EXPECT_TRUE(rig.launched[0].toLocalFile().endsWith("/Com_view.bat"));
}

}  // namespace
}  // namespace rkx::test
