// F1: the quick-start document in the language Language.ini names, opened with the
// desktop's viewer.
#pragma once

#include <QString>

#include "connection/engine.h"
#include "platform/open_document.h"

namespace rkx {

// Reads Language.ini afresh, reports a missing one and falls back to English, then opens
// the document or reports that it is missing. Boxes go through the engine like all others.
void OpenHelp(const QString& appFolder, Engine& engine, const DocumentLauncher& launch);

// "Open device manager": the batch file next to the program that lists the serial ports.
inline constexpr const char* kDeviceListBatch = "Com_view.bat";
void OpenDeviceList(const QString& appFolder, Engine& engine, const DocumentLauncher& launch);

}  // namespace rkx
