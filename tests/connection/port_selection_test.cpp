// Port errors that say why, the search's report of each port it tried, and Save: names that
// do not fit com.ini, and a port that cannot be opened while connected.
#include "connection/port_selection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/small_files.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

const std::string kNotAvailable = "COM port not available or USB cable not connected";

// Reads the whole file as raw bytes, so a refused Save can be checked to leave com.ini identical
// byte for byte.
Bytes FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Checks the full offline state after a failure: port closed, offline label shown, dashboard
// elements hidden, the error label still carrying its prefix, and none of the four link timers
// left running.
void ExpectLinkDown(const EngineHarness& h) {
    EXPECT_FALSE(h.online());
    EXPECT_FALSE(h.port.isOpen());
    EXPECT_TRUE(h.screen().dashboard.offlineLabelVisible);
    EXPECT_FALSE(h.screen().dashboard.elementsVisible);
    // rfind with position 0 can only match at the start, so this is a starts-with test on the
    // label.
    EXPECT_EQ(h.screen().functions.commErrors.rfind("Comm errors: ", 0), 0u);
    // The streamed integer names the timer that was still enabled when the check fails.
    for (TimerId t :
         {TimerId::LivePoll, TimerId::ReplyTimeout, TimerId::WritePacing, TimerId::LinkStep})
        EXPECT_FALSE(h.timers.isEnabled(t)) << static_cast<int>(t);
}

// One way of breaking COM3, how long to run before its report is due, and phrases the dialog's
// detail must contain.
struct ReasonCase {
    const char* name;
    std::function<void(EngineHarness&)> breakPort;
    // In ms, counted from start: open failures are reported after one retry (80 + 500 + 80), but a
    // port that opens yet stays silent needs six 500 ms time-outs first (80 + 6 * 500 + 100).
    std::int64_t untilReported;  // after the first connect's silent retry
    std::vector<std::string> detailHas;
};

TEST(PortErrors, EachReasonKeepsTheMainTextAndSaysWhyForThePort) {
    const ReasonCase cases[] = {
        {"permission",
         [](EngineHarness& h) { h.port.refuseOpen("COM3", OpenFailure::PermissionDenied); },
         80 + 500 + 80,
         {"COM3: permission denied (Permission denied)", "sudo usermod -aG dialout $USER",
          "log in again"}},
        {"missing",
         [](EngineHarness& h) { h.port.detach("COM3"); },
         80 + 500 + 80,
         {"COM3: no such device (No such file or directory)"}},
        {"busy",
         [](EngineHarness& h) { h.port.refuseOpen("COM3", OpenFailure::Busy); },
         80 + 500 + 80,
         {"COM3: busy, another program holds the port"}},
        {"silent interface",
         [](EngineHarness& h) { h.port.attach("COM3", nullptr); },
         80 + 6 * 500 + 100,
         {"COM3: no reply", "the interface did not answer"}},
    };
    // A fresh harness per case, so dialogs and port faults from one case cannot leak into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        c.breakPort(h);
        h.start(c.untilReported);
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].id, MessageId::PortNotAvailable);
        EXPECT_EQ(h.dialogs.shown[0].kind, BoxKind::Error);
        EXPECT_EQ(h.dialogs.shown[0].text, kNotAvailable);
        // Each phrase may sit anywhere in the detail; on failure the whole detail is printed.
        for (const auto& words : c.detailHas)
            EXPECT_NE(h.dialogs.shown[0].detail.find(words), std::string::npos)
                << h.dialogs.shown[0].detail;
        ExpectLinkDown(h);
        // Five more seconds must bring no second dialog, so the failure is shown once and not
        // repeated by later attempts.
        h.run(5000);
        EXPECT_EQ(h.dialogs.shown.size(), 1u) << "reported once";
    }
}

// With auto-connect off, nothing is tried until StartSearch. COM4 is never attached, so it fails
// as a missing device. The detail lists the ports in list order, one line each, with shorter
// reasons than the connect dialog gives, followed by the dialout advice.
TEST(PortSearch, ExhaustedWarningNamesEachPortAndWhyItWasPassedOver) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.engine->ports().SetList({"COM1", "COM2", "COM3", "COM4"});
    h.port.refuseOpen("COM1", OpenFailure::PermissionDenied);
    h.port.attach("COM2", nullptr);
    h.port.refuseOpen("COM3", OpenFailure::Busy);
    h.start();
    h.engine->ports().StartSearch();
    h.run(10000);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].id, MessageId::NoPortFound);
    EXPECT_EQ(h.dialogs.shown[0].detail,
              "COM1: permission denied\n"
              "COM2: no reply, the port opened but the interface did not answer\n"
              "COM3: busy, another program holds the port\n"
              "COM4: no such device\n" +
                  std::string(kDialoutAdvice));
    // Once the search is exhausted, the searching indicator must be hidden again.
    EXPECT_FALSE(h.screen().portDialog.searchingVisible);
}

// An empty list has nothing to try, so the report must come within 80 ms.
TEST(PortSearch, NoPortsAtAllEndsAtOnceAndSaysSo) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.engine->ports().SetList({});
    h.start();
    h.engine->ports().StartSearch();
    h.run(80);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].detail, "The system reports no serial ports.");
}

// While online, a nonexistent device is chosen and saved. Save must show the port error, take the
// link down, close the dialog and still keep the new name.
TEST(PortDialog, SavingAPortThatWillNotOpenTakesTheLinkDownAndSaysWhy) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    ASSERT_TRUE(h.online());
    h.engine->ports().OpenDialog();
    h.engine->ports().TakeManualChoice("/dev/ttyUSB7");
    h.engine->ports().Save();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, kNotAvailable);
    EXPECT_NE(h.dialogs.shown[0].detail.find("/dev/ttyUSB7: no such device"), std::string::npos);
    ExpectLinkDown(h);
    EXPECT_FALSE(h.screen().portDialog.visible);
    EXPECT_EQ(h.engine->link().portName(), "/dev/ttyUSB7") << "saved all the same";
    // No frames are written in the next 3 s, so a failed Save does not start reconnect attempts.
    const std::size_t sent = h.port.written.size();
    h.run(3000);
    EXPECT_EQ(h.port.written.size(), sent);
    EXPECT_EQ(h.dialogs.shown.size(), 1u);

    // Offline, a port that will not open is saved without a word; the next connect says why.
    h.engine->ports().OpenDialog();
    // Offline, the same kind of Save adds no dialog; the count stays at the one from before.
    h.engine->ports().TakeManualChoice("COM8");
    h.engine->ports().Save();
    EXPECT_EQ(h.dialogs.shown.size(), 1u);
}

// Too-long names must show PortNameTooLong, leave com.ini untouched and keep the dialog open. The
// link must stay online on COM3.
TEST(PortDialog, NameLongerThanComIniHoldsIsRefusedAndTheFileKept) {
    struct Case {
        std::string name;
        std::string suggestion;
    };
    std::vector<Case> cases = {
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "such as /dev/ttyUSB0"},
    };
    // The directory name carries the process id, so tests running at once do not share links.
    const auto links =
        std::filesystem::temp_directory_path() / ("rkx-by-id-" + std::to_string(::getpid()));
    // The pid is cut to at most five digits, so the name is at most 12 + 5 = 17 characters and
    // fits the 20-character limit tried below.
    const std::string kernel = "/tmp/rkx-tty" + std::to_string(::getpid() % 100000);
#ifndef _WIN32
    // A by-id link as udev makes them, to a kernel name that fits: Linux's device names (and
    // Wine, which runs the Windows build's tests, cannot make symbolic links).
    std::filesystem::create_directories(links);
    // A plain one-byte file is enough for the symbolic link to point at.
    std::ofstream(kernel).put('x');
    const auto byId = links / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    // Removes a link left by an earlier run with the same pid, because create_symlink fails if the
    // path exists.
    std::filesystem::remove(byId);
    std::filesystem::create_symlink(kernel, byId);
    // Put first, so the by-id case runs before the by-path one. Its suggestion must name the
    // link's short target.
    cases.insert(cases.begin(), {byId.string(), "Choose its short name instead: " + kernel});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        h.start(kConnectUploadMs);
        const Bytes before = FileBytes(h.appFolder / "com.ini");
        h.engine->ports().OpenDialog();
        h.engine->ports().TakeManualChoice(c.name);
        h.engine->ports().Save();
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].id, MessageId::PortNameTooLong);
        // The detail must begin with the refused name, unshortened.
        EXPECT_EQ(h.dialogs.shown[0].detail.rfind(c.name, 0), 0u) << "the name in full";
        EXPECT_NE(h.dialogs.shown[0].detail.find(c.suggestion), std::string::npos)
            << h.dialogs.shown[0].detail;
        EXPECT_EQ(FileBytes(h.appFolder / "com.ini"), before);
        EXPECT_TRUE(h.screen().portDialog.visible) << "left open for a shorter name";
        EXPECT_EQ(h.engine->link().portName(), "COM3");
        EXPECT_TRUE(h.online());
    }
    std::filesystem::remove_all(links);
    std::filesystem::remove(kernel);
}

TEST(PortDialog, NameOfExactlyTwentyCharactersIsSavedWhole) {
    HarnessOptions o;
    o.autoConnect = false;
    EngineHarness h(o);
    h.start();
    const std::string name = "/dev/ttyUSB-adapter1";
    ASSERT_EQ(name.size(), 20u);
    h.engine->ports().OpenDialog();
    h.engine->ports().TakeManualChoice(name);
    h.engine->ports().Save();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(ReadComIni(h.appFolder / "com.ini").portName, name);
}

}  // namespace
}  // namespace rkx::test
