/*
 * Checks where the tool keeps its data files and how that folder is filled. ChooseDataFolder picks
 * the folder beside the program, a per-user configuration folder or the read-only package folder,
 * using a writability predicate that each test supplies. SeedDataFolder then copies the package's
 * data files into a chosen user folder without overwriting the user's own. Helpers for the Windows
 * layout, for telling data files from program files, for probing a folder by writing to it and for
 * finding the package folder are checked alongside, each inside a temporary folder.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "settings/temp_dir.h"

namespace rkx {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteText;

// Turns the bytes read from a file into a string, so contents can be compared with EXPECT_EQ.
std::string ReadText(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

// A program folder, a user folder that does not exist yet and, when installed, the package's
// data folder, all inside one temporary folder.
struct Layout {
    TempDir root;
    DataFolderPlaces places;

    // The program folder is made in every layout. installed only decides whether the package
    // folder exists with its two files. The user folder is left for ChooseDataFolder to create.
    explicit Layout(bool installed) {
        places.programFolder = root / "bin";
        places.sharedFolder = root / "share";
        places.userFolder = root / "home" / ".config" / "rkx-service";
        fs::create_directories(places.programFolder);
        if (installed) {
            fs::create_directories(places.sharedFolder);
            WriteText(places.sharedFolder / "Language.ini", "package language");
            WriteText(places.sharedFolder / "Can_preset_RKX.mmu", "package presets");
        }
    }
};

struct ChoiceCase {
    const char* name;
    bool installed;
    bool programWritable;
    bool userWritable;
    DataFolderKind kind;
};

class DataFolderChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DataFolderChoiceTest, PicksTheFolder) {
    const ChoiceCase& c = GetParam();
    Layout layout(c.installed);
    const DataFolderPlaces& places = layout.places;
    // Answers programWritable for the program folder and userWritable for any other folder, the
    // user's included.
    const auto writable = [&](const fs::path& folder) {
        return folder == places.programFolder ? c.programWritable : c.userWritable;
    };

    const DataFolderChoice choice = ChooseDataFolder(places, writable);

    EXPECT_EQ(choice.kind, c.kind);
    // SharedOnly points at the package folder, and BesideProgram at the program folder.
    const fs::path expected = c.kind == DataFolderKind::UserConfiguration ? places.userFolder
                              : c.kind == DataFolderKind::SharedOnly      ? places.sharedFolder
                                                                          : places.programFolder;
    EXPECT_EQ(choice.folder, expected);
    // The user's folder is made only when the program's own folder is not the answer.
    const bool userTried = c.installed || !c.programWritable;
    EXPECT_EQ(fs::is_directory(places.userFolder), userTried);
}

// When the user folder is writable, an installed package always sends the data there, even when
// the program folder is writable too. A plain build stays beside itself when it can write there.
// With nothing writable, a build stays beside the program, while an installed one falls back to
// reading the package folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderChoiceTest,
    ::testing::Values(
        ChoiceCase{"build_keeps_files_beside_itself", false, true, true,
                   DataFolderKind::BesideProgram},
        ChoiceCase{"installed_read_only_goes_to_the_user", true, false, true,
                   DataFolderKind::UserConfiguration},
        // Root can write to the system's program folder; an installed program still must not.
        ChoiceCase{"installed_but_writable_goes_to_the_user", true, true, true,
                   DataFolderKind::UserConfiguration},
        ChoiceCase{"read_only_build_goes_to_the_user", false, false, true,
                   DataFolderKind::UserConfiguration},
        ChoiceCase{"installed_without_a_user_folder_reads_the_package", true, false, false,
                   DataFolderKind::SharedOnly},
        ChoiceCase{"nothing_writable_stays_beside_the_program", false, false, false,
                   DataFolderKind::BesideProgram}),
    [](const auto& info) { return std::string(info.param.name); });

// Every folder is reported writable, so only the failure to create the user folder can rule it
// out; with the package installed the choice falls to SharedOnly.
TEST(DataFolderChoiceTest, UserFolderThatCannotBeMadeIsNotChosen) {
    Layout layout(true);
    // A file where a folder of the path should be.
    fs::create_directories(layout.places.userFolder.parent_path().parent_path());
    // The user folder's parent becomes a plain file, so the user folder cannot be created below
    // it.
    WriteText(layout.places.userFolder.parent_path(), "not a folder");

    const DataFolderChoice choice =
        ChooseDataFolder(layout.places, [](const fs::path&) { return true; });

    EXPECT_EQ(choice.kind, DataFolderKind::SharedOnly);
}

// On Windows the data files lie beside the program: the portable zip keeps them there, an
// installation under Program Files gives them to %APPDATA%/rkx-service.
struct WindowsCase {
    const char* name;
    bool programWritable;
    bool userWritable;
    DataFolderKind kind;
};

class WindowsDataFolderTest : public ::testing::TestWithParam<WindowsCase> {};

// On Windows the program folder itself serves as the package folder. Seeding from it copies only
// the data files the user folder lacks, here the PDF. It keeps the user's own Language.ini and
// leaves the executable and the library behind.
TEST_P(WindowsDataFolderTest, PicksTheFolderAndSeedsOnlyDataFiles) {
    const WindowsCase& c = GetParam();
    TempDir root;
    const fs::path program = root / "Program Files" / "R-KX Jörg";
    fs::create_directories(program);
    WriteText(program / "rkx-service.exe", "program");
    WriteText(program / "Qt6Core.dll", "library");
    WriteText(program / "Language.ini", "package language");
    WriteText(program / "Quick-start Velmor R-KX (ENG).pdf", "%PDF");
    const fs::path appData = root / "Users" / "Jörg" / "AppData" / "Roaming";
    const DataFolderPlaces places =
        DataFolderPlacesFor(DataFolderRule::Windows, program, root / "unused", appData);
    // The user folder is rkx-service under the given application-data folder; the third argument
    // plays no part in these checks.
    EXPECT_EQ(places.userFolder, appData / "rkx-service");
    const auto writable = [&](const fs::path& folder) {
        return folder == program ? c.programWritable : c.userWritable;
    };

    const DataFolderChoice choice = ChooseDataFolder(places, writable);

    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.folder,
              c.kind == DataFolderKind::UserConfiguration ? places.userFolder : program);
    // The user folder is made exactly when the program folder is not writable, also in the row
    // where it then turns out unwritable.
    EXPECT_EQ(fs::is_directory(places.userFolder), !c.programWritable);
    // Seeding is checked only when the user folder was chosen.
    if (c.kind != DataFolderKind::UserConfiguration) return;
    WriteText(places.userFolder / "Language.ini", "the user's language");
    const SeedResult seeded = SeedDataFolder(places.sharedFolder, choice.folder);
    EXPECT_EQ(seeded.copied, std::vector<std::string>{"Quick-start Velmor R-KX (ENG).pdf"});
    EXPECT_EQ(ReadText(places.userFolder / "Language.ini"), "the user's language");
    EXPECT_FALSE(fs::exists(places.userFolder / "rkx-service.exe"));
    EXPECT_FALSE(fs::exists(places.userFolder / "Qt6Core.dll"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsDataFolderTest,
                         ::testing::Values(WindowsCase{"portable_folder_keeps_its_files", true,
                                                       true, DataFolderKind::BesideProgram},
                                           WindowsCase{"program_files_go_to_appdata", false, true,
                                                       DataFolderKind::UserConfiguration},
                                           WindowsCase{"nothing_writable_reads_beside_the_program",
                                                       false, false, DataFolderKind::SharedOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// Data files are told by extension in any letter case: .ini, .mmu, .pdf and .html pass, while
// executables, libraries, batch files and names without a dot, such as 'ini', do not.
TEST(DataFileNameTest, OnlyTheToolsDataFiles) {
    for (const char* name : {"com.ini", "SC.INI", "Can_preset_RKX.mmu", "Quick-start (NL).pdf",
                             "Quick-start Velmor R-KX (ENG).html"}) {
        EXPECT_TRUE(IsDataFileName(name)) << name;
    }
    for (const char* name : {"rkx-service.exe", "Qt6Core.dll", "Com_view.bat", "ini", "readme"}) {
        EXPECT_FALSE(IsDataFileName(name)) << name;
    }
}

// The probe leaves the folder empty, and a missing path or a path that is a file both answer
// false.
TEST(FolderAcceptsNewFilesTest, ProbesWithoutLeavingAFile) {
    TempDir dir;
    EXPECT_TRUE(FolderAcceptsNewFiles(dir.path()));
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_FALSE(FolderAcceptsNewFiles(dir / "missing"));
    WriteText(dir / "file", "x");
    EXPECT_FALSE(FolderAcceptsNewFiles(dir / "file"));
}

// Only files the user folder lacks are copied, and subfolders of the package folder are skipped. A
// second run copies nothing, so the user's change to a seeded file survives.
TEST(SeedDataFolderTest, CopiesWhatIsMissingAndKeepsTheUsersFiles) {
    Layout layout(true);
    const fs::path& user = layout.places.userFolder;
    fs::create_directories(user);
    WriteText(user / "Language.ini", "the user's language");
    WriteText(user / "com.ini", "the user's port");
    fs::create_directories(layout.places.sharedFolder / "sub");  // folders are not data files

    const SeedResult first = SeedDataFolder(layout.places.sharedFolder, user);

    EXPECT_EQ(first.copied, std::vector<std::string>{"Can_preset_RKX.mmu"});
    EXPECT_TRUE(first.failed.empty());
    EXPECT_EQ(ReadText(user / "Language.ini"), "the user's language");
    EXPECT_EQ(ReadText(user / "com.ini"), "the user's port");
    EXPECT_EQ(ReadText(user / "Can_preset_RKX.mmu"), "package presets");
    EXPECT_FALSE(fs::exists(user / "sub"));

    // The user's edit to a seeded file survives the next start.
    WriteText(user / "Can_preset_RKX.mmu", "the user's presets");
    const SeedResult second = SeedDataFolder(layout.places.sharedFolder, user);
    EXPECT_TRUE(second.copied.empty());
    EXPECT_EQ(ReadText(user / "Can_preset_RKX.mmu"), "the user's presets");
}

TEST(SeedDataFolderTest, AFailedCopyLeavesNothingBehindAndTheRestIsCopied) {
    Layout layout(true);
    const fs::path& user = layout.places.userFolder;
    // The temporary name of one copy is taken by a folder that cannot be removed.
    fs::create_directories(user / "Language.ini.part");
    WriteText(user / "Language.ini.part" / "inside", "x");

    const SeedResult result = SeedDataFolder(layout.places.sharedFolder, user);

    // The failure is one entry starting with the file's name and a colon. No Language.ini is left
    // behind, and the other file is still copied with no .part name remaining.
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].rfind("Language.ini: ", 0), 0u) << result.failed[0];
    EXPECT_FALSE(fs::exists(user / "Language.ini"));
    EXPECT_EQ(result.copied, std::vector<std::string>{"Can_preset_RKX.mmu"});
    EXPECT_FALSE(fs::exists(user / "Can_preset_RKX.mmu.part"));
}

// A missing package folder counts as one failure, and nothing is copied.
TEST(SeedDataFolderTest, MissingPackageDataIsReported) {
    TempDir dir;
    const SeedResult result = SeedDataFolder(dir / "missing", dir.path());
    EXPECT_TRUE(result.copied.empty());
    EXPECT_EQ(result.failed.size(), 1u);
}

// The package folder is share/rkx-service under the parent of the program's folder, with or
// without a trailing slash.
TEST(SharedDataFolderTest, BesideTheProgramsPrefix) {
    EXPECT_EQ(SharedDataFolderFor("/usr/bin"), fs::path("/usr/share/rkx-service"));
    EXPECT_EQ(SharedDataFolderFor("/opt/rkx/bin/"), fs::path("/opt/rkx/share/rkx-service"));
}

}  // namespace
}  // namespace rkx
