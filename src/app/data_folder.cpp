/*
 * Decides which folder holds the program's small files and fills it from the package's data.
 * DataFolderPlacesFor lays out the candidate folders for a system's rule, and ChooseDataFolder
 * picks one of them, using an injected writability check and creating the user's folder when it is
 * needed. SeedDataFolder then copies into the chosen folder each data file, as IsDataFileName
 * tells them apart, that it lacks. Filesystem calls take a std::error_code, so failures turn into
 * return values or entries in SeedResult.failed.
 */
#include "app/data_folder.h"

#include <QString>
#include <QTemporaryFile>
#include <system_error>

#include "settings/utf8_path.h"

#ifndef RKX_SHARED_DATA_FROM_PROGRAM
// The package's data folder relative to the program's folder; a build may define it otherwise.
#define RKX_SHARED_DATA_FROM_PROGRAM "../share/rkx-service"
#endif

namespace rkx {

namespace fs = std::filesystem;

// Answers by actually creating a file rather than reading permissions; a path that is not a
// directory gives false before anything is created.
bool FolderAcceptsNewFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return false;
    // QTemporaryFile replaces the trailing XXXXXX with a unique suffix. Going through UTF-8 keeps
    // non-ASCII folder names intact on their way to Qt.
    const std::u8string name = (folder / ".rkx-write-check-XXXXXX").u8string();
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(name.c_str()));
    QTemporaryFile probe(pattern);
    return probe.open();  // removed again when `probe` goes
}

DataFolderRule ThisDataFolderRule() {
#ifdef Q_OS_WIN
    return DataFolderRule::Windows;
#else
    return DataFolderRule::Linux;
#endif
}

DataFolderPlaces DataFolderPlacesFor(DataFolderRule rule, const fs::path& programFolder,
                                     const fs::path& userConfiguration,
                                     const fs::path& windowsAppData) {
    DataFolderPlaces places;
    places.rule = rule;
    places.programFolder = programFolder;
    if (rule == DataFolderRule::Windows) {
        places.sharedFolder = programFolder;
        // Without APPDATA the user folder stays empty, and ChooseDataFolder then skips it.
        if (!windowsAppData.empty()) places.userFolder = windowsAppData / "rkx-service";
    } else {
        // For example, /usr/bin gives /usr/share/rkx-service.
        places.sharedFolder = SharedDataFolderFor(programFolder);
        places.userFolder = userConfiguration;
    }
    return places;
}

DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places,
                                  const FolderWritableCheck& writable) {
    std::error_code error;
    if (places.rule == DataFolderRule::Windows) {
        // Windows order: the program's folder (portable), then the APPDATA folder, made when
        // missing; failing both, the program's folder for reading only.
        if (writable(places.programFolder)) {
            return {DataFolderKind::BesideProgram, places.programFolder};
        }
        if (!places.userFolder.empty()) {
            // A failure here is not checked; the is_directory test that follows decides.
            fs::create_directories(places.userFolder, error);
            if (fs::is_directory(places.userFolder, error) && writable(places.userFolder)) {
                return {DataFolderKind::UserConfiguration, places.userFolder};
            }
        }
        return {DataFolderKind::SharedOnly, places.programFolder};
    }
    // A build tree has no such share folder, so only there does a writable program folder win.
    const bool installed =
        !places.sharedFolder.empty() && fs::is_directory(places.sharedFolder, error);
    if (!installed && writable(places.programFolder)) {
        return {DataFolderKind::BesideProgram, places.programFolder};
    }
    if (!places.userFolder.empty()) {
        fs::create_directories(places.userFolder, error);
        if (fs::is_directory(places.userFolder, error) && writable(places.userFolder)) {
            return {DataFolderKind::UserConfiguration, places.userFolder};
        }
    }
    if (installed) return {DataFolderKind::SharedOnly, places.sharedFolder};
    // Neither installed nor writable anywhere: the program's folder, whether or not writes to it
    // succeed.
    return {DataFolderKind::BesideProgram, places.programFolder};
}

bool IsDataFileName(const fs::path& name) {
    // The extension is lowercased first, so "Language.INI" and "Quick.Html" count while "rkx.exe"
    // and a name without an extension do not.
    std::u8string extension = name.extension().u8string();
    for (char8_t& c : extension) {
        if (c >= u8'A' && c <= u8'Z') c = static_cast<char8_t>(c - u8'A' + u8'a');
    }
    return extension == u8".ini" || extension == u8".mmu" || extension == u8".pdf" ||
           extension == u8".html";
}

SeedResult SeedDataFolder(const fs::path& from, const fs::path& to) {
    SeedResult result;
    std::error_code error;
    fs::directory_iterator entries(from, error);
    // An unreadable source gives one failure naming the folder, and nothing is copied.
    if (error) {
        result.failed.push_back(Utf8Of(from) + ": " + error.message());
        return result;
    }
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error) || !IsDataFileName(entry.path().filename())) continue;
        const std::string name = Utf8Of(entry.path().filename());
        const fs::path target = to / entry.path().filename();
        // symlink_status counts even a dangling link at the target as present, so it is left
        // alone.
        if (fs::exists(fs::symlink_status(target, error))) continue;
        // A .part file left by an interrupted earlier run is cleared before copying.
        const fs::path partial = to / PathFromUtf8(name + ".part");
        fs::remove(partial, error);
        // Both the result and the error code are checked.
        if (!fs::copy_file(entry.path(), partial, error) || error) {
            result.failed.push_back(name + ": " + error.message());
            fs::remove(partial, error);
            continue;
        }
        // A file that appeared meanwhile is the user's: it is kept.
        if (fs::exists(fs::symlink_status(target, error))) {
            fs::remove(partial, error);
            continue;
        }
        // Only the rename makes the file appear under its real name, and then whole.
        fs::rename(partial, target, error);
        if (error) {
            result.failed.push_back(name + ": " + error.message());
            fs::remove(partial, error);
            continue;
        }
        result.copied.push_back(name);
    }
    return result;
}

fs::path SharedDataFolderFor(const fs::path& programFolder) {
    // lexically_normal resolves ".." textually without touching the disk, so it works for a folder
    // that does not exist.
    return (programFolder / RKX_SHARED_DATA_FROM_PROGRAM).lexically_normal();
}

}  // namespace rkx
