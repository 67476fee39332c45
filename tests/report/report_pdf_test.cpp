// The service report as a PDF: one page for a plain report, two at most with a long
// comparison, and nothing left behind when it cannot be written.
#include "report/report_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/qt_test_app.h"
#include "settings/field_ranges.h"

namespace rkx::test {
namespace {

ServiceReport PlainReport() {
    ServiceReport r;
    r.printedAt = "2026-12-17 10:30";
    r.toolVersion = "A1.03";
    r.interfaceVersion = "C01AAB003";
    r.controllerVersion = "RKXAAC001";
    r.serial = "123456";
    ControllerSettings s;
    s.Load_input = 1;
    s.RpmCan.flag_Mode = 1;
    s.RpmCan.Mode_Num = 5;
    r.settings = ReportSettings(s, std::vector<std::string>{"Generic"});
    for (const auto& box : kAccessBoxes)
        r.access.push_back({std::string(box.caption), box.value == 1});
    return r;
}

// Everything the report can hold at once: every field differing from the file, a file
// name too long for its line, both test results.
ServiceReport FullReport() {
    ServiceReport r = PlainReport();
    ControllerSettings file;
    ControllerSettings editor;
    for (const auto& p : kPumpFields) editor.*p.member = p.info.max > 0 ? p.info.max : 1;
    for (const auto& signal : kCanSignals) {
        for (const auto& c : kCanFields) (editor.*signal.member).*c.member = c.info.max;
    }
    ReportComparison c;
    c.file = "/home/technician/customers/a-very-long-folder-name/another-folder/truck-42.Rkx";
    c.fileVersion = "RKXAAC001";
    c.unsavedChanges = true;
    c.differences = CompareSettings(file, editor);
    r.comparison = c;
    r.lastPumpTest = PumpTestRun{"2026-12-17 09:12:00", 40, 95};
    r.lastFlowTest = FlowTestResult{"2026-12-17 09:20:05", 55, 60, 1.5, 90.0};
    return r;
}

int PageObjects(const QByteArray& pdf) {
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1)) {
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    }
    return pages;
}

class ReportPdf : public ::testing::Test {
  protected:
    void SetUp() override {
        QtTestApp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(ReportPdf, PlainReportIsOnePageAndAFullOneTwo) {
    struct Case {
        const char* name;
        ServiceReport report;
        int pages;
    } cases[] = {
        {"plain.pdf", PlainReport(), 1},
        {"full.pdf", FullReport(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const ReportWrite written = WriteServiceReportPdf(c.report, path);
        ASSERT_TRUE(written) << written.error;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(PageObjects(pdf), c.pages);
        EXPECT_EQ(ServiceReportPageCount(c.report), c.pages);
        // For the pictures kept with the documentation.
        if (const QByteArray out = qgetenv("RKX_REPORT_SAMPLE_DIR"); !out.isEmpty()) {
            QFile::remove(QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(c.name)));
            QFile::copy(path,
                        QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(c.name)));
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

TEST_F(ReportPdf, UnwritablePathSaysWhereAndLeavesNothing) {
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    const ReportWrite written = WriteServiceReportPdf(PlainReport(), path);
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("Could not write the report"), std::string::npos);
    EXPECT_NE(written.error.find(path.toStdString()), std::string::npos) << written.error;
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A report replacing an earlier one at the same path replaces it whole.
TEST_F(ReportPdf, RewritingReplacesTheEarlierFile) {
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(WriteServiceReportPdf(FullReport(), path));
    ASSERT_TRUE(WriteServiceReportPdf(PlainReport(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PageObjects(file.readAll()), 1);
}

}  // namespace
}  // namespace rkx::test
