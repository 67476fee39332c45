// The service report as a PDF: one page for a plain report, two at most with a long
// comparison, and nothing left behind when it cannot be written.
#include "report/report_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/qt_test_app.h"
#include "settings/field_ranges.h"

namespace rkx::test {
namespace {

// A report with controller settings but no comparison and no test results, which fits on one page.
// Each access box is copied with its caption, ticked where its value is 1.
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
    // Every pump field goes to its maximum, or to 1 where the maximum is not positive, so that it
    // differs from the default settings in `file`.
    for (const auto& p : kPumpFields) editor.*p.member = p.info.max > 0 ? p.info.max : 1;
    for (const auto& signal : kCanSignals) {
        // Through pointers to members, every CAN field of every signal is set to its maximum.
        for (const auto& c : kCanFields) (editor.*signal.member).*c.member = c.info.max;
    }
    ReportComparison c;
    c.file = "/home/technician/customers/a-very-long-folder-name/another-folder/truck-42.Rkx";
    c.fileVersion = "RKXAAC001";
    c.unsavedChanges = true;
    // The differences between the default settings and the edited ones fill the comparison table.
    c.differences = CompareSettings(file, editor);
    r.comparison = c;
    r.lastPumpTest = PumpTestRun{"2026-12-17 09:12:00", 40, 95, r.serial};
    r.lastFlowTest = FlowTestResult{"2026-12-17 09:20:05", 55, 60, 1.5, 90.0, r.serial};
    r.workshop = "Garage Smit, Utrecht";
    r.customer = "Jansen Transport";
    r.vehicle = "DAF XF 12-ABC-3";
    return r;
}

// Counts page objects by searching for "/Type /Page" and skipping the "/Type /Pages" tree node.
// The character 11 bytes after a match, the length of "/Type /Page", is "s" only for that node.
// Each search restarts one byte after the last match.
int PageObjects(const QByteArray& pdf) {
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1)) {
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    }
    return pages;
}

// What poppler's tools read from a PDF: its text (one page, or all with 0) and its page
// count. Null text and -1 pages when the tools are not installed.
QString PdfText(const QString& path, int page = 0) {
    // A null string when pdftotext is missing lets callers skip. "-f n -l n" limits the output to
    // page n, and "-" sends the text to standard output.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess p;
    p.start(tool, args << path << QStringLiteral("-"));
    // Waits at most Qt's default of 30 seconds.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // -1 means pdfinfo is missing, while 0 means its output had no "Pages:" line.
    if (tool.isEmpty()) return -1;
    QProcess p;
    p.start(tool, {path});
    p.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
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
        // ReportWrite tests true on success; otherwise `error` holds the reason.
        const ReportWrite written = WriteServiceReportPdf(c.report, path);
        ASSERT_TRUE(written) << written.error;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // A PDF header at the start and an end-of-file marker at the end show that the file was
        // written in full.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(PageObjects(pdf), c.pages);
        // The page count worked out without writing must agree with the pages actually written.
        EXPECT_EQ(ServiceReportPageCount(c.report), c.pages);
        // For the pictures kept with the documentation.
        if (const QByteArray out = qgetenv("RKX_REPORT_SAMPLE_DIR"); !out.isEmpty()) {
            // Any earlier sample is removed first, because QFile::copy does not overwrite an
            // existing file.
            QFile::remove(QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(c.name)));
            QFile::copy(path,
                        QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(c.name)));
        }
    }
    // Only the two PDFs remain, so writing leaves no temporary file beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

TEST_F(ReportPdf, UnwritablePathSaysWhereAndLeavesNothing) {
    // The folder "missing" is never created, so the write must fail.
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    const ReportWrite written = WriteServiceReportPdf(PlainReport(), path);
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("Could not write the report"), std::string::npos);
    // The error names the path it could not write.
    EXPECT_NE(written.error.find(path.toStdString()), std::string::npos) << written.error;
    // Neither a file nor a folder is left behind.
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A report replacing an earlier one at the same path replaces it whole.
TEST_F(ReportPdf, RewritingReplacesTheEarlierFile) {
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    // The two-page report goes first, so a single page afterwards shows that none of it was kept.
    ASSERT_TRUE(WriteServiceReportPdf(FullReport(), path));
    ASSERT_TRUE(WriteServiceReportPdf(PlainReport(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PageObjects(file.readAll()), 1);
}

// Whatever the length of the comparison, the signature block goes over to a second page only
// with rows of the comparison above it, under the repeated table head.
TEST_F(ReportPdf, TheSignatureBlockNeverStandsAloneOnAPage) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        GTEST_SKIP() << "pdftotext and pdfinfo are not installed";
    }
    const ServiceReport full = FullReport();
    const std::size_t most = full.comparison->differences.size();
    int twoPageReports = 0;
    // The comparison is cut to every length from one row to all of them. The page count is worked
    // out for each, and it must never pass two.
    for (std::size_t rows = 1; rows <= most; ++rows) {
        SCOPED_TRACE(rows);
        ServiceReport r = full;
        r.comparison->differences.resize(rows);
        const int pages = ServiceReportPageCount(r);
        ASSERT_LE(pages, 2);
        if (pages == 1) continue;
        ++twoPageReports;
        const QString path = dir.filePath(QStringLiteral("r%1.pdf").arg(rows));
        ASSERT_TRUE(WriteServiceReportPdf(r, path));
        EXPECT_EQ(PdfPages(path), 2);
        const QString second = PdfText(path, 2);
        // "Technician" marks the signature block, and "In the editor" the repeated table head.
        EXPECT_TRUE(second.contains(QStringLiteral("Technician")));
        EXPECT_TRUE(second.contains(QStringLiteral("In the editor"))) << "the table head";
        const FieldDifference& last = r.comparison->differences.back();
        EXPECT_TRUE(second.contains(QString::fromStdString(last.caption)))
            << "the last row goes with the signature:\n"
            << second.toStdString();
        // The signature block must not also appear on the first page.
        EXPECT_FALSE(PdfText(path, 1).contains(QStringLiteral("Technician")));
    }
    // At least one length must spill over, or this test checks nothing.
    EXPECT_GT(twoPageReports, 0) << "the longest comparison takes two pages";
}

// The hand-over: who wrote it with which tool, for whom; captions without the screen's colon.
TEST_F(ReportPdf, NamesTheWorkshopCustomerVehicleAndTool) {
    ServiceReport r = PlainReport();
    r.toolName = "rkx-cli";
    r.workshop = "Garage Smit";
    r.customer = "Jansen Transport";
    r.vehicle = "DAF XF 12-ABC-3";
    const QString path = dir.filePath(QStringLiteral("handover.pdf"));
    ASSERT_TRUE(WriteServiceReportPdf(r, path));
    // The skip comes after the write, so writing is still tested without pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const QString text = PdfText(path);
    for (const char* expected : {"Workshop:", "Garage Smit", "Customer:", "Jansen Transport",
                                 "Vehicle:", "DAF XF 12-ABC-3", "rkx-cli A1.03"}) {
        // The tool's name and its version appear together, as "rkx-cli A1.03".
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Load input"))) << text.toStdString();
    // The caption is printed without the colon, and without the space before it, that the screen
    // uses.
    EXPECT_FALSE(text.contains(QStringLiteral("Load input :")));
}

}  // namespace
}  // namespace rkx::test
