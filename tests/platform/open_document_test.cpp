/*
 * Tests OpenDocument with DesktopLauncher on non-Windows systems. A temporary directory is put
 * first on PATH, and each test writes a shell script named xdg-open into it. The script records
 * the argument it received and exits with a chosen status. Each test then waits for the
 * asynchronous outcome and compares it with a DocumentOpened value.
 */
#include "platform/open_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "platform/qt_test_app.h"

namespace rkx {
namespace {

#ifndef Q_OS_WIN
// The desktop's opener replaced by a script on PATH that exits with a given status, as
// xdg-open does when it finds no viewer for the file.
class DesktopOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::QtTestApp();
        ASSERT_TRUE(bin.isValid());
        savedPath = qgetenv("PATH");
        // Prepended so the fake opener is found before any real one; TearDown restores the saved
        // PATH.
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + savedPath);
        // A name with spaces, brackets and non-ASCII letters, to check that it reaches the opener
        // as one whole argument.
        document = bin.path() + QStringLiteral("/Quick-start Jörg (ENG).pdf");
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    void opener(int status) {
        QFile script(bin.path() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its first argument, unchanged, into a file named handed in bin, then
        // exits with the given status.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1/handed'\nexit %2\n")
                         .arg(bin.path())
                         .arg(status)
                         .toUtf8());
        script.close();
        // The owner's execute bit is needed for the script to be run as a program.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }

    std::optional<DocumentOpened> open() {
        std::optional<DocumentOpened> outcome;
        OpenDocument(document, DesktopLauncher(), [&](DocumentOpened o) { outcome = o; });
        (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 5000);
        return outcome;
    }

    QTemporaryDir bin;
    QByteArray savedPath;
    QString document;
};

TEST_F(DesktopOpenerTest, AnOpenerThatFindsNoViewerIsNoticed) {
    opener(3);  // xdg-open: "no application found"
    EXPECT_EQ(open(), DocumentOpened::NoViewer);
}

TEST_F(DesktopOpenerTest, AnOpenerThatSucceedsOpensTheFileByItsWholeName) {
    opener(0);
    EXPECT_EQ(open(), DocumentOpened::Opened);
    QFile handed(bin.path() + QStringLiteral("/handed"));
    ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(handed.readAll()), document);
}

TEST_F(DesktopOpenerTest, NoOpenerAtAll) {
    // PATH is replaced outright rather than extended, so no opener can be found at all.
    qputenv("PATH", bin.path().toLocal8Bit());  // holds no xdg-open
    EXPECT_EQ(open(), DocumentOpened::NoViewer);
}

TEST_F(DesktopOpenerTest, AMissingFileNeverReachesTheOpener) {
    opener(0);
    document += QStringLiteral(".gone");
    EXPECT_EQ(open(), DocumentOpened::Missing);
    // No handed file means the script never ran.
    EXPECT_FALSE(QFile::exists(bin.path() + QStringLiteral("/handed")));
}
#endif

}  // namespace
}  // namespace rkx
