#include "platform/open_document.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace rkx {

DocumentLauncher DesktopLauncher() {
    // The desktop says no when no application is registered for the file, or when its
    // opener itself is missing (a Linux desktop without xdg-open). An opener that starts
    // and only then finds no viewer is not seen here.
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

DocumentOpened OpenDocument(const QString& path, const DocumentLauncher& launch) {
    if (!QFileInfo(path).isFile()) return DocumentOpened::Missing;
    if (!launch || !launch(QUrl::fromLocalFile(path))) return DocumentOpened::NoViewer;
    return DocumentOpened::Opened;
}

}  // namespace rkx
