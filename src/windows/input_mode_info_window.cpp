/*
 * Shows a fixed explanation of the four input modes in a read-only text view that fills a
 * top-level window. Lines supplies the text and the constructor joins it into the view. toggle
 * shows or hides the window and calls placeOver each time it shows it, so the window follows the
 * main window's position and the height given at that moment.
 */
#include "windows/input_mode_info_window.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "look/colours.h"

namespace rkx {

QStringList InputModeInfoWindow::Lines() {
    // Each empty entry becomes a blank line between two modes once the list is joined with
    // newlines.
    return {
        QStringLiteral("Mode 0:"),
        QStringLiteral("Injector signal - active low"),
        QStringLiteral("If input continuous low - Max pump control"),
        QStringLiteral("If input continuous high - Min pump control"),
        QStringLiteral("Enable pin is activating pump - Signal low is active"),
        QStringLiteral("No action to CAN signals"),
        QString(),
        QStringLiteral("Mode 1:"),
        QStringLiteral("PWM signal - active high"),
        QStringLiteral("If input continuous high - Max pump control"),
        QStringLiteral("If input contionus low - Min pump control"),
        QStringLiteral("Enable pin is activating pump - Signal low is active"),
        QStringLiteral("No action to CAN signals"),
        QString(),
        QStringLiteral("Mode 2:"),
        QStringLiteral("PWM based on CAN message RPM and Injection time"),
        QStringLiteral("CAN time out after 100ms"),
        QStringLiteral("Enable pin is activating pump - Signal low is active"),
        QStringLiteral("If CAN connection is lost - Min pump control (if pump was enabled)"),
        QString(),
        QStringLiteral("Mode 3:"),
        QStringLiteral("PWM based on CAN message RPM and Injection time"),
        QStringLiteral("CAN time out after 100ms"),
        QStringLiteral("Pump enable signal CAN-bus controlled"),
        QStringLiteral("If CAN connection is lost - Max pump control (if pump was enabled)"),
    };
}

// The window asks for a title, system menu, maximise and close buttons, and to stay above other
// windows; no minimise button is requested.
InputModeInfoWindow::InputModeInfoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Mode on input signals info:"));
    resize(kWidth, kHeight);
    PaintBackground(*this, kWindowColour);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo1"));
    text_->setReadOnly(true);
    // Without wrapping, a line wider than the view is reached through the horizontal scroll bar,
    // which is always shown, like the vertical one.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(Lines().join(QLatin1Char('\n')));
    // The grey #3c3c3c matches kWindowColour 0x3C3C3C, whose equal bytes read the same in either
    // byte order.
    text_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { color: #f0f0f0; background-color: #3c3c3c; border: none; }"));
    text_->document()->setDocumentMargin(8);
    QFont font = text_->font();
    font.setPointSize(11);
    text_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    // Zero margins let the text view cover the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
}

QString InputModeInfoWindow::text() const {
    return text_->toPlainText();
}

void InputModeInfoWindow::placeOver(const QPoint& mainTopLeft, int height) {
    move(mainTopLeft + QPoint(5, 30));
    // Only the height changes, and the width stays what it was (710 at first). A main window at
    // (100, 200) puts this one at (105, 230).
    resize(width(), height);
}

void InputModeInfoWindow::toggle(const QPoint& mainTopLeft, int height) {
    if (isVisible()) {
        hide();
        return;
    }
    placeOver(mainTopLeft, height);
    show();
}

}  // namespace rkx
