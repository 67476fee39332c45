// Where history.sqlite and history.ini live. A build run from its own folder keeps them
// beside the program, as it keeps com.ini; an installed program keeps history.sqlite in the
// user's data folder ($XDG_DATA_HOME/rkx-service, %APPDATA%\rkx-service on Windows) and
// reads history.ini with the other small files ($XDG_CONFIG_HOME/rkx-service), or from the
// data folder where earlier versions read it.
#pragma once

#include <QString>
#include <QStringList>

namespace rkx {

struct HistoryFolderPlaces {
    QString programFolder;
    QString sharedFolder;      // the package's read-only data; exists only when installed
    QString userDataFolder;    // the user's data folder for this program
    QString userConfigFolder;  // the user's folder for the small files (com.ini)
};

// The program's folder when no package data is installed beside it and it is writable;
// otherwise the user's data folder, created when missing.
QString ChooseHistoryFolder(const HistoryFolderPlaces& places);

// The folders history.ini is looked for in, first found first: the small files' folder,
// then the history's own.
QStringList HistoryIniFolders(const HistoryFolderPlaces& places, const QString& historyFolder);

// The places of this run: the program's folder, "../share/rkx-service" from it, and the
// user's data folder as the system names it.
HistoryFolderPlaces HistoryFolderPlacesOf(const QString& programFolder);

}  // namespace rkx
