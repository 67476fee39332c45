// Where history.sqlite and history.ini live. A build run from its own folder keeps them
// beside the program, as it keeps com.ini; an installed program keeps them in the user's
// data folder ($XDG_DATA_HOME/rkx-service, %APPDATA%\rkx-service on Windows).
#pragma once

#include <QString>

namespace rkx {

struct HistoryFolderPlaces {
    QString programFolder;
    QString sharedFolder;    // the package's read-only data; exists only when installed
    QString userDataFolder;  // the user's data folder for this program
};

// The program's folder when no package data is installed beside it and it is writable;
// otherwise the user's data folder, created when missing.
QString ChooseHistoryFolder(const HistoryFolderPlaces& places);

// The places of this run: the program's folder, "../share/rkx-service" from it, and the
// user's data folder as the system names it.
HistoryFolderPlaces HistoryFolderPlacesOf(const QString& programFolder);

}  // namespace rkx
