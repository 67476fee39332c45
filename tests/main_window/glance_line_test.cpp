// The line under the dashboard that shows the port, the link, the controller, the mapping
// file and the demo mark, over the real engine and the simulated device.
#include "main_window/glance_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>

#include "main_window/dashboard_panel.h"
#include "main_window/live_log_control.h"
#include "main_window/main_window.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

constexpr std::int64_t kConnectMs = 2000;
constexpr std::int64_t kPollsMs = 300;
constexpr std::int64_t kLinkLostMs = 10000;

// What a label shows, without the markup of a coloured dot.
std::string Shown(const QLabel& label) {
    const QString text = label.textFormat() == Qt::RichText
                             ? QTextDocumentFragment::fromHtml(label.text()).toPlainText()
                             : label.text();
    return text.toStdString();
}

GuiRigOptions With(bool GuiRigOptions::*flag, bool value) {
    GuiRigOptions options;
    options.*flag = value;
    return options;
}

class GlanceLineTest : public ::testing::Test {
  protected:
    explicit GlanceLineTest(GuiRigOptions options = {}) : rig(std::move(options)) {
        rig.files.answer = [this](const FileQuestion&) { return fileAnswer; };
    }

    GlanceLine& line() { return rig.window->glanceLine(); }
    std::string link() { return Shown(line().linkLabel()); }
    std::string file() { return Shown(line().fileLabel()); }
    bool unsavedShown() { return line().unsavedMark().isVisibleTo(&line()); }
    void press(Qt::Key key) { PressKey(rig.window.get(), key); }
    // Saves (F3) or opens (F2) `name` in the rig's folder through the window's dialogs.
    void useFile(Qt::Key key, const std::string& name) {
        fileAnswer = QString::fromStdString(rig.file(name).string());
        press(key);
    }

    GuiRig rig;
    QString fileAnswer;
};

TEST_F(GlanceLineTest, AfterConnectShowsPortLinkAndController) {
    rig.start(kConnectMs);
    ASSERT_TRUE(rig.engine->online());
    EXPECT_EQ(Shown(line().portLabel()), "Port COM3");
    EXPECT_EQ(link(), "\u25CF Online");
    EXPECT_EQ(Shown(line().controllerLabel()), "S/N 123456  Version RKXAAC001");
    EXPECT_EQ(file(), "No mapping file");
    EXPECT_FALSE(unsavedShown()) << "no file, nothing to differ from";
    EXPECT_FALSE(line().demoMark().isVisibleTo(&line()));
}

// The link's word follows the engine through a connect by hand: online, dropped, the menu
// that asks what to do, the upload and the first live reply.
TEST_F(GlanceLineTest, LinkStateFollowsTheEngine) {
    rig.start(kConnectMs);
    press(Qt::Key_F10);
    EXPECT_EQ(link(), "\u25CF Offline");
    EXPECT_EQ(Shown(line().controllerLabel()), "S/N 123456  Version RKXAAC001")
        << "the controller last read stays named offline";

    press(Qt::Key_F10);
    ASSERT_TRUE(rig.window->panel<rkx::UpDownMenu>().isVisible());
    EXPECT_EQ(link(), "\u25CF Connecting") << "online, with no port open yet";

    rig.window->panel<rkx::UpDownMenu>().uploadButton().click();
    EXPECT_EQ(link(), "\u25CF Connecting");
    rig.run(kConnectMs);
    EXPECT_EQ(link(), "\u25CF Online");

    // The controller stops answering: the link is given up.
    rig.port.detach("COM3");
    rig.run(kLinkLostMs);
    ASSERT_FALSE(rig.engine->online());
    EXPECT_EQ(link(), "\u25CF Offline");
}

TEST_F(GlanceLineTest, NoControllerBeforeOneAnswered) {
    GuiRig quiet(With(&GuiRigOptions::autoConnect, false));
    quiet.start(kConnectMs);
    GlanceLine& glance = quiet.window->glanceLine();
    EXPECT_EQ(Shown(glance.controllerLabel()), "No controller read");
    EXPECT_EQ(Shown(glance.fileLabel()), "No mapping file");
}

TEST_F(GlanceLineTest, FileNameAndUnsavedMarkFollowSavesOpensAndEdits) {
    rig.start(kConnectMs);
    useFile(Qt::Key_F3, "pump.Rkx");
    const std::string path = rig.file("pump.Rkx").string();
    EXPECT_EQ(file(), "File pump.Rkx");
    EXPECT_EQ(line().fileLabel().toolTip(), QDir::toNativeSeparators(QString::fromStdString(path)));
    EXPECT_FALSE(unsavedShown()) << "just saved";

    // An edit shows at the next poll, with no command of its own.
    EditSettings(*rig.engine, [](ControllerSettings& s) { s.Prime_puls += 1; });
    rig.run(kPollsMs);
    EXPECT_TRUE(unsavedShown());

    // Undone by hand: the editor holds the file's settings again.
    EditSettings(*rig.engine, [](ControllerSettings& s) { s.Prime_puls -= 1; });
    rig.run(kPollsMs);
    EXPECT_FALSE(unsavedShown());

    EditSettings(*rig.engine, [](ControllerSettings& s) { s.Prime_puls += 1; });
    useFile(Qt::Key_F3, "second.Rkx");
    EXPECT_EQ(file(), "File second.Rkx");
    EXPECT_FALSE(unsavedShown()) << "saved under another name";

    // Opening a file takes the link offline and shows the file, unchanged.
    useFile(Qt::Key_F2, "pump.Rkx");
    EXPECT_EQ(file(), "File pump.Rkx");
    EXPECT_FALSE(unsavedShown());
    EXPECT_EQ(link(), "\u25CF Offline");
}

TEST_F(GlanceLineTest, LongFileNameLosesItsMiddleAndKeepsThePathInTheTooltip) {
    rig.start(kConnectMs);
    const std::string name = std::string(60, 'a') + "_settings_for_the_customer.Rkx";
    useFile(Qt::Key_F3, name);
    const QString shown = line().fileLabel().text();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".Rkx"))) << shown.toStdString();
    EXPECT_LE(line().fileLabel().sizeHint().width(), line().width());
    EXPECT_TRUE(line().fileLabel().toolTip().endsWith(QString::fromStdString(name)));
}

// A failed save leaves the file that was open, and the mark, as they were.
TEST_F(GlanceLineTest, FailedSaveKeepsTheOpenFile) {
    rig.start(kConnectMs);
    useFile(Qt::Key_F3, "pump.Rkx");
    EditSettings(*rig.engine, [](ControllerSettings& s) { s.Prime_puls += 1; });
    useFile(Qt::Key_F3, "no_such_folder/other.Rkx");
    ASSERT_FALSE(rig.dialogs.shown.empty());
    EXPECT_EQ(file(), "File pump.Rkx");
    EXPECT_TRUE(unsavedShown());
}

class DemoGlanceLineTest : public GlanceLineTest {
  protected:
    DemoGlanceLineTest() : GlanceLineTest(With(&GuiRigOptions::demo, true)) {}
};

TEST_F(DemoGlanceLineTest, ShowsTheDemoMark) {
    rig.start(kConnectMs);
    EXPECT_TRUE(line().demoMark().isVisibleTo(&line()));
    EXPECT_EQ(line().demoMark().text(), "Demo");
    press(Qt::Key_F10);
    EXPECT_TRUE(line().demoMark().isVisibleTo(&line())) << "the simulator stays the device";
}

// The line lies in the free space under the dashboard, clear of every control there.
TEST_F(GlanceLineTest, LiesUnderTheDashboardClearOfTheOtherControls) {
    rig.start(kConnectMs);
    const QRect glance = line().geometry();
    EXPECT_GE(glance.top(), rig.window->dashboard().geometry().bottom());
    EXPECT_LE(glance.bottom(), MainWindow::kClientHeight);
    for (const QWidget* other : {static_cast<QWidget*>(&rig.window->liveLog()),
                                 static_cast<QWidget*>(&rig.window->trendButton())}) {
        EXPECT_FALSE(glance.intersects(other->geometry())) << other->objectName().toStdString();
    }
}

}  // namespace
}  // namespace rkx::test
