// Opening a document or batch file with the desktop's own application for it.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace rkx {

// Hands a file to the desktop; tests put a recorder in its place.
using DocumentLauncher = std::function<void(const QUrl&)>;
DocumentLauncher DesktopLauncher();

// Opens `path` with `launch`. False only when the file does not exist, which the caller
// reports; a desktop without a viewer for the file type is not reported.
bool OpenDocument(const QString& path, const DocumentLauncher& launch);

}  // namespace rkx
