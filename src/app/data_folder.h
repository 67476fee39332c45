// Where the program keeps its small files (com.ini, sc.ini) and finds the ones it only reads
// (Language.ini, the preset table, the quick-start documents). A build run from its own
// folder keeps them beside the program; an installed program, whose folder belongs to the
// system, keeps them in the user's configuration folder, seeded from the package's data.
// On Windows the package's data lies beside the program: a portable folder that can be
// written keeps them there, one installed under Program Files gives them to
// %APPDATA%\rkx-service.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rkx {

// Where each system's installation puts the package's data.
enum class DataFolderRule {
    Linux,    // in ../share/rkx-service; the program's folder is the system's
    Windows,  // beside the program, which is either portable or installed read-only
};

struct DataFolderPlaces {
    std::filesystem::path programFolder;  // the executable's folder
    std::filesystem::path sharedFolder;   // the package's read-only data, if installed
    std::filesystem::path userFolder;     // the user's configuration folder for this program
    DataFolderRule rule = DataFolderRule::Linux;
};

// The rule of the system the program runs on.
DataFolderRule ThisDataFolderRule();

// The places for the program at `programFolder`: on Linux the package's data and the
// user's configuration folder, on Windows the program's folder and %APPDATA%\rkx-service.
// `userConfiguration` is the system's per-user folder for the program (Linux).
DataFolderPlaces DataFolderPlacesFor(DataFolderRule rule,
                                     const std::filesystem::path& programFolder,
                                     const std::filesystem::path& userConfiguration,
                                     const std::filesystem::path& windowsAppData);

enum class DataFolderKind {
    BesideProgram,      // a build, or nowhere better to go
    UserConfiguration,  // an installed program: the user's own copy
    SharedOnly,         // installed, but the user's folder cannot be made: read-only use
};

struct DataFolderChoice {
    DataFolderKind kind = DataFolderKind::BesideProgram;
    std::filesystem::path folder;
};

// Whether new files can be created in a folder. Injected, because a permission check says
// nothing when the tests run as root.
using FolderWritableCheck = std::function<bool(const std::filesystem::path&)>;

// The real check: creates and removes a temporary file in `folder`.
bool FolderAcceptsNewFiles(const std::filesystem::path& folder);

// Linux: the program's folder when it is writable and no package data is installed beside
// it (a build); otherwise the user's folder, created when missing. Running an installed
// program as root must not scatter files into the system's program folder, hence the
// second condition. Windows: the program's folder when it is writable (the portable zip),
// otherwise the user's folder; failing both, the program's folder to read from.
DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places,
                                  const FolderWritableCheck& writable);

struct SeedResult {
    std::vector<std::string> copied;  // file names
    std::vector<std::string> failed;  // "name: reason"
};

// Whether a file of the package's data folder is one of the tool's data files (the small
// files, the preset table, the quick-start documents and their pages), not a program or a
// library that lies beside them on Windows.
bool IsDataFileName(const std::filesystem::path& name);

// Copies each data file of `from` that `to` lacks. Never replaces a file the user already
// has; each copy is written under a temporary name and renamed, so a failed copy leaves
// nothing half-written behind.
SeedResult SeedDataFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The package's data folder relative to the installed program's folder, as the install
// rules lay it out ("../share/rkx-service").
std::filesystem::path SharedDataFolderFor(const std::filesystem::path& programFolder);

}  // namespace rkx
