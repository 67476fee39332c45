/*
 * Tests the port-list functions, most of which need no device. BuildLinuxPortList and
 * BuildWindowsPortList turn what the system reports into an ordered list without repeats, trimmed
 * to ten when more are reported. WindowsPortList gives fixed COM names, and StableNames maps by-id
 * links to the devices they lead to. PortLabel, PortNamingFor and PortProblemDetail produce the
 * operator's wording for each system. Only SystemPortList and StableNames touch the file system,
 * StableNames in a temporary directory.
 */
#include "platform/port_list.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace rkx {
namespace {

struct ListCase {
    const char* name;
    // Each reported port together with a flag that marks it as USB; flagged ports go first.
    std::vector<ReportedPort> reported;
    PortList expected;
};

class LinuxPortListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(LinuxPortListTest, OrdersUsbFirstAndListsOnlyWhatExists) {
    EXPECT_EQ(BuildLinuxPortList(GetParam().reported), GetParam().expected);
}

// With eleven reported, ttyUSB5 moves to the front, which makes ttyS9 the eleventh entry and the
// one dropped.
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

// A fixed list, not read from the system.
TEST(WindowsPortListTest, NamesComOneToTen) {
    const PortList list = WindowsPortList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "COM1");
    EXPECT_EQ(list[4], "COM5");
    EXPECT_EQ(list.back(), "COM10");
}

TEST(SystemPortListTest, OnlyPortsThatExist) {
#ifdef Q_OS_WIN
    for (const std::string& name : SystemPortList()) EXPECT_EQ(name.rfind("COM", 0), 0u) << name;
#else
    // On Linux every entry must be a path that exists; on Windows every entry must start with COM.
    for (const std::string& path : SystemPortList()) EXPECT_TRUE(std::filesystem::exists(path));
#endif
}

TEST(StableNamesTest, ByIdLinksByTheDeviceTheyLeadTo) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "by-id");
    // A plain file takes the device's place.
    std::ofstream(root / "ttyUSB0").put('x');
    // A relative link, resolved from the by-id folder, so it leads to root/ttyUSB0.
    std::filesystem::create_symlink("../ttyUSB0", root / "by-id" / "usb-FTDI_FT232R-if00-port0");
    // A dangling link and a regular file that is not a link must both be ignored.
    std::filesystem::create_symlink(root / "gone", root / "by-id" / "usb-unplugged-if00");
    std::ofstream(root / "by-id" / "not-a-link").put('x');
    const auto names = StableNames(root / "by-id");
    ASSERT_EQ(names.size(), 1u);
    // Keyed by the canonical device path, with the link's own path as the value.
    EXPECT_EQ(names.begin()->first, std::filesystem::canonical(root / "ttyUSB0").string());
    EXPECT_EQ(names.begin()->second, (root / "by-id" / "usb-FTDI_FT232R-if00-port0").string());
    // A by-id folder that does not exist gives an empty map rather than an error.
    EXPECT_TRUE(StableNames(root / "missing").empty());
}

// The name comes first, then two spaces and the known fields joined by ", ", with the serial
// number marked "serial". Empty fields are left out, and a bare name has no trailing spaces.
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

// Sorted by COM number rather than as text, so COM10 follows COM3. Repeats are dropped, names
// without a COM number go last, and eleven ports are cut to the lowest ten.
TEST(WindowsPortListTest, WhatWindowsReportsByNumber) {
    const std::pair<std::vector<std::string>, PortList> cases[] = {
        {{}, {}},
        {{"COM10", "COM3", "COM1"}, {"COM1", "COM3", "COM10"}},
        {{"COM4", "COM4", "COM2"}, {"COM2", "COM4"}},
        {{"CNCA0", "COM7"}, {"COM7", "CNCA0"}},  // a virtual port without a COM number last
        {{"COM12", "COM11", "COM10", "COM9", "COM8", "COM7", "COM6", "COM5", "COM4", "COM3",
          "COM2"},
         {"COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM11"}},
    };
    for (const auto& [reported, expected] : cases) {
        EXPECT_EQ(BuildWindowsPortList(reported), expected);
    }
}

// Without com.ini Windows keeps "COM1" and the switches' "COMn"; on Linux the list's
// entries stand for them.
TEST(PortNamingTest, ByTheSystem) {
    const PortList linuxPorts = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    struct Case {
        PortSystem system;
        PortList ports;
        std::string none, two, nine;
    } cases[] = {
        {PortSystem::Windows, {"COM3", "COM7"}, "COM1", "COM2", "COM9"},
        {PortSystem::Linux, linuxPorts, "/dev/ttyUSB0", "/dev/ttyACM0", "COM9"},
        {PortSystem::Linux, {}, "COM1", "COM2", "COM9"},
    };
    for (const Case& c : cases) {
        // On Windows the list is ignored and COM1 and COMn are used. On Linux the default and
        // switch 2 take the first and second entries of the list, while switch 9, beyond the list,
        // falls back to COM9, as does everything when the list is empty.
        const PortNaming naming = PortNamingFor(c.system, c.ports);
        EXPECT_EQ(naming.defaultPort, c.none);
        EXPECT_EQ(naming.forSwitch(2), c.two);
        EXPECT_EQ(naming.forSwitch(9), c.nine);
    }
}

// Windows puts the maker and serial in brackets after the description, and a maker alone still
// gets brackets.
TEST(PortLabelTest, WindowsNamesTheMakerInBrackets) {
    const std::pair<PortDetails, std::string> cases[] = {
        {{"COM1", "", "", "", ""}, "COM1"},
        {{"COM3", "USB Serial Port", "FTDI", "", ""}, "COM3  USB Serial Port (FTDI)"},
        {{"COM4", "USB Serial Port", "FTDI", "A50285BI", ""},
         "COM4  USB Serial Port (FTDI, serial A50285BI)"},
        {{"COM5", "Communications Port", "", "", ""}, "COM5  Communications Port"},
        {{"COM6", "", "Prolific", "", ""}, "COM6  (Prolific)"},
    };
    for (const auto& [details, label] : cases) {
        EXPECT_EQ(PortLabel(details, PortSystem::Windows), label);
    }
}

// A port another program holds is "access denied" on Windows, where no group gives the
// right to it: the dialout advice belongs to Linux alone.
TEST(PortWordingTest, EachSystemInItsOwnTerms) {
    // The system's own error text is passed in, and the Windows detail must begin with the port
    // and the in-use wording.
    const std::string windows = PortProblemDetail("COM3", PortProblem::Busy, "Access is denied.",
                                                  PortWordingFor(PortSystem::Windows));
    EXPECT_EQ(windows.rfind("COM3: access denied, the port is in use by another program", 0), 0u)
        << windows;
    EXPECT_EQ(windows.find("dialout"), std::string::npos);
    const std::string missing = PortProblemDetail("COM9", PortProblem::NoSuchDevice, {},
                                                  PortWordingFor(PortSystem::Windows));
    EXPECT_EQ(missing.rfind("COM9: no such port.", 0), 0u) << missing;
    const std::string onLinux = PortProblemDetail("/dev/ttyUSB0", PortProblem::PermissionDenied, {},
                                                PortWordingFor(PortSystem::Linux));
    EXPECT_NE(onLinux.find("dialout"), std::string::npos);
    // No kind of problem on Windows ever mentions dialout.
    for (const PortProblem problem : {PortProblem::PermissionDenied, PortProblem::NoSuchDevice,
                                      PortProblem::Busy, PortProblem::NoReply}) {
        EXPECT_EQ(PortProblemDetail("COM3", problem, {}, PortWordingFor(PortSystem::Windows))
                      .find("dialout"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace rkx
