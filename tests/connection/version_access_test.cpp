// What the engine does with the version texts of the interface and the controller, and
// with the access word the controller reports.
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// Shared tail of every "not supported" warning. The tests append it to the text that names the
// interface or controller version, so any change in its wording breaks each of those checks
// together.
const std::string kNotSupported =
    "\r\r\nis not supported by this software \r\r\nCall your software supplier for information !!!";

// One parameter row: the interface version text the simulated device reports, and whether the
// engine should go online with it.
struct InterfaceCase {
    const char* version;
    bool connects;
};

class InterfaceFamily : public ::testing::TestWithParam<InterfaceCase> {};

// The rows show that only the leading letters decide. C01 and C02 connect with different suffixes,
// while C03 is refused with the same suffix as an accepted C01, and so is CXX.
TEST_P(InterfaceFamily, OnlyC01AndC02Continue) {
    HarnessOptions o;
    o.device.interfaceVersion = GetParam().version;
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    EXPECT_EQ(h.online(), GetParam().connects);
    // An accepted interface must raise no dialog at all, so the checks below apply only to a
    // refused one.
    if (GetParam().connects) {
        EXPECT_TRUE(h.dialogs.shown.empty());
        return;
    }
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].kind, BoxKind::Warning);
    EXPECT_EQ(h.dialogs.shown[0].text,
              "This CAN dongle version nr : " + std::string(GetParam().version) + kNotSupported);
    // The one written frame is the identification request. Any further frame would mean the engine
    // kept talking to an interface it had refused.
    EXPECT_EQ(h.port.written.size(), 1u) << "nothing after the identification";
    EXPECT_FALSE(h.screen().progress.visible);
}

INSTANTIATE_TEST_SUITE_P(Versions, InterfaceFamily,
                         ::testing::Values(InterfaceCase{"C01AAA001", true},
                                           InterfaceCase{"C02XYZ999", true},
                                           InterfaceCase{"C03AAA001", false},
                                           InterfaceCase{"CXXAAA001", false}));

// An unknown controller revision is reported, but the upload still runs. Pump_max comes back as 50
// from the packed settings word, and four Z frames are counted as the block reads.
TEST(ControllerVersion, UnsupportedRevisionWarnsButStillReads) {
    HarnessOptions o;
    o.device.controllerVersion = "RKXAAD001";
    o.device.settings[2] = 0x0A32;  // Pump_min 10, Pump_max 50
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text,
              "This version nr : RKXAAD001 with serialnumber : 123456" + kNotSupported);
    EXPECT_EQ(h.engine->settings().Pump_max, 50);
    EXPECT_EQ(h.countFrames('Z'), 4u);
}

// Row for a controller that reports a newer version: the answer given to the information box, and
// whether block reads should follow it.
struct NewerCase {
    const char* version;
    BoxAnswer answer;
    bool reads;
};

class NewerController : public ::testing::TestWithParam<NewerCase> {};

// Both "RKXBAA001" and "RKXABA001" count as newer. With Ok the upload stops; only closing the box
// from its title bar lets the reads go on.
TEST_P(NewerController, UploadEndsUnlessTheBoxIsClosedFromItsTitleBar) {
    HarnessOptions o;
    o.device.controllerVersion = GetParam().version;
    EngineHarness h(o);
    h.dialogs.answers = {GetParam().answer};
    h.start(kConnectUploadMs);
    ASSERT_FALSE(h.dialogs.shown.empty());
    EXPECT_EQ(h.dialogs.shown.back().kind, BoxKind::Information);
    EXPECT_EQ(h.dialogs.shown.back().text,
              "ECU is newer then the PC software\n\rplease download newer PC software");
    // Reading is judged by whether any Z frame, the block read, went out at all.
    EXPECT_EQ(h.countFrames('Z') > 0, GetParam().reads);
    if (!GetParam().reads) {
        // A stopped upload leaves its progress gauge shown and never starts the D polling.
        EXPECT_TRUE(h.screen().progress.visible) << "the gauge stays at 0";
        EXPECT_EQ(h.countFrames('D'), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, NewerController,
                         ::testing::Values(NewerCase{"RKXBAA001", BoxAnswer::Ok, false},
                                           NewerCase{"RKXABA001", BoxAnswer::Ok, false},
                                           NewerCase{"RKXBAA001", BoxAnswer::ClosedFromTitleBar,
                                                     true}));

// A family other than RKX gives two warnings at connect. The block reads still go out, but they
// request nothing because no region bounds have been learned.
TEST(ControllerVersion, ForeignFamilyOnUploadWarnsTwiceAndReadsZeroWords) {
    HarnessOptions o;
    o.device.controllerVersion = "ABCAAA001";
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    // The 27 characters are "This version nr : " (18) plus the nine-character version. The 21
    // characters below are "This software is for ", because only the opening of that text is fixed
    // here.
    EXPECT_EQ(h.dialogs.shown[0].text.substr(0, 27), "This version nr : ABCAAA001");
    EXPECT_EQ(h.dialogs.shown[1].text.substr(0, 21), "This software is for ");
    // No region bounds known yet: every block read asks for zero words.
    const std::size_t z = h.findFrame('Z');
    ASSERT_NE(z, std::string::npos);
    // The expected Z frame has only zero bytes between its two 0x5A markers, so the read asks for
    // no words.
    EXPECT_EQ(ToHex(h.port.written[z].bytes), "5A 00 00 00 00 5A");
    // Equality with a default-built settings object shows that nothing was decoded from the empty
    // blocks.
    EXPECT_EQ(h.engine->settings(), ControllerSettings{}) << "nothing decoded from empty blocks";
}

// Connects first, then swaps the simulated device for one that reports another version. A
// following download therefore compares the displayed version with a different one on the link.
class DownloadVersion : public ::testing::Test {
  protected:
    void startDownloadAgainst(const char* controller) {
        h.start(kConnectUploadMs);  // connects to RKXAAC001, the displayed version
        // The immediately invoked lambda builds a config in which only the controller version is
        // set. The engine keeps showing the version it read at connect.
        h.device = sim::DeviceModel([&] {
            sim::DeviceConfig c;
            c.controllerVersion = controller;
            return c;
        }());
        // 4000 ms of virtual time covers the whole download, including any question and the
        // reminder.
        h.engine->transfers().Download();
        h.run(4000);
    }
    EngineHarness h;
};

// Only the fourth letter differs from the displayed RKXAAC001, and that alone raises the mismatch
// question. Cancel means no restart and no C word write, F2 is enabled again and the gauge is
// hidden.
TEST_F(DownloadVersion, DifferentRevisionAskedAndCancelled) {
    h.dialogs.answers = {BoxAnswer::Cancel};
    startDownloadAgainst("RKXBAC001");
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    // The question offers Cancel and Ignore; the answers queue supplies Cancel.
    EXPECT_EQ(h.dialogs.shown[0].buttons, BoxButtons::CancelIgnore);
    EXPECT_EQ(h.dialogs.shown[0].text,
              "The file does not match the current system!!!\r\r\nFile version nr  : RKXAAC001"
              "\r\r\nSystem version nr: RKXBAC001");
    EXPECT_EQ(h.device.restartCount(), 0);
    EXPECT_EQ(h.countFrames('C'), 0u);
    EXPECT_TRUE(h.screen().functions.f2.enabled);
    EXPECT_FALSE(h.screen().progress.visible);
}

// Ignore answers the mismatch question and Ok closes the reminder that follows it. The single
// restart shows that the download ran to its end.
TEST_F(DownloadVersion, DifferentRevisionIgnoredWritesAfterTheReminder) {
    h.dialogs.answers = {BoxAnswer::Ignore, BoxAnswer::Ok};
    startDownloadAgainst("RKXBAC001");
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[1].text,
              "After downloading, upload data (System -> PC)\r\r\nand check all settings for "
              "correct values!!!");
    EXPECT_EQ(h.device.restartCount(), 1);
    // The check uses the controller's version RKXBAC001 against the displayed RKXAAC001, which
    // stays as it was.
    EXPECT_EQ(h.screen().versionInfo, "RKXAAC001") << "a download keeps the displayed version";
}

// The fourth letter matches and everything after it differs (ZZ999 against AC001). No question is
// asked, and the controller restarts once.
TEST_F(DownloadVersion, BuildDifferenceAloneAsksNothing) {
    startDownloadAgainst("RKXAZZ999");
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(h.device.restartCount(), 1);
}

// A foreign family found at download gives the same two warnings as at connect. The engine goes
// offline without sending any C word write.
TEST_F(DownloadVersion, ForeignControllerEndsTheDownloadOffline) {
    startDownloadAgainst("QQQAAC001");
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].text, "This version nr : QQQAAC001" + kNotSupported);
    // Only the first 53 characters, the opening sentence that names the supported controller, are
    // compared.
    EXPECT_EQ(h.dialogs.shown[1].text.substr(0, 53),
              "This software is for Velmor Fuel Pump controller only");
    EXPECT_FALSE(h.online());
    EXPECT_EQ(h.countFrames('C'), 0u);
}

// Closing from the title bar lets the connect upload read, so the engine shows the newer version.
// The later Download meets the same newer check, and when it is cancelled nothing is written.
TEST(DownloadCommand, NewerDisplayedVersionCancelledSendsNothing) {
    HarnessOptions o;
    o.device.controllerVersion = "RKXBAA001";
    EngineHarness h(o);
    h.dialogs.answers = {BoxAnswer::ClosedFromTitleBar};  // let the start-up upload read
    h.start(kConnectUploadMs);
    const std::size_t from = h.port.written.size();
    h.dialogs.answers = {BoxAnswer::Cancel};
    h.engine->transfers().Download();
    h.run(2000);
    EXPECT_EQ(h.dialogs.shown.back().text,
              "ECU is newer then the PC software\n\rPlease download newer PC software");
    EXPECT_EQ(h.port.written.size(), from);
}

// Another product's settings, loaded from its mapping file, are never written into this
// controller: neither by the download nor by the options panel's Send to ECU.
struct ForeignWriteCase {
    // Printed by PrintTo and used as the suffix of the instantiated test's name.
    const char* name;
    // Starts the write under test on the engine; a plain function pointer is enough because the
    // lambdas capture nothing.
    void (*write)(Engine&);
    // Lets gtest show a failing case by its name instead of dumping the struct's bytes.
    friend void PrintTo(const ForeignWriteCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignSettingsWrite : public ::testing::TestWithParam<ForeignWriteCase> {};

// The editor is loaded with settings tagged for family ABC, with Prime_puls changed so there is
// something to write. Each write path must refuse with ForeignSettingsRefused and name that
// version.
TEST_P(ForeignSettingsWrite, IsRefusedAndSendsNoWord) {
    EngineHarness h;
    h.start(kConnectUploadMs);
    ControllerSettings other = h.engine->settings();
    other.Prime_puls = 5;
    h.engine->editor().LoadIntoEditor(other, "ABCAAC001", "123456");
    const std::size_t from = h.port.written.size();
    // The connect's dialogs and any leftover answers are cleared, so back() is the dialog raised
    // by this write.
    h.dialogs.shown.clear();
    h.dialogs.answers.clear();
    GetParam().write(*h.engine);
    h.run(4000);
    ASSERT_FALSE(h.dialogs.shown.empty());
    EXPECT_EQ(h.dialogs.shown.back().id, MessageId::ForeignSettingsRefused);
    EXPECT_NE(h.dialogs.shown.back().text.find("ABCAAC001"), std::string::npos);
    // Every frame after the load is checked: neither a C word write nor the R frame that ends a
    // download may appear.
    for (std::size_t i = from; i < h.port.written.size(); ++i) {
        const Byte first = h.port.written[i].bytes.front();
        EXPECT_NE(first, 'C') << "a word write went out";
        EXPECT_NE(first, 'R') << "the download's end went out";
    }
    // No restart and F2 enabled again mean the refusal left the controller untouched and the
    // window usable.
    EXPECT_EQ(h.device.restartCount(), 0);
    EXPECT_TRUE(h.screen().functions.f2.enabled) << "the window is usable again";
}

INSTANTIATE_TEST_SUITE_P(DownloadCommand, ForeignSettingsWrite,
                         ::testing::Values(ForeignWriteCase{"Download",
                                                            [](Engine& e) { e.transfers().Download(); }},
                                           ForeignWriteCase{"OptionsSendToEcu",
                                                            [](Engine& e) {
                                                                // Opening the options panel and confirming it is the
                                                                // Send to ECU path.
                                                                e.options().Open();
                                                                e.options().Confirm();
                                                            }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row: the access word the device reports, plus the expected window after connecting: dashboard
// shown, D polling, and the F4 and F2 keys enabled.
struct AccessCase {
    const char* name;
    std::uint16_t word;
    bool dashboardVisible;
    bool polling;
    bool f4, f2;
};

class AccessWord : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessWord, GatesTheWindowAfterConnecting) {
    const auto& c = GetParam();
    HarnessOptions o;
    o.device.accessWord = c.word;
    o.device.settings[2] = 0x0A32;
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    const std::size_t from = h.port.written.size();
    // One more second of virtual time shows whether polling continues; D frames are counted only
    // from before that second.
    h.run(1000);
    EXPECT_EQ(h.screen().dashboard.visible, c.dashboardVisible);
    EXPECT_EQ(h.countFrames('D', from) > 0, c.polling);
    EXPECT_EQ(h.screen().functions.f4.enabled, c.f4);
    EXPECT_EQ(h.screen().functions.f2.enabled, c.f2);
    // F5 may be enabled only in rows where F2 is.
    EXPECT_FALSE(h.screen().functions.f5.enabled && !c.f2);
    // The mask 0x18 matches exactly the DashboardOnly (0x0008) and NoAccess (0x0010) rows. For
    // those rows no Z read happens, and Pump_max stays 100 rather than the 50 the device holds.
    if (c.word & 0x18) {
        EXPECT_EQ(h.countFrames('Z'), 0u) << "restricted levels read no settings";
        EXPECT_EQ(h.engine->settings().Pump_max, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AccessWord,
    ::testing::Values(AccessCase{"DashboardOnly", 0x0008, true, true, true, false},
                      AccessCase{"NoAccess", 0x0010, false, false, true, false},
                      AccessCase{"ReadOnly", 0x0004, true, true, true, true},
                      AccessCase{"Full", 0x0001, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Read-only access does not block a download; the single restart shows it reached its end.
TEST(AccessWord, ReadOnlyStillLetsADownloadWrite) {
    HarnessOptions o;
    o.device.accessWord = 0x0004;
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    h.engine->transfers().Download();
    h.run(3000);
    EXPECT_EQ(h.device.restartCount(), 1);
}

// With no access, the S, P and L keys, F10 and the dashboard's online toggle each send nothing,
// and the link stays online.
TEST(AccessWord, NoAccessRefusesTheOnlineKeys) {
    HarnessOptions o;
    o.device.accessWord = 0x0010;
    EngineHarness h(o);
    h.start(kConnectUploadMs);
    const std::size_t from = h.port.written.size();
    for (Key k : {Key::S, Key::P, Key::L}) h.engine->HandleKey(k, true);
    h.engine->HandleKey(Key::F10, false);
    h.engine->ToggleOnlineFromDashboard();
    h.run(2000);
    EXPECT_EQ(h.port.written.size(), from);
    EXPECT_TRUE(h.online());
}

}  // namespace
}  // namespace rkx::test
