#include "platform/program_fonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include "platform/qt_test_app.h"

namespace rkx {
namespace {

// A DejaVu Sans file to copy: the Windows build's own beside the test, or the system's.
QString SomeDejaVuSans() {
    for (const QString& candidate :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/DejaVuSans.ttf"),
          QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        if (QFile::exists(candidate)) return candidate;
    }
    return {};
}

class ProgramFontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::QtTestApp();
        ASSERT_TRUE(program.isValid());
    }
    QString fontsFolder() const { return program.filePath(QStringLiteral("fonts")); }
    QTemporaryDir program;
};

TEST_F(ProgramFontsTest, NoFolderAddsNothing) {
    EXPECT_TRUE(LoadProgramFonts(program.path()).isEmpty());
}

// A damaged file is passed over with a warning; the good one beside it still comes in.
TEST_F(ProgramFontsTest, AddsTheFontsBesideTheProgramAndPassesOverADamagedOne) {
    ASSERT_TRUE(QDir().mkpath(fontsFolder()));
    QFile broken(fontsFolder() + QStringLiteral("/broken.ttf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font at all");
    broken.close();
    EXPECT_TRUE(LoadProgramFonts(program.path()).isEmpty());

    const QString source = SomeDejaVuSans();
    if (source.isEmpty()) GTEST_SKIP() << "no DejaVuSans.ttf to copy";
    ASSERT_TRUE(QFile::copy(source, fontsFolder() + QStringLiteral("/DejaVuSans.ttf")));
    const QStringList families = LoadProgramFonts(program.path());
    EXPECT_EQ(families, QStringList{QStringLiteral("DejaVu Sans")});
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}

}  // namespace
}  // namespace rkx
