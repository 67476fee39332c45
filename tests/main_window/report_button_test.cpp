// "Report" in the up/down menu: below the rows that were there, writing the PDF of what
// the editor holds without touching the link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <optional>

#include "main_window/function_button.h"
#include "main_window/up_down_menu.h"
#include "support/gui_rig.h"

namespace rkx::test {
namespace {

// The PDF's text as pdftotext reads it; a null text when pdftotext is not installed.
QString PdfText(const QString& path) {
    // Returns a null QString when pdftotext is not on the path. Otherwise it writes the text to
    // standard output ("-") and waits, using QProcess's default timeout, and the output is decoded
    // as UTF-8.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, {path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// dir is a temporary folder that is deleted together with the fixture, so every report path below
// lies inside it.
class ReportButtonTest : public ::testing::Test {
  protected:
    UpDownMenu& menu() { return rig.window->panel<rkx::UpDownMenu>(); }
    GuiRig rig;
    QTemporaryDir dir;
};

// The upload, download and compare rows keep fixed rectangles. Every other visible button must end
// above the top of Report, and Report must end within the menu's height.
TEST_F(ReportButtonTest, SitsBelowTheOtherRowsWhichKeepTheirPlaces) {
    rig.start(2000);
    rig.window->functionButton(Key::F7).click();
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
    rig.window->functionButton(Key::F7).click();
    // The details question always answers with empty details, so only the path question decides
    // whether a report is written.
    menu().setReportDetailsAsker([](const QString&, const ReportDetails&) {
        return std::optional<ReportDetails>(ReportDetails{});
    });
    // The count of frames sent before the report, compared after it to show that nothing went out
    // on the link.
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

// A report that cannot be written says where and why, and leaves the menu for another try.
TEST_F(ReportButtonTest, AnUnwritablePathIsToldAndTheMenuStays) {
    rig.start(2000);
    rig.window->functionButton(Key::F7).click();
    menu().setReportDetailsAsker([](const QString&, const ReportDetails&) {
        return std::optional<ReportDetails>(ReportDetails{});
    });
    // The folder does not exist, so writing fails. The failure is reported once, titled "Report"
    // and naming the file. The menu stays open and no notice is shown.
    const QString path = dir.filePath(QStringLiteral("no such folder/service.pdf"));
    rig.files.answer = [&](const FileQuestion&) { return path; };
    menu().reportButton().click();
    ASSERT_EQ(rig.files.failures.size(), 1);
    EXPECT_EQ(rig.files.failureTitles.value(0), "Report");
    EXPECT_TRUE(rig.files.failures.value(0).contains(QStringLiteral("service.pdf")))
        << rig.files.failures.value(0).toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(menu().isVisible());
    EXPECT_TRUE(rig.window->noticeLabel().text().isEmpty());
}

TEST_F(ReportButtonTest, ASavedReportIsSaidAndClosesTheMenu) {
    rig.start(2000);
    rig.window->functionButton(Key::F7).click();
    menu().setReportDetailsAsker([](const QString&, const ReportDetails&) {
        return std::optional<ReportDetails>(ReportDetails{});
    });
    menu().reportButton().click();  // cancelled at the path
    EXPECT_TRUE(menu().isVisible()) << "cancelled, the menu stays for the next step";
    EXPECT_TRUE(rig.window->noticeLabel().text().isEmpty());

    const QString path = dir.filePath(QStringLiteral("service.pdf"));
    rig.files.answer = [&](const FileQuestion&) { return path; };
    menu().reportButton().click();
    EXPECT_FALSE(menu().isVisible());
    EXPECT_FALSE(rig.screen().upDownMenu.visible);
    EXPECT_TRUE(rig.window->functionButton(Key::F7).isEnabled());
    // The tooltip carries the full path with native separators; the label text is checked only for
    // its prefix.
    EXPECT_EQ(rig.window->noticeLabel().toolTip(),
              QStringLiteral("Report saved: ") + QDir::toNativeSeparators(path));
    EXPECT_TRUE(rig.window->noticeLabel().text().startsWith("Report saved: "));

    // Where the operator went online by hand, only he can say whether to connect.
    rig.engine->ToggleOnlineFromDashboard();  // offline
    rig.engine->ToggleOnlineFromDashboard();  // online by hand: Up-load, Down-load or stay offline
    // Confirms the menu is in its manual-online state, where saving a report leaves it open.
    ASSERT_TRUE(menu().stayOfflineButton().isVisible());
    menu().reportButton().click();
    EXPECT_TRUE(menu().isVisible());
}

// Customer and vehicle are asked first, the workshop comes from its setting; all three are
// printed. Cancelling the question writes nothing; the answers are offered again next time.
TEST_F(ReportButtonTest, AsksForCustomerAndVehicleAndPrintsThemWithTheWorkshop) {
    {
        // The stream is closed at the end of this scope, so workshop.ini is complete before start
        // reads it.
        std::ofstream ini(rig.file("workshop.ini"));
        ini << "[Report]\nWorkshop=Garage Smit, Utrecht\n";
    }
    rig.start(2000);
    rig.window->functionButton(Key::F7).click();
    const QString path = dir.filePath(QStringLiteral("handover.pdf"));
    rig.files.answer = [&](const FileQuestion&) { return path; };
    QString shownWorkshop;
    ReportDetails offered;
    std::optional<ReportDetails> answer;
    // Records the workshop text shown and the details offered, and returns whatever answer holds.
    // An empty answer cancels before any path is asked.
    menu().setReportDetailsAsker([&](const QString& workshop, const ReportDetails& last) {
        shownWorkshop = workshop;
        offered = last;
        return answer;
    });

    menu().reportButton().click();
    EXPECT_FALSE(QFile::exists(path)) << "cancelled before the path was asked";

    answer = ReportDetails{QStringLiteral("Jansen Transport"), QStringLiteral("DAF XF 12-ABC-3")};
    menu().reportButton().click();
    EXPECT_EQ(shownWorkshop, "Garage Smit, Utrecht");
    ASSERT_TRUE(QFile::exists(path));
    rig.window->functionButton(Key::F7).click();  // a saved report closed the menu
    // answer is still set here, so the asker sees the previous answers in offered.
    menu().reportButton().click();
    EXPECT_EQ(offered.customer, "Jansen Transport") << "the last answers are offered again";

    // pdftotext is looked up again here, because a null text alone would not tell the test that
    // the tool is missing.
    const QString text = PdfText(path);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    for (const char* expected : {"Garage Smit, Utrecht", "Jansen Transport", "DAF XF 12-ABC-3",
                                 "rkx-service A", "Generic Intel 500 kbit"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // No caption in the PDF may be followed by " :".
    EXPECT_FALSE(text.contains(QStringLiteral(" :"))) << "captions without the screen's colon";
}

}  // namespace
}  // namespace rkx::test
