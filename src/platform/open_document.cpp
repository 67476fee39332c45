#include "platform/open_document.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace rkx {

DocumentLauncher DesktopLauncher() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

bool OpenDocument(const QString& path, const DocumentLauncher& launch) {
    if (!QFileInfo(path).isFile()) return false;
    if (launch) launch(QUrl::fromLocalFile(path));
    return true;
}

}  // namespace rkx
