// F1: the quick-start document in the language Language.ini names, opened with the
// desktop's viewer, or shown in the tool's own window where the desktop has none.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

#include "connection/engine.h"
#include "platform/open_document.h"

namespace rkx {

// The page a quick-start document is made from: its name with ".html" for ".pdf".
QString QuickStartPageName(std::string_view documentName);

// Where the pages are looked for, in this order: beside the program, as a build leaves them,
// then the program's shared-data folder of an installed layout (bin/../share/rkx-service/).
// `appFolder` ends with a separator; so does each folder returned.
QStringList QuickStartFolders(const QString& appFolder);

// The path of `pageName` in the first of `folders` that holds it; empty when none does.
QString FindQuickStartPage(const QStringList& folders, const QString& pageName);

// Shows a quick-start page in the tool's own window; false when it cannot be read.
using QuickStartShower = std::function<bool(const QString& path)>;

// Reads Language.ini afresh, reports a missing one and falls back to English, then opens
// the document or reports that it is missing. When the desktop cannot show the document
// (no opener, or the opener failed, which may be known only later), the page it is made
// from goes to `showPage`, looked for in `pageFolders`; a page that cannot be found or read
// is reported as missing. Boxes go through the engine like all others; `launch` must not
// answer after `engine` is gone.
void OpenHelp(const QString& appFolder, Engine& engine, const DocumentLauncher& launch,
              const QStringList& pageFolders, const QuickStartShower& showPage);

// "Open device manager": the batch file next to the program that lists the serial ports.
inline constexpr const char* kDeviceListBatch = "Com_view.bat";
void OpenDeviceList(const QString& appFolder, Engine& engine, const DocumentLauncher& launch);

}  // namespace rkx
