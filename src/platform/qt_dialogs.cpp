#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <algorithm>

namespace rkx {

QString BoxText(const std::string& text) {
    QString out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            std::size_t j = i;
            while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
            out += QString::fromUtf8(text.data() + i, static_cast<qsizetype>(j - i));
            i = j;
            continue;
        }
        int feeds = 0;
        while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
            if (text[i] == '\n') ++feeds;
            ++i;
        }
        out += QString(std::max(feeds, 1), QLatin1Char('\n'));
    }
    return out;
}

QString BoxTitle(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return QStringLiteral("Information");
        case BoxKind::Warning:
            return QStringLiteral("Warning");
        case BoxKind::Error:
            return QStringLiteral("Error");
        case BoxKind::Plain:
            break;
    }
    return QStringLiteral("R-KX service");
}

void RecordingMessageBox::closeEvent(QCloseEvent* event) {
    // Esc and the buttons click a button; only the title bar (or the window manager) closes
    // the box without one.
    if (clickedButton() == nullptr) closedFromTitleBar_ = true;
    QMessageBox::closeEvent(event);
}

namespace {

// Off by default; QT_LOGGING_RULES="rkx.*.debug=true" tells which box is waiting for an
// answer (scripts and people without a screen to look at).
Q_LOGGING_CATEGORY(lcBoxes, "rkx.boxes", QtWarningMsg)

QMessageBox::Icon IconFor(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return QMessageBox::Information;
        case BoxKind::Warning:
            return QMessageBox::Warning;
        case BoxKind::Error:
            return QMessageBox::Critical;
        case BoxKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsFor(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::CancelIgnore:
            return QMessageBox::Cancel | QMessageBox::Ignore;
        case BoxButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

BoxAnswer QtDialogs::showBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    RecordingMessageBox box(IconFor(kind), BoxTitle(kind), BoxText(message.text),
                            ButtonsFor(buttons), parent_);
    box.setTextFormat(Qt::PlainText);
    // The main text stays word for word; the port's name and the system's reason go under it.
    if (!message.detail.empty()) box.setInformativeText(BoxText(message.detail));
    if (buttons == BoxButtons::CancelIgnore) box.setDefaultButton(QMessageBox::Cancel);
    if (buttons == BoxButtons::YesNo) box.setDefaultButton(QMessageBox::Yes);
    if (onBoxShown) onBoxShown(box);
    qCDebug(lcBoxes).noquote() << "box shown:" << box.windowTitle() << "-" << box.text();
    box.exec();

    // A single-OK box closed from its title bar is the one case some callers treat apart.
    if (buttons == BoxButtons::Ok && box.closedFromTitleBar()) return BoxAnswer::ClosedFromTitleBar;
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return BoxAnswer::Yes;
        case QMessageBox::No:
            return BoxAnswer::No;
        case QMessageBox::Cancel:
            return BoxAnswer::Cancel;
        case QMessageBox::Ignore:
            return BoxAnswer::Ignore;
        case QMessageBox::Ok:
            return BoxAnswer::Ok;
        default:
            break;
    }
    // No button at all: the box's loop was ended under it because the program is ending.
    // The answer that goes no further, so nothing starts on the way out.
    switch (buttons) {
        case BoxButtons::YesNo:
            return BoxAnswer::No;
        case BoxButtons::CancelIgnore:
            return BoxAnswer::Cancel;
        case BoxButtons::Ok:
            break;
    }
    return BoxAnswer::Ok;
}

}  // namespace rkx
