#include "main_window/help.h"

#include <filesystem>

#include "settings/small_files.h"

namespace rkx {

void OpenHelp(const QString& appFolder, Engine& engine, const DocumentLauncher& launch) {
    const std::filesystem::path folder = appFolder.toStdString();
    const HelpFileChoice choice = ChooseHelpFile(folder / language_ini::kFileName);
    if (!choice.languageFound) {
        engine.ShowBox(BoxKind::Plain,
                       Message{MessageId::HelpNotFound, std::string(language_ini::kCantFind)});
    }
    if (!OpenDocument(appFolder + QString::fromStdString(choice.fileName), launch)) {
        engine.ShowBox(BoxKind::Plain,
                       Message{MessageId::HelpNotFound, HelpFileMissingMessage(choice.fileName)});
    }
}

void OpenDeviceList(const QString& appFolder, Engine& engine, const DocumentLauncher& launch) {
    if (!OpenDocument(appFolder + QString::fromLatin1(kDeviceListBatch), launch)) {
        engine.ShowBox(BoxKind::Plain, Message{MessageId::HelpNotFound,
                                               std::string("Can't find:  ") + kDeviceListBatch});
    }
}

}  // namespace rkx
