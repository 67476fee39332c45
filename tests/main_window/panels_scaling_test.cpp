// Display scaling: the density read at start, the scaling group of the options panel, sc.ini,
// and the rescaling of widgets that the program places in design pixels.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <iterator>

#include "main_window/dashboard_panel.h"
#include "main_window/display_scale.h"
#include "support/gui_rig.h"
#include "main_window/options_panel.h"
#include "main_window/scaling_group.h"
#include "platform/qt_test_app.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

// Virtual milliseconds each rig.start waits for the connection.
constexpr std::int64_t kConnectMs = 2000;

// Reads a file's whole content as raw bytes; a file that cannot be opened gives an empty vector,
// since its stream yields nothing.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Design size times the factor, each side rounded on its own: 789 x 754 at 1.25 gives 986 x 943,
// as 942.5 rounds up.
QSize Scaled(QSize design, double f) {
    return {qRound(design.width() * f), qRound(design.height() * f)};
}

// The rows fit a result made in two roundings: first 96/program as a whole percent (96/144 gives
// 67, 96/192 gives 50), then that times monitor/96, with exact halves going to the even neighbour.
TEST(DashboardFontDensity, FollowsTheProgramAndTheMonitorDensity) {
    const struct {
        int program;
        int monitor;
        int percent;
    } cases[] = {
        {96, 96, 100},  {120, 96, 80},   {96, 144, 150},
        {250, 96, 38},  {144, 144, 100},  // 67 x 1.5 = 100.5: the half goes to the even neighbour
        {192, 120, 62},                   // 50 x 1.25 = 62.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DashboardFontDensity(c.program, c.monitor), c.percent)
            << c.program << " PPI on a " << c.monitor << " PPI monitor";
    }
}

// Applying 192 doubles everything relative to 96: the window size, the child's geometry and its
// pixel font size.
TEST(DisplayScaleWidgets, FollowTheDensityAndCodePlacingThemInDesignPixels) {
    QtTestApp();
    QWidget window(nullptr, Qt::Window);
    window.resize(200, 100);
    auto* child = new QLabel(QStringLiteral("text"), &window);
    child->setGeometry(10, 10, 50, 20);
    QFont small = child->font();
    small.setPixelSize(10);
    child->setFont(small);
    window.show();

    DisplayScale scale;
    scale.apply(192);
    EXPECT_EQ(window.size(), QSize(400, 200));
    EXPECT_EQ(child->geometry(), QRect(20, 20, 100, 40));
    EXPECT_EQ(child->font().pixelSize(), 20);

    // The program's code keeps speaking design pixels after a rescale.
    child->setGeometry(5, 5, 30, 10);
    // Geometry set after the rescale is read as design pixels and doubled; setFixedHeight likewise
    // turns 15 into 30, while the width stays the doubled 60.
    EXPECT_EQ(child->geometry(), QRect(10, 10, 60, 20));
    child->setFixedHeight(15);
    EXPECT_EQ(child->height(), 30);
    EXPECT_EQ(child->width(), 60);
    // A child created only after apply is scaled as well: its design rectangle comes out doubled.
    auto* late = new QLabel(QStringLiteral("late"), &window);
    late->setGeometry(50, 40, 40, 10);
    late->show();
    EXPECT_EQ(late->geometry(), QRect(100, 80, 80, 20));

    // Going back to 96 restores design values, and the child's height is the fixed 15 set while at
    // 192, not the original 20.
    scale.apply(96);
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_EQ(child->geometry(), QRect(5, 5, 30, 15));
    EXPECT_EQ(child->font().pixelSize(), 10);
    EXPECT_EQ(late->geometry(), QRect(50, 40, 40, 10));
}

// Parameterised by the sc.ini content; an empty vector means that no file is written at all.
class StartDensityTest : public ::testing::TestWithParam<std::vector<std::uint8_t>> {};

// Whether sc.ini is missing or holds one of the contents below, the density in force and the saved
// density are both 96, the window has its design size, captions stay at 100 percent, and the
// scaling group offers 96.
TEST_P(StartDensityTest, AnUnusableScIniGivesNinetySix) {
    GuiRig rig;
    if (!GetParam().empty()) Write(rig.file("sc.ini"), GetParam());
    rig.start(kConnectMs);
    EXPECT_EQ(rig.window->displayScale().ppi(), 96);
    EXPECT_EQ(rig.window->displayScale().savedPpi(), 96);
    EXPECT_EQ(rig.window->size(), QSize(789, 754));
    EXPECT_EQ(rig.window->dashboard().captionDensity(), 100);
    rkx::test::PressKey(rig.window.get(), Qt::Key_F4);
    rig.window->panel<rkx::OptionsPanel>().scalingButton().click();
    EXPECT_EQ(rig.window->findChild<QLabel*>("Label_change_from")->text(),
              "Change from 96 PPI to :");
    EXPECT_EQ(rig.window->panel<rkx::OptionsPanel>().scalingGroup().field().value(), 96);
}

INSTANTIATE_TEST_SUITE_P(Files, StartDensityTest,
                         ::testing::Values(std::vector<std::uint8_t>{},  // missing
                                           std::vector<std::uint8_t>{0x78, 0x00},
                                           std::vector<std::uint8_t>{0, 0, 0, 0},
                                           std::vector<std::uint8_t>{0x2C, 0x01, 0, 0}));

// With this sc.ini the start density is 120, a factor of 1.25 on every design size checked, and
// the captions drop to 80 percent, matching DashboardFontDensity(120, 96).
TEST(StartDensity, ScIniDensityScalesEveryWindowAndTheDashboardCaptions) {
    GuiRig rig;
    Write(rig.file("sc.ini"), {0x78, 0x00, 0x00, 0x00});
    rig.start(kConnectMs);
    EXPECT_EQ(rig.window->displayScale().ppi(), 120);
    EXPECT_EQ(rig.window->size(), Scaled({789, 754}, 1.25));
    EXPECT_EQ(rig.window->panel<rkx::OptionsPanel>().size(), Scaled({701, 511}, 1.25));
    EXPECT_EQ(rig.shortcuts->size(), Scaled({302, 309}, 1.25));
    EXPECT_EQ(rig.window->dashboard().captionDensity(), 80);
}

// Each test starts connected, with the options panel opened by F4 and its scaling group opened
// from it.
class ScalingGroupTest : public ::testing::Test {
  protected:
    ScalingGroupTest() {
        rig.start(kConnectMs);
        rkx::test::PressKey(rig.window.get(), Qt::Key_F4);
        panel().scalingButton().click();
    }
    OptionsPanel& panel() { return rig.window->panel<rkx::OptionsPanel>(); }
    ScalingGroup& group() { return panel().scalingGroup(); }
    QPushButton& button(const char* name) { return *rig.window->findChild<QPushButton*>(name); }
    QLabel& label(const char* name) { return *rig.window->findChild<QLabel*>(name); }
    // Puts the requested density into the field and presses the group's Change button, which
    // applies it at once without saving.
    void change(int ppi) {
        group().field().setValue(ppi);
        button("Button_Change_scaling_main").click();
    }

    GuiRig rig;
};

TEST_F(ScalingGroupTest, OpensDockedAtTheBottomInPlaceOfThePumpSettings) {
    EXPECT_TRUE(group().isVisible());
    EXPECT_EQ(group().title(), "Scaling");
    // Docked along the panel's bottom edge: the panel is 511 high and the group 147 with a 1 pixel
    // margin, so its top is at 363.
    EXPECT_EQ(group().geometry(), QRect(1, 511 - 1 - 147, 699, 147));
    EXPECT_FALSE(panel().pumpSettings().isVisible());
    EXPECT_FALSE(panel().okButton().isVisible());
    EXPECT_FALSE(panel().scalingButton().isVisible());
    EXPECT_FALSE(group().progressPanel().isVisible());

    button("Button_Cancel_Scaling_main").click();
    EXPECT_FALSE(group().isVisible());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().pumpSettings().isVisible());
    EXPECT_TRUE(panel().okButton().isVisible());
}

TEST_F(ScalingGroupTest, ChangeRescalesEveryWindowAndSaveWritesScIni) {
    change(120);
    EXPECT_TRUE(group().progressPanel().isVisible());
    EXPECT_EQ(label("Label_please_wait").text(), "Scaling in Progress please wait.");
    EXPECT_TRUE(label("Label_restart_the_program_after_that_txt").isVisible());
    EXPECT_EQ(rig.window->size(), Scaled({789, 754}, 1.25));
    EXPECT_EQ(rig.presets->size(), Scaled({963, 475}, 1.25));
    // The group's own field is rescaled too, from 70 to 88 pixels wide, since 87.5 rounds up.
    EXPECT_EQ(group().field().width(), Scaled({70, 26}, 1.25).width());

    button("Button_Save_Scaling").click();
    // Only Save writes sc.ini; afterwards the saved density is 120 and the panel closes.
    EXPECT_EQ(ReadAll(rig.file("sc.ini")), (std::vector<std::uint8_t>{0x78, 0x00, 0x00, 0x00}));
    EXPECT_EQ(rig.window->displayScale().savedPpi(), 120);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(group().progressPanel().isVisible());
}

TEST_F(ScalingGroupTest, CancellingAnAppliedChangeReturnsToTheSavedDensity) {
    change(144);
    ASSERT_EQ(rig.window->size(), Scaled({789, 754}, 1.5));
    // Cancel on the progress panel rescales back to the saved 96 and resets the field and caption,
    // and no sc.ini has been written.
    button("Button_Cancel_Scaling").click();
    EXPECT_EQ(rig.window->size(), QSize(789, 754));
    EXPECT_EQ(panel().size(), QSize(701, 511));
    EXPECT_TRUE(group().isVisible());
    EXPECT_FALSE(group().progressPanel().isVisible());
    EXPECT_EQ(group().field().value(), 96);
    EXPECT_EQ(label("Label_change_from").text(), "Change from 96 PPI to :");
    EXPECT_FALSE(std::filesystem::exists(rig.file("sc.ini")));
}

TEST_F(ScalingGroupTest, TheDensityInForceStillOffersSaveAndCancel) {
    // Choosing the density already in force changes no size but still shows Save and Cancel.
    change(96);
    EXPECT_EQ(rig.window->size(), QSize(789, 754));
    EXPECT_TRUE(button("Button_Save_Scaling").isVisible());
    EXPECT_TRUE(button("Button_Cancel_Scaling").isVisible());
}

TEST_F(ScalingGroupTest, EnterAndEscapeFollowTheStateShown) {
    group().field().setValue(120);
    rkx::test::PressKey(&group().field(), Qt::Key_Return);
    ASSERT_TRUE(button("Button_Save_Scaling").isVisible()) << "Enter: Change";
    rkx::test::PressKey(rig.window.get(), Qt::Key_Escape);
    EXPECT_EQ(rig.window->displayScale().ppi(), 96) << "Escape: the progress panel's Cancel";
    EXPECT_TRUE(group().isVisible());
    rkx::test::PressKey(rig.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(group().isVisible()) << "Escape: the group's Cancel";
    EXPECT_TRUE(panel().isVisible());

    panel().scalingButton().click();
    group().field().setValue(120);
    rkx::test::PressKey(&group().field(), Qt::Key_Enter);
    rkx::test::PressKey(rig.window.get(), Qt::Key_Return);
    EXPECT_EQ(ReadAll(rig.file("sc.ini")), (std::vector<std::uint8_t>{0x78, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace rkx::test
