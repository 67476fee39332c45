// The quick-start page in the tool's own window, from the pages the build places beside the
// program: every picture the page names is drawn, and a page that cannot be read changes
// nothing.
#include "windows/quickstart_window.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <filesystem>
#include <fstream>

#include "platform/qt_test_app.h"

namespace rkx::test {
namespace {

// The images the shown document names, and those of them it has nothing to draw for.
struct Images {
    std::vector<std::string> named;
    std::vector<std::string> missing;
};

Images ImagesOf(QTextDocument& document) {
    Images images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            images.named.push_back(name.toStdString());
            const QVariant picture = document.resource(QTextDocument::ImageResource, QUrl(name));
            if (!picture.isValid() || picture.value<QImage>().isNull()) {
                images.missing.push_back(name.toStdString());
            }
        }
    }
    return images;
}

class QuickStartWindowTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuickStartWindowTest, ShowsThePageTheBuildPlacedBesideTheProgram) {
    // QtTestApp() is called before the window is constructed, so the widget is built with the
    // application already in place.
    QtTestApp();
    QuickStartWindow window;
    // The page path is the build's program folder, a slash, then the parameter's file name. The
    // same string is later compared with window.page(), so load() must keep the path exactly as
    // given.
    const QString page = QStringLiteral(RKX_PROGRAM_FOLDER "/") + QString::fromUtf8(GetParam());
    ASSERT_TRUE(window.load(page));
    EXPECT_EQ(window.page(), page);
    EXPECT_EQ(window.windowTitle(), "Quick-start Velmor R-KX");
    QTextDocument& document = *window.browser().document();
    EXPECT_TRUE(document.toPlainText().contains("Velmor R-KX"));
    // A cursor position of 0 means the browser has not scrolled or moved into the page after
    // loading.
    EXPECT_EQ(window.browser().textCursor().position(), 0) << "opens at the top";
    const Images images = ImagesOf(document);
    // Each image fragment adds one name, and repeats are kept. So eight uses of one picture would
    // also pass this bound.
    EXPECT_GE(images.named.size(), 8u) << "the product and the function buttons";
    // Comparing with an empty vector, rather than checking a size, makes a failure print the names
    // that have no picture.
    EXPECT_EQ(images.missing, std::vector<std::string>{});
}

// Test names may hold only letters, digits and underscores, so the file names are not used. Index
// 0 is named english and every other index dutch.
INSTANTIATE_TEST_SUITE_P(Languages, QuickStartWindowTest,
                         ::testing::Values("Quick-start Velmor R-KX (ENG).html",
                                           "Quick-start Velmor R-KX (NL).html"),
                         [](const auto& info) { return info.index == 0 ? "english" : "dutch"; });

TEST(QuickStartWindowLoadTest, AnUnreadablePageKeepsThePageShown) {
    QtTestApp();
    const auto folder = std::filesystem::temp_directory_path() / "rkx-quickstart-window-test";
    std::filesystem::create_directories(folder);
    const auto good = folder / "page.html";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load() reads it.
    std::ofstream(good) << "<html><head><title>First</title></head><body><p>kept</p></body></html>";

    QuickStartWindow window;
    ASSERT_TRUE(window.load(QString::fromStdString(good.string())));
    // Two ways to fail: a path that does not exist and a path that is a directory. After each, the
    // page, text and title must still be those of the first page.
    for (const auto& bad : {folder / "missing.html", folder}) {
        SCOPED_TRACE(bad.string());
        EXPECT_FALSE(window.load(QString::fromStdString(bad.string())));
        EXPECT_EQ(window.page().toStdString(), good.string());
        EXPECT_EQ(window.browser().toPlainText(), "kept");
        EXPECT_EQ(window.windowTitle(), "First");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rkx::test
