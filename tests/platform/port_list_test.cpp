#include "platform/port_list.h"

#include <gtest/gtest.h>

namespace rkx {
namespace {

struct ListCase {
    const char* name;
    std::vector<ReportedPort> reported;
    PortList expected;
};

class LinuxPortListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(LinuxPortListTest, OrdersUsbFirstAndFillsToTen) {
    EXPECT_EQ(BuildLinuxPortList(GetParam().reported), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxPortListTest,
    ::testing::Values(
        ListCase{"nothing_reported",
                 {},
                 {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyACM1", "/dev/ttyUSB2",
                  "/dev/ttyACM2", "/dev/ttyUSB3", "/dev/ttyACM3", "/dev/ttyUSB4", "/dev/ttyACM4"}},
        ListCase{"usb_before_onboard_and_no_repeats",
                 {{"/dev/ttyS0", false}, {"/dev/ttyUSB0", true}, {"/dev/ttyUSB0", true}},
                 {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyACM1",
                  "/dev/ttyUSB2", "/dev/ttyACM2", "/dev/ttyUSB3", "/dev/ttyACM3", "/dev/ttyUSB4"}},
        ListCase{"system_order_kept_within_a_kind",
                 {{"/dev/ttyACM3", true},
                  {"/dev/ttyS1", false},
                  {"/dev/ttyUSB7", true},
                  {"/dev/ttyS0", false}},
                 {"/dev/ttyACM3", "/dev/ttyUSB7", "/dev/ttyS1", "/dev/ttyS0", "/dev/ttyUSB0",
                  "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyACM1", "/dev/ttyUSB2", "/dev/ttyACM2"}},
        ListCase{"more_than_ten_keeps_the_usb_ones",
                 {{"/dev/ttyS0", false},
                  {"/dev/ttyS1", false},
                  {"/dev/ttyS2", false},
                  {"/dev/ttyS3", false},
                  {"/dev/ttyS4", false},
                  {"/dev/ttyS5", false},
                  {"/dev/ttyS6", false},
                  {"/dev/ttyS7", false},
                  {"/dev/ttyS8", false},
                  {"/dev/ttyS9", false},
                  {"/dev/ttyUSB5", true}},
                 {"/dev/ttyUSB5", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                  "/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7", "/dev/ttyS8"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsPortListTest, NamesComOneToTen) {
    const PortList list = WindowsPortList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "COM1");
    EXPECT_EQ(list[4], "COM5");
    EXPECT_EQ(list.back(), "COM10");
}

TEST(SystemPortListTest, AlwaysHasTenEntries) {
    EXPECT_EQ(SystemPortList().size(), 10u);
}

}  // namespace
}  // namespace rkx
