/*
 * Tests QtDialogs' message boxes on the Qt event loop: which BoxAnswer each way of ending a box
 * gives, how the box kind picks its icon and title, where a message's detail is shown, and how
 * BoxText rewrites line ends. RunBox sets the onBoxShown hook, which receives each
 * RecordingMessageBox once it is shown, reads from it and queues the answer. The answer then runs
 * inside the box's own modal loop, and showBox returns what it made of the ending. Every test
 * first makes the one shared QApplication through QtTestApp.
 */
#include "platform/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "platform/qt_test_app.h"
#include "support/qt_input.h"

namespace rkx {
namespace {

TEST(BoxTextTest, WindowsLineEndsBecomeLineBreaks) {
    // Any run of carriage returns next to a line feed, or a lone carriage return, becomes one line
    // break: "a\r\r\nb" and "a\n\rb" both give "a\nb". "a\r\n\r\nb" gives two breaks, so a blank
    // line survives. A trailing space is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"}, {"a\r\nb", "a\nb"},       {"a\r\r\nb", "a\nb"}, {"a\n\rb", "a\nb"},
        {"a\rb", "a\nb"},   {"a\r\n\r\nb", "a\n\nb"}, {"ECU ", "ECU "},
    };
    for (const auto& [in, out] : cases) {
        // Streaming `in` names the failing input in the report.
        EXPECT_EQ(BoxText(in), QString::fromLatin1(out)) << in;
    }
}

// Runs one box and answers it with `answer` once its own loop runs.
BoxAnswer RunBox(BoxKind kind, BoxButtons buttons, std::function<void(RecordingMessageBox&)> answer,
                 QMessageBox::Icon* icon = nullptr, QString* title = nullptr) {
    // The application must exist before QtDialogs builds any widget.
    test::QtTestApp();
    QtDialogs dialogs;
    dialogs.onBoxShown = [&](RecordingMessageBox& box) {
        if (icon) *icon = box.icon();
        if (title) *title = box.windowTitle();
        // Queued rather than called here, so the answer is handled by the box's running loop, as a
        // user's click would be. `answer` is captured by value because this lambda runs after the
        // hook has returned.
        QMetaObject::invokeMethod(
            &box, [&box, answer] { answer(box); }, Qt::QueuedConnection);
    };
    // Only kind and buttons vary between calls; the message is the same each time.
    return dialogs.showBox(kind, Message{MessageId::MappingFileUnreadable, "Error on reading file"},
                           buttons);
}

// Clicks the box's standard button `which`, the way a user would.
void Click(RecordingMessageBox& box, QMessageBox::StandardButton which) {
    box.button(which)->click();
}

// Ok and Esc both give Ok, but close() gives ClosedFromTitleBar, so a caller can tell the two
// apart.
TEST(QtDialogsTest, SingleOkBoxTellsTitleBarCloseApartFromOkAndEsc) {
    EXPECT_EQ(
        RunBox(BoxKind::Plain, BoxButtons::Ok, [](auto& box) { Click(box, QMessageBox::Ok); }),
        BoxAnswer::Ok);
    EXPECT_EQ(RunBox(BoxKind::Plain, BoxButtons::Ok,
                     [](auto& box) { rkx::test::PressKey(&box, Qt::Key_Escape); }),
              BoxAnswer::Ok);
    // close() stands in for the title bar's close button.
    EXPECT_EQ(RunBox(BoxKind::Information, BoxButtons::Ok, [](auto& box) { box.close(); }),
              BoxAnswer::ClosedFromTitleBar);
}

TEST(QtDialogsTest, QuestionsAnswerWithTheButtonPressed) {
    EXPECT_EQ(RunBox(BoxKind::Information, BoxButtons::CancelIgnore,
                     [](auto& box) { Click(box, QMessageBox::Ignore); }),
              BoxAnswer::Ignore);
    EXPECT_EQ(RunBox(BoxKind::Information, BoxButtons::CancelIgnore,
                     [](auto& box) { Click(box, QMessageBox::Cancel); }),
              BoxAnswer::Cancel);
    // Closed from the title bar or by Esc, a box with Cancel counts as Cancel.
    EXPECT_EQ(
        RunBox(BoxKind::Information, BoxButtons::CancelIgnore, [](auto& box) { box.close(); }),
        BoxAnswer::Cancel);
    EXPECT_EQ(RunBox(BoxKind::Information, BoxButtons::CancelIgnore,
                     [](auto& box) { rkx::test::PressKey(&box, Qt::Key_Escape); }),
              BoxAnswer::Cancel);
    EXPECT_EQ(
        RunBox(BoxKind::Warning, BoxButtons::YesNo, [](auto& box) { Click(box, QMessageBox::No); }),
        BoxAnswer::No);
    EXPECT_EQ(RunBox(BoxKind::Warning, BoxButtons::YesNo,
                     [](auto& box) { Click(box, QMessageBox::Yes); }),
              BoxAnswer::Yes);
}

TEST(QtDialogsTest, BoxEndedWithoutAnAnswerGoesNoFurther) {
    // A program ending under a box (Ctrl+C, kill) ends the box's loop with no button
    // clicked and no close: the caller must not read that as a title-bar close, which lets
    // some steps go on.
    const std::pair<BoxButtons, BoxAnswer> cases[] = {
        {BoxButtons::Ok, BoxAnswer::Ok},
        {BoxButtons::YesNo, BoxAnswer::No},
        {BoxButtons::CancelIgnore, BoxAnswer::Cancel},
    };
    // done(Rejected) ends the loop with no click and no close. Each button set must then give its
    // answer that goes no further: Ok for Ok, No for YesNo, Cancel for CancelIgnore.
    for (const auto& [buttons, expected] : cases) {
        EXPECT_EQ(RunBox(BoxKind::Warning, buttons, [](auto& box) { box.done(QDialog::Rejected); }),
                  expected);
    }
}

// Plain is the only kind without an icon, and it takes the program's own title.
TEST(QtDialogsTest, KindGivesIconAndTitle) {
    const std::tuple<BoxKind, QMessageBox::Icon, const char*> cases[] = {
        {BoxKind::Plain, QMessageBox::NoIcon, "R-KX service"},
        {BoxKind::Information, QMessageBox::Information, "Information"},
        {BoxKind::Warning, QMessageBox::Warning, "Warning"},
        {BoxKind::Error, QMessageBox::Critical, "Error"},
    };
    for (const auto& [kind, expectedIcon, expectedTitle] : cases) {
        QMessageBox::Icon icon{};
        QString title;
        // Icon and title are read in the hook, while the box is still up.
        RunBox(
            kind, BoxButtons::Ok, [](auto& box) { Click(box, QMessageBox::Ok); }, &icon, &title);
        EXPECT_EQ(icon, expectedIcon);
        EXPECT_EQ(title, QString::fromLatin1(expectedTitle));
    }
}

TEST(QtDialogsTest, DetailGoesUnderTheMainTextWhichStaysAsItIs) {
    test::QtTestApp();
    QtDialogs dialogs;
    QString text, informative;
    // Text and informative text are captured before the box is answered.
    dialogs.onBoxShown = [&](RecordingMessageBox& box) {
        text = box.text();
        informative = box.informativeText();
        QMetaObject::invokeMethod(
            &box, [&box] { Click(box, QMessageBox::Ok); }, Qt::QueuedConnection);
    };
    dialogs.showBox(
        BoxKind::Error,
        Message{MessageId::PortNotAvailable, "COM port not available or USB cable not connected",
                "/dev/ttyUSB0: permission denied.\n    sudo usermod -aG dialout $USER"},
        BoxButtons::Ok);
    // The main text comes through unchanged, while the detail becomes the informative text.
    EXPECT_EQ(text, "COM port not available or USB cable not connected");
    EXPECT_EQ(informative, "/dev/ttyUSB0: permission denied.\n    sudo usermod -aG dialout $USER");

    // The same hook runs again and overwrites both strings, so an empty informative text shows
    // that this second box set none.
    dialogs.showBox(BoxKind::Plain, Message{MessageId::HelpNotFound, "no detail"}, BoxButtons::Ok);
    EXPECT_TRUE(informative.isEmpty()) << "no detail, no informative text";
    EXPECT_EQ(text, "no detail");
}

}  // namespace
}  // namespace rkx
