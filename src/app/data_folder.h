// Where the program keeps its small files (com.ini, sc.ini) and finds the ones it only reads
// (Language.ini, the preset table, the quick-start documents). A build run from its own
// folder keeps them beside the program; an installed program, whose folder belongs to the
// system, keeps them in the user's configuration folder, seeded from the package's data.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rkx {

struct DataFolderPlaces {
    std::filesystem::path programFolder;  // the executable's folder
    std::filesystem::path sharedFolder;   // the package's read-only data, if installed
    std::filesystem::path userFolder;     // the user's configuration folder for this program
};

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

// The program's folder when it is writable and no package data is installed beside it (a
// build); otherwise the user's folder, created when missing. Running an installed program as
// root must not scatter files into the system's program folder, hence the second condition.
DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places,
                                  const FolderWritableCheck& writable);

struct SeedResult {
    std::vector<std::string> copied;  // file names
    std::vector<std::string> failed;  // "name: reason"
};

// Copies each file of `from` that `to` lacks. Never replaces a file the user already has;
// each copy is written under a temporary name and renamed, so a failed copy leaves nothing
// half-written behind.
SeedResult SeedDataFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The package's data folder relative to the installed program's folder, as the install
// rules lay it out ("../share/rkx-service").
std::filesystem::path SharedDataFolderFor(const std::filesystem::path& programFolder);

}  // namespace rkx
