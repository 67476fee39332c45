// Opening a document or batch file with the desktop's own application for it.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace rkx {

// Hands a file to the desktop and reports once, through `done`, whether the desktop showed
// it: false when it has nothing to open it with or its opener failed. The answer may come
// later, from the event loop (an opener is a program of its own). Tests put a recorder in
// its place.
using DocumentDone = std::function<void(bool opened)>;
using DocumentLauncher = std::function<void(const QUrl&, DocumentDone done)>;
DocumentLauncher DesktopLauncher();

enum class DocumentOpened {
    Opened,    // handed to the desktop's viewer
    Missing,   // no such file
    NoViewer,  // the file is there, the desktop cannot show it
};

// Opens `path` with `launch` and tells `outcome` how it went: at once for a missing file,
// when the desktop has answered otherwise. The caller reports a missing file and decides
// what to do without a viewer.
void OpenDocument(const QString& path, const DocumentLauncher& launch,
                  const std::function<void(DocumentOpened)>& outcome);

}  // namespace rkx
