// The dashboard's looks in the design's colour values.
#include <gtest/gtest.h>

#include <QColor>
#include <utility>

#include "look/colours.h"
#include "main_window/dashboard_panel.h"

namespace rkx::test {
namespace {

// Design colours keep red in the low byte: 0x3E2EFC becomes red FC, green 2E, blue 3E. So a lamp
// fill of 0x0000FF is red and 0x00FF00 is green. kColourNone turns into a fully transparent
// colour. Stale values are dimmed in both of their colours.
TEST(DashboardLooksTest, DesignColoursAndLampLooks) {
    EXPECT_EQ(FromDesignColour(0x3E2EFC), QColor(0xFC, 0x2E, 0x3E));
    EXPECT_EQ(FromDesignColour(0x80FFFF), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(FromDesignColour(kColourNone).alpha(), 0);
    EXPECT_EQ(LampFill(LampLook::Green).color, 0x00FF00u);
    EXPECT_EQ(LampFill(LampLook::Red).color, 0x0000FFu);
    EXPECT_EQ(LampFill(LampLook::Red).colorMirror, kColourNone);
    EXPECT_EQ(LampFill(LampLook::Off).border, 0x999999u);
    EXPECT_EQ(LampFill(LampLook::Inactive).colorTo, 0xC0C0C0u);
    EXPECT_EQ(ValueColours(ValueLook::Live), std::make_pair(Colour{0xFFFFFF}, Colour{0xFFFFFF}));
    EXPECT_EQ(ValueColours(ValueLook::Stale), std::make_pair(Colour{0x292929}, Colour{0x808080}));
}

}  // namespace
}  // namespace rkx::test
