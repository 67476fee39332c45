// "Report" in the up/down menu: below the rows that were there, writing the PDF of what
// the editor holds without touching the link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "main_window/function_button.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"

namespace rkx::test {
namespace {

class ReportButtonTest : public ::testing::Test {
  protected:
    UpDownMenu& menu() { return rig.window->upDownMenu(); }
    GuiRig rig;
    QTemporaryDir dir;
};

TEST_F(ReportButtonTest, SitsBelowTheOtherRowsWhichKeepTheirPlaces) {
    rig.start(2000);
    rig.window->functionButton(FunctionSlot::F7).click();
    ASSERT_TRUE(menu().reportButton().isVisible());
    EXPECT_EQ(menu().reportButton().text(), "Report");
    EXPECT_EQ(menu().uploadButton().geometry(), QRect(120, 34, 160, 38));
    EXPECT_EQ(menu().downloadButton().geometry(), QRect(120, 80, 160, 38));
    EXPECT_EQ(menu().compareButton().geometry(), QRect(120, 126, 160, 38));
    for (QPushButton* b : menu().findChildren<QPushButton*>()) {
        if (b == &menu().reportButton() || b->isHidden()) continue;
        EXPECT_LT(b->geometry().bottom(), menu().reportButton().geometry().top())
            << b->objectName().toStdString();
    }
    EXPECT_LE(menu().reportButton().geometry().bottom(), menu().height());
}

TEST_F(ReportButtonTest, WritesThePdfOrNothingWhenCancelled) {
    rig.start(2000);
    rig.window->functionButton(FunctionSlot::F7).click();
    const std::size_t frames = rig.port.written.size();
    const QString path = dir.filePath(QStringLiteral("service.pdf"));

    rig.files.answer = {};  // cancelled
    menu().reportButton().click();
    EXPECT_FALSE(QFile::exists(path));

    rig.files.answer = [&](const FileQuestion&) { return path; };
    menu().reportButton().click();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(rig.port.written.size(), frames) << "a report sends nothing";
}

TEST_F(ReportButtonTest, ASavedReportIsSaidAndClosesTheMenu) {
    rig.start(2000);
    rig.window->functionButton(FunctionSlot::F7).click();
    menu().reportButton().click();  // cancelled
    EXPECT_TRUE(menu().isVisible()) << "cancelled, the menu stays for the next step";
    EXPECT_TRUE(rig.window->noticeLabel().text().isEmpty());

    const QString path = dir.filePath(QStringLiteral("service.pdf"));
    rig.files.answer = [&](const FileQuestion&) { return path; };
    menu().reportButton().click();
    EXPECT_FALSE(menu().isVisible());
    EXPECT_FALSE(rig.screen().upDownMenu.visible);
    EXPECT_TRUE(rig.window->functionButton(FunctionSlot::F7).isEnabled());
    EXPECT_EQ(rig.window->noticeLabel().toolTip(),
              QStringLiteral("Report saved: ") + QDir::toNativeSeparators(path));
    EXPECT_TRUE(rig.window->noticeLabel().text().startsWith("Report saved: "));

    // Where the operator went online by hand, only he can say whether to connect.
    rig.engine->ToggleOnlineFromDashboard();  // offline
    rig.engine->ToggleOnlineFromDashboard();  // online by hand: Up-load, Down-load or stay offline
    ASSERT_TRUE(menu().stayOfflineButton().isVisible());
    menu().reportButton().click();
    EXPECT_TRUE(menu().isVisible());
}

}  // namespace
}  // namespace rkx::test
