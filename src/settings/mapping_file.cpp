/*
 * Builds and reads the mapping file as an array of 16-bit records: six version records, then each
 * region's words from RegionWords (with ten zero records after the pump region), then zero tail
 * records. Saving turns settings into records and records into bytes stored low byte first.
 * Loading reverses only the byte step and keeps the raw records. It later rebuilds, for each
 * region, the same "Z"-prefixed, high-byte-first reply that DecodeRegion takes, so a file decodes
 * through the same path as a controller reply. Loading and applying are separate calls so the
 * caller can check the version in between.
 */
#include "settings/mapping_file.h"

#include <algorithm>

#include "settings/atomic_file.h"
#include "settings/utf8_path.h"

namespace rkx {

namespace mapping_file {
std::size_t FirstRecord(Region region) {
    // Regions sit after the six header records at their own start address, so a region at address
    // 16 begins at record 22.
    return kHeaderRecords + static_cast<std::size_t>(RegionStartAddress(region));
}
}  // namespace mapping_file

VersionHeader EncodeVersionHeader(std::string_view version) {
    VersionHeader header{};
    // Reads past the end of `version` as zero, so a short version is padded with zero characters
    // and anything after the twelfth character is dropped.
    auto charAt = [&](std::size_t i) -> unsigned {
        return i < version.size() ? static_cast<unsigned char>(version[i]) : 0u;
    };
    for (std::size_t i = 0; i < header.size(); ++i) {
        // Two characters per record, the first in the high byte: "V1" gives 'V' * 256 + '1' in
        // record 0.
        header[i] = static_cast<std::uint16_t>(charAt(2 * i) * 256 + charAt(2 * i + 1));
    }
    return header;
}

std::string DecodeVersionHeader(const VersionHeader& header) {
    std::string text;
    for (std::uint16_t w : header) {
        text.push_back(static_cast<char>(w >> 8));
        text.push_back(static_cast<char>(w & 0xFF));
    }
    // The zero padding written by EncodeVersionHeader is cut at the first zero byte; any
    // characters after it are lost too.
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

std::vector<std::uint16_t> MappingFileRecords(const ControllerSettings& settings,
                                              std::string_view displayedVersion) {
    std::vector<std::uint16_t> records;
    records.reserve(mapping_file::kRecords);
    const VersionHeader header = EncodeVersionHeader(displayedVersion);
    records.insert(records.end(), header.begin(), header.end());
    for (Region region : kRegions) {
        const auto words = RegionWords(settings, region);
        records.insert(records.end(), words.begin(), words.end());
        if (region == Region::PumpRegion) records.insert(records.end(), 10, 0);  // reserved
    }
    records.insert(records.end(), mapping_file::kTailRecords, 0);  // 66 + 1 zero records
    return records;
}

std::vector<std::uint8_t> EncodeMappingFile(const ControllerSettings& settings,
                                            std::string_view displayedVersion) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(mapping_file::kBytes);
    // Each record is written low byte first: 0x1234 becomes 0x34, then 0x12.
    for (std::uint16_t r : MappingFileRecords(settings, displayedVersion)) {
        bytes.push_back(static_cast<std::uint8_t>(r & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r >> 8));
    }
    return bytes;
}

std::vector<std::uint8_t> RegionReplyFromRecords(std::span<const std::uint16_t> records,
                                                 Region region) {
    const std::size_t first = mapping_file::FirstRecord(region);
    // `last` is one past the region's words, and the loop includes it, so the reply carries one
    // record more than the region itself.
    const std::size_t last = first + static_cast<std::size_t>(RegionWordCount(region));
    // The record at `last` must exist: for PumpCanRegion, records 33 to 38, at least 39 records
    // are needed, which is kMinRecordsToLoad.
    if (records.size() <= last) return {};
    std::vector<std::uint8_t> reply{'Z'};
    for (std::size_t r = first; r <= last; ++r) {
        // High byte first, the order DecodeRegion reads and the reverse of the file's byte order.
        reply.push_back(static_cast<std::uint8_t>(records[r] >> 8));
        reply.push_back(static_cast<std::uint8_t>(records[r] & 0xFF));
    }
    return reply;
}

void MappingFile::ApplyRegions(ControllerSettings& settings) const {
    // Decode into a copy first so that a (never expected) short region changes nothing.
    ControllerSettings result = settings;
    for (Region region : kRegions) {
        // A failed region returns before the copy is assigned back, so `settings` keeps all its
        // old values.
        if (!DecodeRegion(result, region, RegionReplyFromRecords(records, region))) return;
    }
    settings = result;
}

ControllerSettings MappingFile::Applied(const ControllerSettings& base) const {
    ControllerSettings result = base;
    ApplyRegions(result);
    return result;
}

MappingFileLoad ParseMappingFile(std::span<const std::uint8_t> bytes) {
    MappingFileLoad load;
    // Integer division drops a last odd byte.
    const std::size_t count = bytes.size() / 2;
    if (count < mapping_file::kMinRecordsToLoad) {
        load.error = mapping_file::kErrorReadingFile;
        load.detail = "file has " + std::to_string(count) + " records, needs " +
                      std::to_string(mapping_file::kMinRecordsToLoad);
        return load;
    }
    load.file.records.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
        load.file.records[r] = static_cast<std::uint16_t>(bytes[2 * r] | (bytes[2 * r + 1] << 8));
    }
    VersionHeader header{};
    // The first six records exist here because at least 39 were checked above.
    std::copy_n(load.file.records.begin(), header.size(), header.begin());
    load.file.version = DecodeVersionHeader(header);
    load.ok = true;
    return load;
}

MappingFileLoad LoadMappingFile(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        MappingFileLoad load;
        load.error = mapping_file::kErrorReadingFile;
        load.detail = "cannot open '" + Utf8Of(path) + "'";
        return load;
    }
    return ParseMappingFile(*bytes);
}

MappingFileSave SaveMappingFile(const std::filesystem::path& path,
                                const ControllerSettings& settings,
                                std::string_view displayedVersion) {
    MappingFileSave save;
    const auto bytes = EncodeMappingFile(settings, displayedVersion);
    if (!WriteFileAtomically(path, bytes, &save.detail)) {
        save.error = mapping_file::kErrorSavingData;
        return save;
    }
    save.ok = true;
    return save;
}

bool CheckMappingFileReadBack(const std::filesystem::path& path) {
    const std::size_t needed =
        2 * (mapping_file::kReadBackFirst + mapping_file::kReadBackCount);  // 146 bytes
    const auto bytes = ReadFileBytes(path, needed);
    // A file that opens but holds fewer than 146 bytes still fails the check.
    return bytes && bytes->size() >= needed;
}

}  // namespace rkx
