#include "platform/open_document.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <memory>

namespace rkx {

namespace {

#ifndef Q_OS_WIN
// xdg-open as a program of its own: it exits non-zero when the desktop has no viewer for
// the file (or its viewer failed), which QDesktopServices does not pass on.
void OpenWithXdgOpen(const QUrl& url, DocumentDone done) {
    auto* opener = new QProcess;
    auto answered = std::make_shared<bool>(false);
    const auto answer = [opener, answered, done = std::move(done)](bool opened) {
        if (*answered) return;
        *answered = true;
        opener->deleteLater();
        if (done) done(opened);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [answer](int code, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [answer](QProcess::ProcessError error) {
                         // A crash is followed by finished(); a failed start is not.
                         if (error == QProcess::FailedToStart) answer(false);
                     });
    // Its output would only clutter the terminal the tool was started from.
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {url.toLocalFile()});
}
#endif

}  // namespace

DocumentLauncher DesktopLauncher() {
#ifdef Q_OS_WIN
    // The shell's "open" answers at once whether an application took the file.
    return [](const QUrl& url, DocumentDone done) {
        const bool opened = QDesktopServices::openUrl(url);
        if (done) done(opened);
    };
#else
    return [](const QUrl& url, DocumentDone done) { OpenWithXdgOpen(url, std::move(done)); };
#endif
}

void OpenDocument(const QString& path, const DocumentLauncher& launch,
                  const std::function<void(DocumentOpened)>& outcome) {
    if (!QFileInfo(path).isFile()) {
        if (outcome) outcome(DocumentOpened::Missing);
        return;
    }
    if (!launch) {
        if (outcome) outcome(DocumentOpened::NoViewer);
        return;
    }
    launch(QUrl::fromLocalFile(path), [outcome](bool opened) {
        if (outcome) outcome(opened ? DocumentOpened::Opened : DocumentOpened::NoViewer);
    });
}

}  // namespace rkx
