// Opening a document or batch file with the desktop's own application for it.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace rkx {

// Hands a file to the desktop: true when the desktop took it, false when it has nothing to
// open it with. Tests put a recorder in its place.
using DocumentLauncher = std::function<bool(const QUrl&)>;
DocumentLauncher DesktopLauncher();

enum class DocumentOpened {
    Opened,    // handed to the desktop's viewer
    Missing,   // no such file
    NoViewer,  // the file is there, the desktop cannot show it
};

// Opens `path` with `launch`; the caller reports a missing file and decides what to do
// without a viewer.
DocumentOpened OpenDocument(const QString& path, const DocumentLauncher& launch);

}  // namespace rkx
