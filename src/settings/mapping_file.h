// Mapping files: the displayed version and the four settings regions as 16-bit
// records stored low byte first. A complete file has 105 records (210 bytes).
//
// Loading is split so that nothing changes on a failure and the caller can run its version
// checks between the two halves:
//
//   MappingFileLoad load = LoadMappingFile(path);          // reads and checks the whole file
//   if (!load) { show(kErrorReadingFile); ... }             // nothing has changed
//   displayedVersion = load.file.version;                   // (1) version first
//   CheckDisplayedVersion(); if (IsDeviceNewer(...) && box == OK) stop;
//   load.file.ApplyRegions(settings);                       // (2) then the regions
//
// Saving writes the whole file to a temporary file beside the target and renames it over
// the old file only when complete; a failed save leaves any previous file as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/controller_settings.h"

namespace rkx {

namespace mapping_file {
inline constexpr std::size_t kRecords = 105;          // a complete file
inline constexpr std::size_t kBytes = 2 * kRecords;   // 210
inline constexpr std::size_t kHeaderRecords = 6;      // records 0-5
inline constexpr std::size_t kMinRecordsToLoad = 39;  // header, regions, one tail record
inline constexpr std::size_t kMinBytesToLoad = 2 * kMinRecordsToLoad;  // 78
inline constexpr std::size_t kReadBackFirst = 6;  // read-back check: records 6..72
inline constexpr std::size_t kReadBackCount = 67;
inline constexpr std::size_t kTailRecords = 67;  // records 38-104, all zero

// First record of each region in the file: PumpRegion 6, RpmCanRegion 22, InjCanRegion 28,
// PumpCanRegion 33 (record = address + 6).
std::size_t FirstRecord(Region region);

// Dialog texts.
inline constexpr std::string_view kFilter = "Velmor R-KX mapping (*.Rkx)|*.Rkx";
inline constexpr std::string_view kDefaultExtension = "Rkx";
inline constexpr std::string_view kOpenTitle = "Open";
inline constexpr std::string_view kSaveTitle = "Save as";
inline constexpr std::string_view kInitialSaveName = "noname.Rkx";

// Message texts ("\n\r": line feed, then carriage return, as operators know them).
inline constexpr std::string_view kErrorSavingData = "Error on saving data";
inline constexpr std::string_view kErrorBccData = "Error on calculating Bcc data";
inline constexpr std::string_view kErrorReadingFile = "Error on reading file";
inline constexpr std::string_view kEcuNewerOnSave =
    "ECU is newer then the PC software\n\rplease download newer PC software";
inline constexpr std::string_view kFileNewerOnLoad =
    "The file is newer then the PC software\n\rplease download newer PC software";
}  // namespace mapping_file

// ---- VersionHeader -----------------------------------------------------------------------

using VersionHeader = std::array<std::uint16_t, mapping_file::kHeaderRecords>;

// Record i holds character 2i+1 * 256 + character 2i+2 of `version`; characters beyond its
// end (and beyond the twelfth) are zero.
VersionHeader EncodeVersionHeader(std::string_view version);
// The twelve characters, high byte of each record first, up to the first zero character.
std::string DecodeVersionHeader(const VersionHeader& header);

// ---- Whole file ---------------------------------------------------------------------------

// The 105 records of the file for `settings` and `displayedVersion`.
std::vector<std::uint16_t> MappingFileRecords(const ControllerSettings& settings,
                                              std::string_view displayedVersion);
// The same as 210 bytes, each record low byte first.
std::vector<std::uint8_t> EncodeMappingFile(const ControllerSettings& settings,
                                            std::string_view displayedVersion);

// A file read and checked completely.
struct MappingFile {
    std::string version;                 // from the VersionHeader
    std::vector<std::uint16_t> records;  // every whole record of the file (at least 39)

    // Applies the four regions to `settings` with DecodeRegion, from reply strings built
    // as the loader builds them (records 6-22, 22-28, 28-33, 33-38).
    void ApplyRegions(ControllerSettings& settings) const;
    // A copy of `base` with the regions applied.
    ControllerSettings Applied(const ControllerSettings& base = {}) const;
};

// The reply string the loader builds for one region: "Z" followed, for each record from the
// region's first up to and including the first record after it, by its high then low byte.
// Empty when `records` is too short.
std::vector<std::uint8_t> RegionReplyFromRecords(std::span<const std::uint16_t> records,
                                                 Region region);

struct MappingFileLoad {
    bool ok = false;
    std::string error;   // mapping_file::kErrorReadingFile when !ok
    std::string detail;  // why, for logs and tests
    MappingFile file;    // valid when ok

    explicit operator bool() const { return ok; }
};

// Parses file content: at least 78 bytes (39 records) or it fails; a last odd byte is
// ignored, as a file of records reads only whole records.
MappingFileLoad ParseMappingFile(std::span<const std::uint8_t> bytes);

// Reads and checks the whole file; changes nothing anywhere.
MappingFileLoad LoadMappingFile(const std::filesystem::path& path);

struct MappingFileSave {
    bool ok = false;
    std::string error;  // mapping_file::kErrorSavingData when !ok
    std::string detail;

    explicit operator bool() const { return ok; }
};

// Writes the 210-byte file atomically (temporary file, then rename over the old one).
// The caller runs CheckDisplayedVersion and the IsDeviceNewer question before.
MappingFileSave SaveMappingFile(const std::filesystem::path& path,
                                const ControllerSettings& settings,
                                std::string_view displayedVersion);

// The read-back check after a completed save: records 6..72 can be read. False: the caller
// shows mapping_file::kErrorBccData.
bool CheckMappingFileReadBack(const std::filesystem::path& path);

}  // namespace rkx
