// The port selection overlay and the files next to the program that the window opens.
#include "main_window/port_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <iterator>

#include "main_window/dashboard_panel.h"
#include "main_window/function_button.h"
#include "main_window/help.h"
#include "platform/port_list.h"
#include "settings/small_files.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"
#include "windows/quickstart_window.h"

namespace rkx::test {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fixture whose rig never connects by itself. withComIni decides whether the rig provides com.ini,
// and the default constructor provides it.
class PortDialogTest : public ::testing::Test {
  protected:
    explicit PortDialogTest(bool withComIni = true) : rig(Options(withComIni)) {}
    static GuiRigOptions Options(bool withComIni) {
        GuiRigOptions options;
        options.withComIni = withComIni;
        options.autoConnect = false;
        return options;
    }

    PortDialog& dialog() { return rig.window->panel<rkx::PortDialog>(); }
    void open() { rig.window->portButton().click(); }
    // Picks a port through the manual panel and confirms it. The ASSERT inside this void helper
    // returns only from the helper, so the test goes on after a failure here.
    void chooseManually(const QString& port) {
        dialog().manualSelectButton().click();
        ASSERT_TRUE(dialog().manualPanel().isVisible());
        dialog().manualList().setCurrentText(port);
        dialog().manualOkButton().click();
    }

    GuiRig rig;
};

// With the rig's com.ini, the read-only field shows COM3 and the focus is on Cancel. Both the
// searching and manual panels are hidden. The manual list holds ten entries, of which the last is
// COM10.
TEST_F(PortDialogTest, OpensWithTheFocusOnCancel) {
    rig.start();
    open();
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().title(), "Communication port");
    EXPECT_EQ(dialog().edit().text(), "COM3");
    EXPECT_TRUE(dialog().edit().isReadOnly());
    EXPECT_EQ(rig.window->focusWidget(), &dialog().cancelButton());
    EXPECT_FALSE(dialog().searchingPanel().isVisible());
    EXPECT_FALSE(dialog().manualPanel().isVisible());
    EXPECT_EQ(dialog().manualList().count(), 10);
    EXPECT_EQ(dialog().manualList().itemText(9), "COM10");
}

// Two ports as the system the test runs on reports them: an adapter with all its details
// and a built-in port without any, and how the manual list shows each.
struct ReportedPorts {
    // The ports in the order setPorts receives them; the first is the adapter and the second is
    // the built-in port.
    std::vector<PortDetails> ports;
    // The text that the first item of the manual list is expected to show.
    std::string adapterLabel;
};

// On Windows the label puts the maker and serial in parentheses after the description. Elsewhere
// it lists description, maker, serial and the by-id path, separated by commas. In both cases the
// built-in port is shown by its path alone.
ReportedPorts PortsOfThisSystem() {
    if (ThisPortSystem() == PortSystem::Windows) {
        return {{{"COM3", "USB Serial Port", "FTDI", "A50285BI", ""}, {"COM1", "", "", "", ""}},
                "COM3  USB Serial Port (FTDI, serial A50285BI)"};
    }
    return {{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI",
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
             {"/dev/ttyS0", "", "", "", ""}},
            "/dev/ttyUSB0  FT232R USB UART, FTDI, serial A50285BI, "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"};
}

// The field must receive the device path, not the longer label. Selecting index 1 and then index 0
// makes the list change before the adapter is confirmed. The choice has to appear both in the edit
// and in the screen state.
TEST_F(PortDialogTest, ManualListDescribesEachPortAndTheFieldTakesItsDeviceName) {
    rig.start();
    open();
    const ReportedPorts reported = PortsOfThisSystem();
    const std::string adapter = reported.ports[0].path;
    dialog().setPorts(reported.ports);
    QComboBox& list = dialog().manualList();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0).toStdString(), reported.adapterLabel);
    EXPECT_EQ(list.itemText(1).toStdString(), reported.ports[1].path);
    EXPECT_EQ(list.currentText().toStdString(), adapter);
    dialog().manualSelectButton().click();
    list.setCurrentIndex(1);
    list.setCurrentIndex(0);
    dialog().manualOkButton().click();
    EXPECT_EQ(dialog().edit().text().toStdString(), adapter);
    EXPECT_EQ(rig.screen().portDialog.editCommport, adapter);
}

// listPorts is replaced so the test controls what the system reports. The test expects a new query
// each time the dialog opens, so a port added after the first opening shows up when the comm
// errors label opens it again.
TEST_F(PortDialogTest, OpeningAsksForThePortsThereAreNow) {
    rig.start();
    PortList now = {"/dev/ttyUSB0"};
    rig.window->listPorts = [&now] { return now; };
    open();
    EXPECT_EQ(rig.engine->ports().list(), now);
    EXPECT_EQ(dialog().manualList().count(), 1);
    rig.engine->ports().Cancel();
    now.push_back("/dev/ttyACM0");  // plugged in meanwhile
    rkx::test::PressMouse(&rig.window->commErrorsLabel(), Qt::LeftButton);
    EXPECT_EQ(rig.engine->ports().list(), now);
    EXPECT_EQ(dialog().manualList().count(), 2);
}

TEST_F(PortDialogTest, CommErrorsLabelOpensItToo) {
    rig.start();
    rkx::test::PressMouse(&rig.window->commErrorsLabel(), Qt::LeftButton);
    EXPECT_TRUE(dialog().isVisible());
}

TEST_F(PortDialogTest, ManualChoiceThenEscapeRestoresThePortInUse) {
    rig.start();
    open();
    chooseManually("COM7");
    EXPECT_EQ(dialog().edit().text(), "COM7");
    EXPECT_FALSE(dialog().manualPanel().isVisible());

    rkx::test::PressKey(&dialog().edit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().edit().text(), "COM3");
    EXPECT_EQ(rig.window->portButton().text(), "COM3");
    EXPECT_EQ(ReadAll(rig.file("com.ini"))[1], 'C');
    EXPECT_EQ(ReadAll(rig.file("com.ini"))[4], '3');
}

// Saving writes two records of 21 bytes each, 42 bytes in all. Each record is a length byte
// followed by its text. "COM10" gives 5 at byte 0 and the name at bytes 1 to 5. The second record
// starts at byte 21, with length 4 and the text "Fast" at bytes 22 to 25. The port is also taken
// at once.
TEST_F(PortDialogTest, SaveWritesTwoRecordsAndTakesThePort) {
    rig.start();
    open();
    chooseManually("COM10");
    dialog().saveButton().click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(rig.window->portButton().text(), "COM10");

    const std::vector<std::uint8_t> bytes = ReadAll(rig.file("com.ini"));
    ASSERT_EQ(bytes.size(), 42u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 6), "COM10");
    EXPECT_EQ(bytes[21], 4);
    EXPECT_EQ(std::string(bytes.begin() + 22, bytes.begin() + 26), "Fast");
    EXPECT_EQ(rig.port.name(), "COM10");
}

// The searching panel stays up while the search runs and is gone after 3000 of rig time, by which
// point the field shows the port that was found.
TEST_F(PortDialogTest, AutosearchShowsTheSearchingPanelUntilThePortIsFound) {
    rig.start();
    open();
    dialog().autoSearchButton().click();
    EXPECT_TRUE(dialog().searchingPanel().isVisible());
    rig.run(3000);
    EXPECT_FALSE(dialog().searchingPanel().isVisible());
    EXPECT_EQ(dialog().edit().text(), "COM3");
}

// Without Com_view.bat, the first click shows one plain box, closes the manual panel and launches
// nothing. Once the file exists, the next click shows no further box and launches exactly that
// file.
TEST_F(PortDialogTest, MissingDeviceListBatchIsReportedAndEndsTheManualChoice) {
    rig.window->deviceListBatchOnly = true;  // as on Windows, where the installation ships it
    rig.start();
    open();
    dialog().manualSelectButton().click();
    dialog().deviceManagerButton().click();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text, "Can't find:  Com_view.bat");
    EXPECT_EQ(rig.dialogs.shown[0].kind, BoxKind::Plain);
    EXPECT_FALSE(dialog().manualPanel().isVisible());
    EXPECT_TRUE(rig.launched.empty());

    std::ofstream(rig.file("Com_view.bat")) << "@echo off\n";
    dialog().deviceManagerButton().click();
    EXPECT_EQ(rig.dialogs.shown.size(), 1u);
    ASSERT_EQ(rig.launched.size(), 1u);
    EXPECT_TRUE(rig.launched[0].toLocalFile().endsWith("/Com_view.bat"));
}

// Same fixture, but with no com.ini next to the program.
class PortDialogWithoutComIniTest : public PortDialogTest {
  protected:
    PortDialogWithoutComIniTest() : PortDialogTest(false) {}
};

// Without com.ini the port button shows lowercase "com3" and the field starts empty. Saving with
// nothing chosen warns, keeps the dialog open and creates no com.ini.
TEST_F(PortDialogWithoutComIniTest, SaveWithoutACandidateWarnsAndWritesNothing) {
    rig.start();
    EXPECT_EQ(rig.window->portButton().text(), "com3");
    open();
    EXPECT_TRUE(dialog().edit().text().isEmpty());
    dialog().saveButton().click();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text,
              "Please click on the auto search button\r\nor select manually the COM port !!!");
    EXPECT_EQ(rig.dialogs.shown[0].kind, BoxKind::Warning);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(std::filesystem::exists(rig.file("com.ini")));
}

// ---- Help -----------------------------------------------------------------------------------

struct HelpCase {
    const char* name;
    // When set, the value is written to Language.ini as four raw bytes in the machine's byte
    // order.
    std::optional<std::int32_t> language;  // Language.ini content, none: no file
    // An empty name means no document is placed.
    const char* document;                  // the document placed next to the program
    // The texts of every box expected, in the order they are shown.
    std::vector<std::string> boxes;
    const char* opened;  // the document handed to the desktop, or ""
    // A desktop without a viewer, the page beside the program and the page the tool shows.
    bool viewer = true;
    const char* page = "";
    const char* shown = "";
};
// gtest uses this to print a case by its name in failure messages.
void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpTest : public ::testing::TestWithParam<HelpCase> {};

// Each case lays out Language.ini, the document and the page, then presses F1. It compares every
// box shown, the one file handed to the desktop (if any) and the quick-start window.
TEST_P(HelpTest, F1OpensTheDocumentOfTheLanguage) {
    const HelpCase& c = GetParam();
    GuiRigOptions options;
    options.autoConnect = false;
    GuiRig rig(options);
    if (c.language) {
        std::ofstream out(rig.file("Language.ini"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&*c.language), 4);
    }
    if (*c.document) std::ofstream(rig.file(c.document)) << "%PDF-1.4\n";
    if (*c.page) std::ofstream(rig.file(c.page)) << "<html><body><p>Quick-start</p></body></html>";
    rig.desktopHasViewer = c.viewer;
    rig.start();
    rkx::test::PressKey(rig.window.get(), Qt::Key_F1);

    std::vector<std::string> boxes;
    for (const auto& box : rig.dialogs.shown) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes);
    if (*c.opened) {
        ASSERT_EQ(rig.launched.size(), 1u);
        EXPECT_EQ(rig.launched[0].fileName(), QString::fromUtf8(c.opened));
    } else {
        EXPECT_TRUE(rig.launched.empty());
    }
    // The window may never have been created; a null window and a hidden one both count as not
    // shown.
    QuickStartWindow* window = rig.window->quickStartWindow();
    if (*c.shown) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QFileInfo(window->page()).fileName(), QString::fromUtf8(c.shown));
        EXPECT_EQ(window->browser().toPlainText(), "Quick-start");
    } else {
        EXPECT_TRUE(window == nullptr || !window->isVisible());
    }
}

// The cases expect the following. Code 3 picks the NL document and codes 1 and 2 pick ENG. A
// missing Language.ini is reported and ENG is used. A missing NL document is reported with no
// fallback to ENG. Without a viewer, the document is still handed to the desktop and the page of
// the same language is shown; a missing page is reported, and a page in another language is not
// used. A missing document is reported and its page is not shown. With a viewer, the page is never
// shown. Each case name becomes the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTest,
    ::testing::Values(
        HelpCase{"no_language_file_no_document",
                 std::nullopt,
                 "",
                 {"Can't find: Language.ini", "Can't find:  Quick-start Velmor R-KX (ENG).pdf"},
                 ""},
        HelpCase{"no_language_file_english_document",
                 std::nullopt,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {"Can't find: Language.ini"},
                 "Quick-start Velmor R-KX (ENG).pdf"},
        HelpCase{
            "dutch", 3, "Quick-start Velmor R-KX (NL).pdf", {}, "Quick-start Velmor R-KX (NL).pdf"},
        HelpCase{"dutch_missing",
                 3,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {"Can't find:  Quick-start Velmor R-KX (NL).pdf"},
                 ""},
        HelpCase{"english",
                 1,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {},
                 "Quick-start Velmor R-KX (ENG).pdf"},
        HelpCase{"other_code_is_english",
                 2,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {},
                 "Quick-start Velmor R-KX (ENG).pdf"},
        HelpCase{"no_viewer_shows_the_page",
                 1,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {},
                 "Quick-start Velmor R-KX (ENG).pdf",
                 false,
                 "Quick-start Velmor R-KX (ENG).html",
                 "Quick-start Velmor R-KX (ENG).html"},
        HelpCase{"no_viewer_dutch_page",
                 3,
                 "Quick-start Velmor R-KX (NL).pdf",
                 {},
                 "Quick-start Velmor R-KX (NL).pdf",
                 false,
                 "Quick-start Velmor R-KX (NL).html",
                 "Quick-start Velmor R-KX (NL).html"},
        HelpCase{"no_viewer_no_language_file",
                 std::nullopt,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {"Can't find: Language.ini"},
                 "Quick-start Velmor R-KX (ENG).pdf",
                 false,
                 "Quick-start Velmor R-KX (ENG).html",
                 "Quick-start Velmor R-KX (ENG).html"},
        HelpCase{"no_viewer_no_page",
                 1,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {"Can't find:  Quick-start Velmor R-KX (ENG).html"},
                 "Quick-start Velmor R-KX (ENG).pdf",
                 false},
        HelpCase{"no_viewer_only_the_other_language_page",
                 3,
                 "Quick-start Velmor R-KX (NL).pdf",
                 {"Can't find:  Quick-start Velmor R-KX (NL).html"},
                 "Quick-start Velmor R-KX (NL).pdf",
                 false,
                 "Quick-start Velmor R-KX (ENG).html"},
        HelpCase{"missing_document_is_reported_even_with_its_page",
                 1,
                 "",
                 {"Can't find:  Quick-start Velmor R-KX (ENG).pdf"},
                 "",
                 false,
                 "Quick-start Velmor R-KX (ENG).html"},
        HelpCase{"viewer_leaves_the_page_alone",
                 1,
                 "Quick-start Velmor R-KX (ENG).pdf",
                 {},
                 "Quick-start Velmor R-KX (ENG).pdf",
                 true,
                 "Quick-start Velmor R-KX (ENG).html"}),
    [](const auto& info) { return std::string(info.param.name); });

// An installed program keeps its pages in the shared-data folder beside its own bin folder.
TEST(QuickStartPageLookupTest, BesideTheProgramFirstThenTheSharedDataFolder) {
    // The folder name carries the run's random seed, and any leftover from an earlier run is
    // removed first.
    const auto root = std::filesystem::temp_directory_path() /
                      ("rkx-quickstart-lookup-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "share" / "rkx-service");
    // The bin folder is passed with a trailing "/", as in the build test below.
    const QString bin = QString::fromStdString((root / "bin").string()) + "/";
    const QStringList folders = QuickStartFolders(bin);
    const QString english = QuickStartPageName(language_ini::kHelpEnglish);
    const QString dutch = QuickStartPageName(language_ini::kHelpDutch);
    EXPECT_EQ(english, "Quick-start Velmor R-KX (ENG).html");
    EXPECT_EQ(dutch, "Quick-start Velmor R-KX (NL).html");

    // With neither folder holding the page, the lookup gives an empty QString.
    EXPECT_EQ(FindQuickStartPage(folders, english), QString());
    const auto shared = root / "share" / "rkx-service" / english.toStdString();
    std::ofstream(shared) << "<p>shared</p>";
    // Qt names files with "/" on every system.
    const auto asQt = [](const std::filesystem::path& p) {
        return QString::fromStdU16String(p.generic_u16string());
    };
    // The shared-data copy is found once it exists, and the copy beside the program takes over as
    // soon as it is created.
    EXPECT_EQ(FindQuickStartPage(folders, english), asQt(shared));
    const auto beside = root / "bin" / english.toStdString();
    std::ofstream(beside) << "<p>beside</p>";
    EXPECT_EQ(FindQuickStartPage(folders, english), asQt(beside));
    EXPECT_EQ(FindQuickStartPage(folders, dutch), QString()) << "no other language instead";
    // Runs even after failed EXPECTs, since those do not end the test.
    std::filesystem::remove_all(root);
}

TEST(QuickStartPageLookupTest, TheBuildPlacesBothPagesBesideTheProgram) {
    // The macro supplies the program folder as a string literal, which is joined with "/" at
    // compile time.
    const QStringList folders = QuickStartFolders(QStringLiteral(RKX_PROGRAM_FOLDER "/"));
    for (const std::string_view document : {language_ini::kHelpEnglish, language_ini::kHelpDutch}) {
        EXPECT_FALSE(FindQuickStartPage(folders, QuickStartPageName(document)).isEmpty())
            << document;
    }
}

// Alt+H opens the shortcuts window. F1 pressed there must launch the same English document as in
// the main window.
TEST(HelpFromShortcutsTest, F1InTheShortcutsWindowOpensTheSameDocument) {
    GuiRigOptions options;
    options.autoConnect = false;
    GuiRig rig(options);
    const std::int32_t english = 1;
    std::ofstream(rig.file("Language.ini"), std::ios::binary)
        .write(reinterpret_cast<const char*>(&english), 4);
    std::ofstream(rig.file("Quick-start Velmor R-KX (ENG).pdf")) << "%PDF-1.4\n";
    rig.start();
    rkx::test::PressKey(rig.window.get(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(rig.shortcuts->isVisible());
    rkx::test::PressKey(rig.shortcuts.get(), Qt::Key_F1);
    ASSERT_EQ(rig.launched.size(), 1u);
    EXPECT_EQ(rig.launched[0].fileName(), "Quick-start Velmor R-KX (ENG).pdf");
}

}  // namespace
}  // namespace rkx::test
