/*
 * Picks the folders for the history file and its ini. The candidates are the program's own folder,
 * a package data folder beside it whose existence marks an installed program, and per-user data
 * and config folders. HistoryFolderPlacesOf fills in these places, and ChooseHistoryFolder and
 * HistoryIniFolders decide from them.
 */
#include "history_store/history_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace rkx {

namespace {

bool AcceptsNewFiles(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    // Writability is tested by creating a temporary file, which QTemporaryFile removes when the
    // probe goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".rkx-write-check-XXXXXX")));
    return probe.open();
}

}  // namespace

QString ChooseHistoryFolder(const HistoryFolderPlaces& places) {
    const bool installed = !places.sharedFolder.isEmpty() && QFileInfo(places.sharedFolder).isDir();
    // An uninstalled build whose folder is not writable falls through to the user data folder. If
    // that folder cannot be created either, the program folder is returned anyway.
    if (!installed && AcceptsNewFiles(places.programFolder)) return places.programFolder;
    if (!places.userDataFolder.isEmpty() && QDir().mkpath(places.userDataFolder)) {
        return places.userDataFolder;
    }
    return places.programFolder;
}

QStringList HistoryIniFolders(const HistoryFolderPlaces& places, const QString& historyFolder) {
    const bool installed = !places.sharedFolder.isEmpty() && QFileInfo(places.sharedFolder).isDir();
    QStringList folders;
    if (installed && !places.userConfigFolder.isEmpty()) folders << places.userConfigFolder;
    // When the history folder is the config folder, it is listed only once.
    if (!folders.contains(historyFolder)) folders << historyFolder;
    return folders;
}

HistoryFolderPlaces HistoryFolderPlacesOf(const QString& programFolder) {
    HistoryFolderPlaces places;
    places.programFolder = programFolder;
    places.sharedFolder = QDir::cleanPath(programFolder + QStringLiteral("/../share/rkx-service"));
    // Windows keeps a user's roaming data under %APPDATA%; elsewhere the generic data
    // location is $XDG_DATA_HOME (~/.local/share).
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    places.userDataFolder = QDir(base).filePath(QStringLiteral("rkx-service"));
    // Windows keeps the small files in the same roaming folder.
    QString config = qEnvironmentVariable("APPDATA");
    if (config.isEmpty()) {
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    places.userConfigFolder = QDir(config).filePath(QStringLiteral("rkx-service"));
    return places;
}

}  // namespace rkx
