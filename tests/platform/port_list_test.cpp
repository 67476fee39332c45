#include "platform/port_list.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace rkx {
namespace {

struct ListCase {
    const char* name;
    std::vector<ReportedPort> reported;
    PortList expected;
};

class LinuxPortListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(LinuxPortListTest, OrdersUsbFirstAndListsOnlyWhatExists) {
    EXPECT_EQ(BuildLinuxPortList(GetParam().reported), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxPortListTest,
    ::testing::Values(
        ListCase{"nothing_reported_nothing_listed", {}, {}},
        ListCase{"usb_before_onboard_and_no_repeats",
                 {{"/dev/ttyS0", false}, {"/dev/ttyUSB0", true}, {"/dev/ttyUSB0", true}},
                 {"/dev/ttyUSB0", "/dev/ttyS0"}},
        ListCase{"system_order_kept_within_a_kind",
                 {{"/dev/ttyACM3", true},
                  {"/dev/ttyS1", false},
                  {"/dev/ttyUSB7", true},
                  {"/dev/ttyS0", false}},
                 {"/dev/ttyACM3", "/dev/ttyUSB7", "/dev/ttyS1", "/dev/ttyS0"}},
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

TEST(SystemPortListTest, OnlyPortsThatExist) {
#ifdef Q_OS_WIN
    EXPECT_EQ(SystemPortList().size(), 10u);
#else
    for (const std::string& path : SystemPortList()) EXPECT_TRUE(std::filesystem::exists(path));
#endif
}

TEST(StableNamesTest, ByIdLinksByTheDeviceTheyLeadTo) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "by-id");
    std::ofstream(root / "ttyUSB0").put('x');
    std::filesystem::create_symlink("../ttyUSB0", root / "by-id" / "usb-FTDI_FT232R-if00-port0");
    std::filesystem::create_symlink(root / "gone", root / "by-id" / "usb-unplugged-if00");
    std::ofstream(root / "by-id" / "not-a-link").put('x');
    const auto names = StableNames(root / "by-id");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, std::filesystem::canonical(root / "ttyUSB0").string());
    EXPECT_EQ(names.begin()->second, (root / "by-id" / "usb-FTDI_FT232R-if00-port0").string());
    EXPECT_TRUE(StableNames(root / "missing").empty());
}

TEST(PortLabelTest, NameThenWhatIsKnown) {
    const std::pair<PortDetails, std::string> cases[] = {
        {{"/dev/ttyS0", "", "", "", ""}, "/dev/ttyS0"},
        {{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI",
          "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
         "/dev/ttyUSB0  FT232R USB UART, FTDI, serial A50285BI, "
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {{"/dev/ttyACM0", "", "Arduino", "", ""}, "/dev/ttyACM0  Arduino"},
    };
    for (const auto& [details, label] : cases) EXPECT_EQ(PortLabel(details), label);
}

}  // namespace
}  // namespace rkx
