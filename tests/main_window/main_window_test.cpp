// The main window's command surface over the real engine and the simulated device.
#include "main_window/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>

#include "main_window/access_panel.h"
#include "main_window/compare_panel.h"
#include "main_window/dashboard_panel.h"
#include "main_window/function_button.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/port_dialog.h"
#include "main_window/power_notice.h"
#include "main_window/progress_group.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_panel.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

// Simulated milliseconds the rig runs after start so that the handshake finishes; tests that start
// with this value then assert the engine is online.
constexpr std::int64_t kConnectMs = 2000;

// Which of the two mapping-file questions was asked.
enum class FileChoice { Open, Save };

// Builds a GuiRig for each test and sends the rig's file questions to a lambda that records
// whether Open or Save was asked and answers with fileAnswer, so tests set fileAnswer before
// pressing F2 or F3.
class MainWindowTest : public ::testing::Test {
  protected:
    // Takes rig options so that subclasses such as NoAccessTest can configure the simulated device
    // before the rig is built.
    explicit MainWindowTest(GuiRigOptions options = {}) : rig(std::move(options)) {
        // The lambda captures this, so it reads fileAnswer when the question is asked, not when
        // the fixture is built; a test can change the answer between presses.
        rig.files.answer = [this](const FileQuestion& question) {
            chosen.push_back(question.kind == FileQuestion::Kind::Open ? FileChoice::Open
                                                                       : FileChoice::Save);
            return fileAnswer;
        };
    }

    // rig.window already exists before rig.start(), which the late-panels test relies on when it
    // refreshes without starting.
    MainWindow& w() { return *rig.window; }
    // Sends the key to the window itself, so focus-dependent routing is not involved; tests that
    // need a focused child call PressKey on that widget directly.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        rkx::test::PressKey(&w(), static_cast<Qt::Key>(key), modifiers);
    }
    bool enabled(Key key) { return w().functionButton(key).isEnabled(); }
    // Five entries in the order F2, F3, F4, F5, F7, so that the lists compared with it must also
    // have five entries; F1 and F6 are left out.
    std::vector<bool> f2ToF7Enabled() {
        return {enabled(Key::F2), enabled(Key::F3), enabled(Key::F4),
                enabled(Key::F5), enabled(Key::F7)};
    }
    // Collects the text of each message box the rig recorded, in the order they were shown.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : rig.dialogs.shown) out.push_back(box.text);
        return out;
    }

    GuiRig rig;
    // One entry per file question, in the order asked; tests compare the whole sequence, so both
    // an extra question and a missing one fail.
    std::vector<FileChoice> chosen;
    QString fileAnswer;  // what the file dialogs answer; empty: cancelled
};

// Sized five to match f2ToF7Enabled.
const std::vector<bool> kAllEnabled(5, true);
const std::vector<bool> kAllDisabled(5, false);

// A click goes to the widget under the pointer, as the window finds it: the control itself
// or a part of it must be what the window finds there, at its middle and near each corner.
std::vector<std::string> HiddenSpots(MainWindow& window, QWidget& control) {
    std::vector<std::string> hidden;
    // Pulls the probe rectangle 2 pixels in at the top-left and 3 at the bottom-right, because
    // QRect's right and bottom are inclusive: for a 53x35 control, (0,0)-(52,34) becomes
    // (2,2)-(49,31), and all five probes stay inside the control.
    const QRect r = control.rect().adjusted(2, 2, -3, -3);
    for (const QPoint at :
         {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        // childAt works in the window's coordinates, so each probe is mapped from the control's
        // own coordinates first.
        const QPoint inWindow = control.mapTo(&window, at);
        QWidget* found = window.childAt(inWindow);
        // A child of the control, such as the inner part of a composite widget, still counts as a
        // hit; a null result is reported as "nothing".
        if (found != &control && !control.isAncestorOf(found)) {
            hidden.push_back(std::to_string(inWindow.x()) + "," + std::to_string(inWindow.y()) +
                             " is " + (found ? found->objectName().toStdString() : "nothing"));
        }
    }
    // An empty result means all five probes reach the control; the tests compare it with an empty
    // vector, so a failure lists each covered spot and what covers it.
    return hidden;
}

// Checks the fixed window size, the title and the position of every button and overlay against
// fixed pixel values, so any layout change has to update these numbers.
TEST_F(MainWindowTest, LaidOutAsDesigned) {
    rig.start();
    EXPECT_EQ(w().size(), QSize(789, 754));
    EXPECT_EQ(w().minimumSize(), w().maximumSize()) << "fixed size";
    EXPECT_EQ(w().windowTitle(), "Velmor Fuel pump controller R-KX A1.03");

    struct Button {
        const FunctionButton* button;
        QPoint at;
        const char* caption;
        const char* hint;
    };
    // Each row gives a button's top-left corner, caption and tooltip, and every button is expected
    // to be 53 by 35; F5 sits one pixel further left and has a leading space in its caption, both
    // checked exactly as they stand.
    const Button buttons[] = {
        {&w().functionButton(Key::F1), {713, 8}, "F1", ""},
        {&w().functionButton(Key::F2), {713, 50}, "F2", "Open file"},
        {&w().functionButton(Key::F3), {713, 92}, "F3", "Save file"},
        {&w().functionButton(Key::F4), {713, 134}, "F4", "Settings"},
        {&w().functionButton(Key::F5), {712, 182}, " F5", "Pump test"},
        {&w().functionButton(Key::F7), {713, 257}, "F7", "Up/Download & Lock"},
        {&w().portButton(), {713, 457}, "COM3", "Commport settings"},
    };
    for (const Button& b : buttons) {
        const FunctionButton& button = *b.button;
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(button.geometry(), QRect(b.at, QSize(53, 35)));
        EXPECT_EQ(button.text(), b.caption);
        EXPECT_EQ(button.toolTip(), b.hint);
    }
    EXPECT_EQ(w().mmuButton().geometry(), QRect(720, 416, 43, 25));
    EXPECT_TRUE(w().mmuButton().isVisible());
    EXPECT_EQ(w().commErrorsLabel().pos(), QPoint(692, 496));
    EXPECT_EQ(w().dashboard().geometry(), QRect(9, 536, 756, 157));

    // Overlays are looked up by object name, so the test also pins those names; a missing one
    // stops the test at the ASSERT before its position is read.
    const std::pair<const char*, QPoint> overlays[] = {
        {"Panel_Options", {5, 0}},
        {"sGroupBox_Pump_test", {13, 47}},
        {"GroupBox_up_download_menu", {204, 121}},
        {"Panel_power_to_system_was_interrupted", {216, 144}},
        {"GroupBox_set_communicationport", {196, 176}},
        {"GroupBox_Settings", {188, 115}},
        {"GroupBox_Change_password", {196, 147}},
        {"GroupBox_gauge_up_down_loading", {104, 426}},
    };
    for (const auto& [name, at] : overlays) {
        const auto* overlay = w().findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(overlay, nullptr) << name;
        EXPECT_EQ(overlay->pos(), at) << name;
    }
    EXPECT_EQ(w().panel<rkx::OptionsPanel>().size(), QSize(701, 511));
    EXPECT_EQ(w().panel<rkx::PortDialog>().size(), QSize(321, 190));
    // The info window sits 5 pixels right and 30 down from the main window, and its height of 536
    // ends exactly at the dashboard's top edge, y 536.
    EXPECT_EQ(rig.info->pos(), w().pos() + QPoint(5, 30));
    EXPECT_EQ(rig.info->height(), 536) << "down to the dashboard";
}

// The options panel reaches 14 pixels past the left edge of the error count beside it.
TEST_F(MainWindowTest, CommErrorCountShowsWholeOverTheOptionsPanel) {
    // The link must be online so that F4 is enabled and opens the options panel.
    rig.start(kConnectMs);
    press(Qt::Key_F4);
    ASSERT_TRUE(w().panel<rkx::OptionsPanel>().isVisible());
    ClickableLabel& label = w().commErrorsLabel();
    ASSERT_TRUE(label.text().startsWith("Comm errors: "));
    // The text starts at the left edge of the contents rectangle plus the label's margin; probes
    // run along the vertical middle of that line.
    const QRect text = label.contentsRect().adjusted(label.margin(), 0, 0, 0);
    const int width = label.fontMetrics().horizontalAdvance(label.text());
    // Steps two pixels at a time across the measured text width; each probe must find the label
    // itself, not the options panel that overlaps it.
    for (int x = 0; x < width; x += 2) {
        const QPoint at = label.mapTo(&w(), QPoint(text.left() + x, text.center().y()));
        ASSERT_EQ(w().childAt(at), &label) << "covered at " << x << " of " << width;
    }
    // The opposite check: while the count stays on top, the panel's cancel button, which lies
    // close to it, must still receive clicks at all five probe spots.
    EXPECT_EQ(HiddenSpots(w(), w().panel<rkx::OptionsPanel>().cancelButton()), std::vector<std::string>{})
        << "the count must not take the clicks of the panel's corner button";
}

// The window redraws only the parts of the screen model that changed since it last drew
// them: each part changed on its own must still reach the widget that shows it, and going
// back must reach it too.
TEST_F(MainWindowTest, EachPartOfTheModelChangedAloneReachesItsWidget) {
    rig.start(kConnectMs);
    ASSERT_TRUE(rig.engine->online());
    // Short form for reading one dashboard gauge by its live signal.
    const auto gauge = [this](LiveSignal g) -> GaugePanel& { return w().dashboard().gauge(g); };
    // Each case changes one part of a copy of the screen model and reads back the widget that
    // should show it.
    const struct {
        const char* part;
        std::function<void(ScreenModel&)> change;
        std::function<bool()> shown;
    } cases[] = {
        {"one value", [](ScreenModel& s) { s.dashboard.values[1] = "4321"; },
         [&] { return gauge(LiveSignal::PumpRpm).value() == "4321"; }},
        {"the last shown value", [](ScreenModel& s) { s.dashboard.values[6] = "9.876"; },
         [&] { return gauge(LiveSignal::InjTime).value() == "9.876"; }},
        {"the values' look", [](ScreenModel& s) { s.dashboard.valueLook = ValueLook::Stale; },
         [&] { return gauge(LiveSignal::DriverTemp).look() == ValueLook::Stale; }},
        {"one lamp", [](ScreenModel& s) { s.dashboard.lamps[2] = LampLook::Red; },
         [&] { return w().dashboard().lamp(Lamp::Diagnostic).look() == LampLook::Red; }},
        {"the elements' visibility", [](ScreenModel& s) { s.dashboard.elementsVisible = false; },
         [&] { return gauge(LiveSignal::InputLoad).isHidden(); }},
        {"the offline notice", [](ScreenModel& s) { s.dashboard.offlineLabelVisible = true; },
         [&] { return !w().dashboard().offlineLabel().isHidden(); }},
        {"the dashboard caption",
         [](ScreenModel& s) { s.dashboard.caption = "Communication is offline"; },
         [&] { return w().dashboard().caption() == "Communication is offline"; }},
        {"the online fill", [](ScreenModel& s) { s.dashboard.online = false; },
         [&] { return w().dashboard().fill().color != 0x5D5D5Du; }},
        {"a function button", [](ScreenModel& s) { s.functions.f5.enabled = false; },
         [&] { return !w().functionButton(Key::F5).isEnabled(); }},
        {"the error count", [](ScreenModel& s) { s.functions.commErrors = "Comm errors: 7"; },
         [&] { return w().commErrorsLabel().text() == "Comm errors: 7"; }},
        {"the window title", [](ScreenModel& s) { s.windowTitle = "Another title"; },
         [&] { return w().windowTitle() == "Another title"; }},
        {"the progress",
         [](ScreenModel& s) {
             s.progress.visible = true;
             s.progress.progress = 9;
         },
         [&] { return w().progressGroup().isVisible() && w().progressGroup().bar().value() == 9; }},
        {"the power notice", [](ScreenModel& s) { s.powerNotice.visible = true; },
         [&] { return w().powerNotice().isVisible(); }},
        {"the up/download menu", [](ScreenModel& s) { s.upDownMenu.visible = true; },
         [&] { return w().panel<rkx::UpDownMenu>().isVisible(); }},
        {"the comparison", [](ScreenModel& s) { s.compare.visible = true; },
         [&] { return w().panel<rkx::ComparePanel>().isVisible(); }},
        {"the pump test", [](ScreenModel& s) { s.pumpTest.visible = true; },
         [&] { return w().panel<rkx::PumpTestPanel>().isVisible(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Takes a fresh snapshot on each round, so every case starts from the model the window
        // currently shows.
        const ScreenModel before = rig.screen();
        // The predicate must be false before the change; otherwise the case would pass without the
        // window doing anything.
        ASSERT_FALSE(c.shown()) << "the case changes nothing";
        ScreenModel changed = before;
        c.change(changed);
        // Draws the changed copy first and then the original again; the second refresh checks that
        // a part changed back to its old value is also seen as changed.
        w().refreshFrom(changed);
        EXPECT_TRUE(c.shown());
        w().refreshFrom(before);
        EXPECT_FALSE(c.shown()) << "and back";
    }
}

// The panels the operator opens are built late; whenever that is, they show the model last
// drawn, not what they were built with.
TEST_F(MainWindowTest, PanelsBuiltBeforeTheWindowShowsShowTheModelLastDrawn) {
    // No rig.start() here, so the window has not been shown; refreshing must still reach panels
    // that are built but hidden.
    ScreenModel s = rig.screen();
    s.portDialog.editCommport = "COM7";
    // The port dialog takes the new text while it stays hidden, because hidden panels are updated
    // too.
    w().refreshFrom(s);
    EXPECT_EQ(w().panel<rkx::PortDialog>().edit().text(), "COM7");
    EXPECT_TRUE(w().panel<rkx::PortDialog>().isHidden());

    s.pumpTest.visible = true;
    // The second refresh changes two parts at once; the port dialog must show COM8, the value from
    // the latest model, and the up/download menu must stay hidden.
    s.portDialog.editCommport = "COM8";
    w().refreshFrom(s);
    EXPECT_FALSE(w().panel<rkx::PumpTestPanel>().isHidden());
    EXPECT_EQ(w().panel<rkx::PortDialog>().edit().text(), "COM8");
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().isHidden());
}

TEST_F(MainWindowTest, ConnectsByItselfAndShowsTheLiveDashboard) {
    // Starts without running any simulated time, so the checks below see the window before the
    // handshake.
    rig.start();
    // Start-up: values stale, commands taken, the progress group up.
    EXPECT_EQ(w().dashboard().gauge(LiveSignal::PumpRpm).look(), ValueLook::Stale);
    EXPECT_EQ(f2ToF7Enabled(), kAllDisabled);
    EXPECT_TRUE(w().progressGroup().isVisible());
    EXPECT_EQ(w().progressGroup().title(), "Up_loading");

    // After the connect time the window must have switched to the live state: online fill colour,
    // progress group gone and all five commands enabled.
    rig.run(kConnectMs);
    EXPECT_TRUE(rig.engine->online());
    EXPECT_EQ(w().dashboard().fill().color, 0x5D5D5Du);
    EXPECT_FALSE(w().progressGroup().isVisible());
    EXPECT_EQ(f2ToF7Enabled(), kAllEnabled);
    EXPECT_EQ(w().dashboard().gauge(LiveSignal::PumpRpm).look(), ValueLook::Live);
    EXPECT_EQ(w().dashboard().gauge(LiveSignal::InputVoltage).caption(), "Input voltage");
    EXPECT_EQ(w().dashboard().gauge(LiveSignal::InjTime).unit(), "ms");
    // The device reports enable pin and pump on, no error.
    EXPECT_EQ(w().dashboard().lamp(Lamp::EnablePin).look(), LampLook::Green);
    EXPECT_EQ(w().dashboard().lamp(Lamp::FuelPump).look(), LampLook::Green);
    EXPECT_EQ(w().dashboard().lamp(Lamp::Diagnostic).look(), LampLook::Off);
    EXPECT_EQ(w().commErrorsLabel().text(), "Comm errors: 0");
    // Compares each shown gauge with the model's value string at the same index, which relies on
    // LiveSignal order matching the order of dashboard.values.
    for (int g = 0; g < DashboardPanel::kShownGauges; ++g) {
        EXPECT_EQ(w().dashboard().gauge(static_cast<LiveSignal>(g)).value().toStdString(),
                  rig.screen().dashboard.values[g]);
    }
}

TEST_F(MainWindowTest, FunctionKeysActOnlyWhileTheirButtonIsEnabled) {
    rig.start(kConnectMs);
    // With the up/download menu opened by F7 while online it offers cancel instead of
    // stay-offline, and F2 to F7 are disabled while it is up.
    press(Qt::Key_F7);
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().cancelButton().isVisible());
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().stayOfflineButton().isVisible());
    EXPECT_EQ(f2ToF7Enabled(), kAllDisabled);

    // The keys of disabled buttons do nothing: no file question is asked and neither panel opens.
    press(Qt::Key_F2);
    press(Qt::Key_F3);
    press(Qt::Key_F4);
    press(Qt::Key_F5);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(w().panel<rkx::OptionsPanel>().isVisible());
    EXPECT_FALSE(w().panel<rkx::PumpTestPanel>().isVisible());

    w().panel<rkx::UpDownMenu>().cancelButton().click();
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_EQ(f2ToF7Enabled(), kAllEnabled);

    // Shift and Ctrl are never looked at.
    press(Qt::Key_F2, Qt::ShiftModifier);
    press(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<FileChoice>{FileChoice::Open, FileChoice::Save}));

    // Alt+F4 is left to the system and does not open the options panel; Ctrl+F4 does open it.
    press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(w().panel<rkx::OptionsPanel>().isVisible()) << "Alt+F4 belongs to the system";
    press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(w().panel<rkx::OptionsPanel>().isVisible());
}

TEST_F(MainWindowTest, FunctionButtonsActLikeTheirKeys) {
    rig.start(kConnectMs);
    w().functionButton(Key::F5).click();
    EXPECT_TRUE(w().panel<rkx::PumpTestPanel>().isVisible());
    EXPECT_EQ(f2ToF7Enabled(), kAllDisabled);
    // The pump-test panel's close button is found by its object name "sButton2".
    w().panel<rkx::PumpTestPanel>().findChild<QPushButton*>("sButton2")->click();
    EXPECT_FALSE(w().panel<rkx::PumpTestPanel>().isVisible());

    w().functionButton(Key::F7).click();
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().isVisible());
    w().panel<rkx::UpDownMenu>().cancelButton().click();

    w().functionButton(Key::F3).click();
    w().functionButton(Key::F2).click();
    // Clicking F3 and then F2 must ask Save and then Open, in the order clicked.
    EXPECT_EQ(chosen, (std::vector<FileChoice>{FileChoice::Save, FileChoice::Open}));
}

TEST_F(MainWindowTest, SavedMappingFileOpensAgainAndOffersTheDownload) {
    rig.start(kConnectMs);
    // The save dialog answers with a path in the rig's own file area, so the file can be checked
    // on disk afterwards.
    fileAnswer = QString::fromStdString(rig.file("pump.Rkx").string());
    press(Qt::Key_F3);
    ASSERT_TRUE(std::filesystem::exists(rig.file("pump.Rkx")));
    // The saved mapping file is expected to be exactly 210 bytes.
    EXPECT_EQ(std::filesystem::file_size(rig.file("pump.Rkx")), 210u);

    // Opening a file takes the link offline and shows the up/download menu with stay-offline
    // instead of cancel.
    press(Qt::Key_F2);
    EXPECT_FALSE(rig.engine->online());
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().stayOfflineButton().isVisible());
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().cancelButton().isVisible());

    // Empties the record and makes the dialog answer cancelled, so the next F2 should ask once and
    // then do nothing more.
    chosen.clear();
    fileAnswer.clear();
    w().panel<rkx::UpDownMenu>().stayOfflineButton().click();
    press(Qt::Key_F2);
    EXPECT_EQ(chosen.size(), 1u) << "a cancelled dialog does nothing more";
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
}

TEST_F(MainWindowTest, F10TakesTheLinkOfflineAndBack) {
    rig.start(kConnectMs);
    // The first F10 goes offline: offline caption and notice, gauges, lamps and F7 hidden, and the
    // simulated port closed.
    press(Qt::Key_F10);
    const DashboardPanel& dash = w().dashboard();
    EXPECT_FALSE(rig.engine->online());
    EXPECT_EQ(dash.fill().color, 0x3E2EFCu);
    EXPECT_EQ(dash.caption(), "Communication is offline");
    EXPECT_TRUE(w().dashboard().offlineLabel().isVisible());
    EXPECT_FALSE(w().dashboard().gauge(LiveSignal::InputVoltage).isVisible());
    EXPECT_FALSE(w().dashboard().lamp(Lamp::FuelPump).isVisible());
    EXPECT_FALSE(w().functionButton(Key::F7).isVisible());
    EXPECT_FALSE(rig.port.isOpen());

    // The second F10 goes online again but only offers the up/download menu; the port stays closed
    // until a choice is made.
    press(Qt::Key_F10);
    EXPECT_TRUE(rig.engine->online());
    EXPECT_TRUE(dash.caption().isEmpty());
    EXPECT_FALSE(w().dashboard().offlineLabel().isVisible());
    EXPECT_TRUE(w().dashboard().gauge(LiveSignal::InputVoltage).isVisible());
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_TRUE(w().panel<rkx::UpDownMenu>().stayOfflineButton().isVisible());
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().cancelButton().isVisible());
    EXPECT_FALSE(rig.port.isOpen()) << "going online by hand opens nothing yet";

    // Choosing stay-offline from that menu undoes the manual switch to online.
    w().panel<rkx::UpDownMenu>().stayOfflineButton().click();
    EXPECT_FALSE(rig.engine->online());
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
}

TEST_F(MainWindowTest, AKeyPassedUpFromAFocusedControlActsOnce) {
    rig.start(kConnectMs);
    // Buttons ignore F10, so the key climbs through every parent up to the window.
    rkx::test::PressKey(&w().functionButton(Key::F4), Qt::Key_F10);
    EXPECT_FALSE(rig.engine->online());
    // Also starts from a line edit inside a hidden panel, which turns the link back online.
    rkx::test::PressKey(&w().panel<rkx::PortDialog>().edit(), Qt::Key_F10);
    EXPECT_TRUE(rig.engine->online());
}

TEST_F(MainWindowTest, EveryDashboardElementTogglesTheLink) {
    rig.start(kConnectMs);
    // Clicks on a gauge, the offline notice, a lamp and the dashboard background each toggle the
    // link.
    rkx::test::PressMouse(&w().dashboard().gauge(LiveSignal::DriverTemp), Qt::LeftButton);
    EXPECT_FALSE(rig.engine->online());
    rkx::test::PressMouse(&w().dashboard().offlineLabel(), Qt::LeftButton);
    EXPECT_TRUE(rig.engine->online());
    // Stays offline so that the next part starts from an offline link.
    w().panel<rkx::UpDownMenu>().stayOfflineButton().click();

    // Going online by a click closes the options panel; F10 leaves it open.
    press(Qt::Key_F4);
    ASSERT_TRUE(w().panel<rkx::OptionsPanel>().isVisible());
    press(Qt::Key_F10);
    EXPECT_TRUE(rig.engine->online());
    EXPECT_TRUE(w().panel<rkx::OptionsPanel>().isVisible());
    rkx::test::PressMouse(&w().dashboard().lamp(Lamp::Diagnostic), Qt::LeftButton);
    EXPECT_FALSE(rig.engine->online());
    rkx::test::PressMouse(&w().dashboard(), Qt::LeftButton);
    EXPECT_TRUE(rig.engine->online());
    EXPECT_FALSE(w().panel<rkx::OptionsPanel>().isVisible());
}

TEST_F(MainWindowTest, PowerNoticeFollowsTheStatusWordAndOffersUpload) {
    rig.start(kConnectMs);
    // Sets the simulated controller's status bits and runs 300 ms so that live polling reads them
    // and the window shows the power notice.
    rig.device.setStatusBits(0x000B);
    rig.run(300);
    PowerNotice& notice = w().powerNotice();
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.findChild<QLabel*>("Label_power_to_the_system")->text(),
              "Power to the System");
    EXPECT_EQ(notice.findChild<QLabel*>("Label_was_interruped")->text(), "was interruped !!!");
    EXPECT_TRUE(notice.findChild<QLabel*>("Label_see_manual")->isVisible());

    // Upload hides the notice and starts an upload under the progress group.
    notice.uploadButton().click();
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(w().progressGroup().isVisible());
    EXPECT_EQ(w().progressGroup().title(), "Up_loading");
    // Changes the status bits before the upload ends so that the notice does not return; after the
    // connect time the window is back to normal with all commands enabled.
    rig.device.setStatusBits(0x0003);
    rig.run(kConnectMs);
    EXPECT_FALSE(w().progressGroup().isVisible());
    EXPECT_FALSE(notice.isVisible());
    EXPECT_EQ(f2ToF7Enabled(), kAllEnabled);
}

// One parameter case: a name for the test, an action that opens a panel while the power notice is
// up, and the controls of that panel to probe.
struct PanelUnderNotice {
    const char* name;
    std::function<void(MainWindow&)> open;
    std::function<std::vector<QWidget*>(MainWindow&)> controls;
};
// Makes gtest print only the case name, since std::function members give no readable output.
void PrintTo(const PanelUnderNotice& c, std::ostream* os) {
    *os << c.name;
}

class PowerNoticeOverPanelsTest : public MainWindowTest,
                                  public ::testing::WithParamInterface<PanelUnderNotice> {};

// The notice stays up while the controller reports the interruption; whatever the operator
// opens meanwhile must take his clicks, and the notice must come back when it closes.
TEST_P(PowerNoticeOverPanelsTest, OpenedPanelTakesItsOwnClicks) {
    const PanelUnderNotice& c = GetParam();
    rig.start(kConnectMs);
    // Sets status bits that raise the power notice and runs 300 ms so that polling picks them up
    // before the panel is opened over it.
    rig.device.setStatusBits(0x0008);
    rig.run(300);
    ASSERT_TRUE(w().powerNotice().isVisible());

    c.open(w());
    // Gives the window 50 ms to settle the order of the panels before the probes run.
    rig.run(50);
    // Each listed control must be visible and must receive clicks at all five probe spots instead
    // of the notice underneath.
    for (QWidget* control : c.controls(w())) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(control->isVisible());
        EXPECT_EQ(HiddenSpots(w(), *control), std::vector<std::string>{});
    }
}

// With the link online the access button leads to the password panel first; the offline test below
// shows it going straight to the access panel.
void OpenPassword(MainWindow& w) {
    rkx::test::PressKey(&w, Qt::Key_F4);
    w.panel<rkx::OptionsPanel>().accessButton().click();
}

// Five cases, each named by its name field through the last argument, which gives the generated
// test names.
INSTANTIATE_TEST_SUITE_P(
    Panels, PowerNoticeOverPanelsTest,
    ::testing::Values(
        PanelUnderNotice{
            "pump_test", [](MainWindow& w) { rkx::test::PressKey(&w, Qt::Key_F5); },
            [](MainWindow& w) -> std::vector<QWidget*> {
                PumpTestPanel& p = w.panel<rkx::PumpTestPanel>();
                return {&p.pumpButton(), &p.flowButton(), &p.slider(), &p.closeButton()};
            }},
        PanelUnderNotice{"password", [](MainWindow& w) { OpenPassword(w); },
                         [](MainWindow& w) -> std::vector<QWidget*> {
                             PasswordPanel& p = w.panel<rkx::PasswordPanel>();
                             return {&p.entry(), &p.okButton(), &p.cancelButton()};
                         }},
        PanelUnderNotice{"access",
                         [](MainWindow& w) {
                             OpenPassword(w);
                             // Ten zeros are typed and confirmed with Return so that the access
                             // panel is open before its controls are probed.
                             QTest::keyClicks(&w.panel<rkx::PasswordPanel>().entry(),
                                              QStringLiteral("0000000000"));
                             rkx::test::PressKey(&w.panel<rkx::PasswordPanel>().entry(), Qt::Key_Return);
                         },
                         [](MainWindow& w) -> std::vector<QWidget*> {
                             AccessPanel& p = w.panel<rkx::AccessPanel>();
                             return {&p.sendButton(), &p.changePasswordButton(), &p.cancelButton(),
                                     &p.box(0), &p.box(4)};
                         }},
        PanelUnderNotice{"up_down_menu", [](MainWindow& w) { rkx::test::PressKey(&w, Qt::Key_F7); },
                         [](MainWindow& w) -> std::vector<QWidget*> {
                             UpDownMenu& m = w.panel<rkx::UpDownMenu>();
                             return {&m.uploadButton(), &m.downloadButton(), &m.cancelButton()};
                         }},
        PanelUnderNotice{
            "port_dialog", [](MainWindow& w) { w.portButton().click(); },
            [](MainWindow& w) -> std::vector<QWidget*> {
                PortDialog& d = w.panel<rkx::PortDialog>();
                return {&d.edit(), &d.saveButton(), &d.autoSearchButton(), &d.cancelButton()};
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, PowerNoticeComesBackWhenTheCoveringPanelCloses) {
    rig.start(kConnectMs);
    rig.device.setStatusBits(0x0008);
    rig.run(300);
    press(Qt::Key_F5);
    // Closing the panel that covered the notice and running 300 ms must bring the notice back on
    // top, with both of its buttons clickable.
    w().panel<rkx::PumpTestPanel>().closeButton().click();
    rig.run(300);
    ASSERT_TRUE(w().powerNotice().isVisible());
    EXPECT_EQ(HiddenSpots(w(), w().powerNotice().uploadButton()), std::vector<std::string>{});
    EXPECT_EQ(HiddenSpots(w(), w().powerNotice().downloadButton()), std::vector<std::string>{});
}

TEST_F(MainWindowTest, AltKeysStartTransfersAndShowTheShortcuts) {
    rig.start(kConnectMs);
    // Alt+S starts an upload whose progress bar is expected to have a maximum of 66.
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(w().progressGroup().isVisible());
    EXPECT_EQ(w().progressGroup().title(), "Up_loading");
    EXPECT_EQ(w().progressGroup().findChild<QProgressBar*>()->maximum(), 66);
    rig.run(kConnectMs);
    EXPECT_FALSE(w().progressGroup().isVisible());

    // A plain S must not start a transfer.
    press(Qt::Key_S);
    EXPECT_FALSE(w().progressGroup().isVisible()) << "S without Alt is no command";

    EXPECT_FALSE(rig.shortcuts->isVisible());
    // Alt+H shows the rig's shortcuts window, which is hidden before.
    press(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(rig.shortcuts->isVisible());
}

TEST_F(MainWindowTest, ClosingStopsEveryStepEngine) {
    // Only 50 ms into the handshake, so the step timers are still running when the window closes.
    rig.start(50);  // in the middle of the handshake
    bool closed = false;
    QObject::connect(&w(), &MainWindow::closed, [&] { closed = true; });
    // Counts the frames sent so far; after closing, running the connect time must not add any.
    const std::size_t sent = rig.port.written.size();
    w().close();
    EXPECT_TRUE(closed);
    // All four timer kinds must be disabled by the close, not only the one running at that moment.
    for (TimerId id :
         {TimerId::LivePoll, TimerId::ReplyTimeout, TimerId::WritePacing, TimerId::LinkStep}) {
        EXPECT_FALSE(rig.timers.isEnabled(id));
    }
    rig.run(kConnectMs);
    EXPECT_EQ(rig.port.written.size(), sent) << "nothing more goes to the controller";
}

// Runs the window against a simulated device that reports the access word 0x0010.
class NoAccessTest : public MainWindowTest {
  protected:
    static GuiRigOptions Options() {
        GuiRigOptions options;
        options.device.accessWord = 0x0010;
        return options;
    }
    NoAccessTest() : MainWindowTest(Options()) {}
};

TEST_F(NoAccessTest, OnlyTheOptionsRemainAndTheLinkCannotBeToggled) {
    rig.start(kConnectMs);
    EXPECT_FALSE(w().dashboard().isVisible());
    // Of F2 to F7 only F4 stays enabled, and the dashboard is hidden.
    EXPECT_EQ(f2ToF7Enabled(), (std::vector<bool>{false, false, true, false, false}));
    // Records the link state and checks that neither F10 nor Alt+S changes it or opens the
    // up/download menu or the progress group.
    const bool online = rig.engine->online();
    press(Qt::Key_F10);
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(rig.engine->online(), online);
    EXPECT_FALSE(w().panel<rkx::UpDownMenu>().isVisible());
    EXPECT_FALSE(w().progressGroup().isVisible());
    // F1 and the port button stay enabled under this access word.
    EXPECT_TRUE(w().functionButton(Key::F1).isEnabled());
    EXPECT_TRUE(w().portButton().isEnabled());
}

}  // namespace
}  // namespace rkx::test
