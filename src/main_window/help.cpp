/*
 * Opens the help documents. OpenHelp takes the document named in Language.ini beside the program
 * and hands it to OpenDocument with the launcher. Its outcome callback either reports a missing
 * file or, when no viewer can show the document, looks for an HTML page of the same name in the
 * given folders and passes it to showPage. OpenDeviceList opens the device-list batch file the
 * same way and reports only a missing one. Every report goes through engine.ShowBox.
 */
#include "main_window/help.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

#include "settings/small_files.h"
#include "settings/utf8_path.h"

namespace rkx {

namespace {

// The box text comes from HelpFileMissingMessage for the given name.
void ReportMissing(Engine& engine, std::string_view fileName) {
    engine.ShowBox(BoxKind::Plain,
                   Message{MessageId::HelpNotFound, HelpFileMissingMessage(fileName)});
}

}  // namespace

QString QuickStartPageName(std::string_view documentName) {
    // Built from data and size, so the string_view need not end in a null.
    QString name =
        QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size()));
    const QString pdf = QStringLiteral(".pdf");
    // The match ignores case: "Quick.PDF" gives "Quick.html", while a name without ".pdf" just
    // gains ".html", so "guide" gives "guide.html".
    if (name.endsWith(pdf, Qt::CaseInsensitive)) name.chop(pdf.size());
    return name + QStringLiteral(".html");
}

QStringList QuickStartFolders(const QString& appFolder) {
    // Plain concatenation relies on the trailing separator: "/opt/x/bin/" gives
    // "/opt/x/bin/../share/rkx-service/".
    return {appFolder, appFolder + QStringLiteral("../share/rkx-service/")};
}

QString FindQuickStartPage(const QStringList& folders, const QString& pageName) {
    for (const QString& folder : folders) {
        const QString path = folder + pageName;
        // Only a regular file counts, and the first folder that holds one wins. cleanPath folds
        // the "..", giving "/opt/x/share/rkx-service/Quick.html".
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
    }
    return {};
}

void OpenHelp(const QString& appFolder, Engine& engine, const DocumentLauncher& launch,
              const QStringList& pageFolders, const QuickStartShower& showPage) {
    const std::filesystem::path folder = PathFromUtf8(appFolder.toStdString());
    const HelpFileChoice choice = ChooseHelpFile(folder / language_ini::kFileName);
    // A missing Language.ini shows a box but does not stop; the document in choice.fileName is
    // still opened.
    if (!choice.languageFound) {
        engine.ShowBox(BoxKind::Plain,
                       Message{MessageId::HelpNotFound, std::string(language_ini::kCantFind)});
    }
    const std::string fileName = choice.fileName;
    OpenDocument(appFolder + QString::fromStdString(fileName), launch,
                 [&engine, fileName, pageFolders, showPage](DocumentOpened outcome) {
                     switch (outcome) {
                         case DocumentOpened::Opened:
                             return;
                         case DocumentOpened::Missing:
                             ReportMissing(engine, fileName);
                             return;
                         case DocumentOpened::NoViewer:
                             break;
                     }
                     const QString pageName = QuickStartPageName(fileName);
                     const QString page = FindQuickStartPage(pageFolders, pageName);
                     // The page is reported missing, under its .html name, when no folder holds
                     // it, when no shower is set, or when the shower fails.
                     if (page.isEmpty() || !showPage || !showPage(page)) {
                         ReportMissing(engine, pageName.toStdString());
                     }
                 });
}

void OpenDeviceList(const QString& appFolder, Engine& engine, const DocumentLauncher& launch) {
    // A batch file the desktop cannot run has no other way to be shown; only a missing one
    // is reported.
    OpenDocument(appFolder + QString::fromLatin1(kDeviceListBatch), launch,
                 [&engine](DocumentOpened outcome) {
                     if (outcome != DocumentOpened::Missing) return;
                     engine.ShowBox(BoxKind::Plain,
                                    Message{MessageId::HelpNotFound,
                                            std::string("Can't find:  ") + kDeviceListBatch});
                 });
}

}  // namespace rkx
