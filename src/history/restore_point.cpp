/*
 * Gives restore points their text forms and derived views. Kind names and captions come from one
 * table. A point's record is parsed back into settings as a mapping file, and two parsed records
 * can be compared field by field. Each point also gets a one-line summary and a random id. Every
 * record-based view goes through SettingsOf, so a record that does not parse yields neither
 * settings nor differences.
 */
#include "history/restore_point.h"

#include <array>
#include <cstdio>
#include <random>

#include "settings/mapping_file.h"

namespace rkx {

namespace {

struct KindRow {
    PointKind kind;
    std::string_view name;
    std::string_view caption;
};

// The names are what stores and JSON hold, so renaming one makes PointKindFromName return nothing
// for points stored under the old name.
constexpr std::array<KindRow, 8> kKinds = {{
    {PointKind::Read, "read", "Read"},
    {PointKind::Written, "written", "Written"},
    {PointKind::WriteFailed, "write-failed", "Write failed"},
    {PointKind::Locked, "locked", "Locked"},
    {PointKind::AccessLevelSent, "access-level", "Access level sent"},
    {PointKind::PasswordChanged, "password-changed", "Password changed"},
    {PointKind::PumpTest, "pump-test", "Pump test"},
    {PointKind::FlowTest, "flow-test", "Flow test"},
}};

const KindRow& RowOf(PointKind kind) {
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) return row;
    }
    // A kind missing from the table falls back to the first row, so a name or caption is never
    // empty.
    return kKinds.front();
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string_view PointKindName(PointKind kind) {
    return RowOf(kind).name;
}

std::string_view PointKindCaption(PointKind kind) {
    return RowOf(kind).caption;
}

std::optional<PointKind> PointKindFromName(std::string_view name) {
    for (const KindRow& row : kKinds) {
        if (row.name == name) return row.kind;
    }
    return std::nullopt;
}

std::optional<PointSettings> SettingsOf(const RestorePoint& point) {
    // holdsRecord is also true for a point listed without its record, and in that case the bytes
    // handed to the parser are empty.
    if (!point.holdsRecord()) return std::nullopt;
    const MappingFileLoad load = ParseMappingFile(point.record);
    if (!load) return std::nullopt;
    return PointSettings{load.file.Applied(), load.file.version};
}

std::vector<FieldDifference> ChangesBetween(const RestorePoint& before, const RestorePoint& after,
                                            const std::vector<std::string>& presetNames) {
    const auto left = SettingsOf(before);
    const auto right = SettingsOf(after);
    // A side without readable settings gives an empty list, which looks the same as two equal
    // records.
    if (!left || !right) return {};
    return CompareSettings(left->settings, right->settings, presetNames);
}

std::string PointSummary(const RestorePoint& point) {
    std::string text(PointKindCaption(point.kind));
    switch (point.kind) {
        case PointKind::WriteFailed:
            if (point.wordsWritten) {
                // For example, wordsWritten 9 gives "Write failed after 9 of 22 words".
                text += " after " + std::to_string(*point.wordsWritten) + " of 22 words";
            }
            break;
        case PointKind::AccessLevelSent:
            if (point.accessBits) {
                const AccessLevel level = DecodeAccessBits(*point.accessBits);
                // The checks run in order, so a level with several flags set shows the first one
                // that matches.
                text += level.no_access        ? ": no access"
                        : level.dashboard_only ? ": dashboard only"
                        : level.readonly       ? ": read only"
                                               : ": full";
            }
            break;
        case PointKind::PumpTest:
            if (point.pumpTest) {
                text += ": " + std::to_string(point.pumpTest->outputPercent) + " % for " +
                        std::to_string(point.pumpTest->durationSeconds) + " s";
            }
            break;
        case PointKind::FlowTest:
            if (const auto& flow = point.flowTest) {
                text += ": " + std::to_string(flow->outputPercent) + " %, ";
                // Both volume and flow are needed for the figures; a result missing either reads,
                // for example, "Flow test: 50 %, no volume".
                if (flow->volumeLitres && flow->flowLitresPerHour) {
                    text += Fixed(*flow->volumeLitres, 2) + " l in " +
                            std::to_string(flow->durationSeconds) + " s, " +
                            Fixed(*flow->flowLitresPerHour, 1) + " l/h";
                } else {
                    text += "no volume";
                }
            }
            break;
        default:
            break;
    }
    return text;
}

std::string NewPointId() {
    // Seeded once per program from the system's entropy; ids only need to be unique.
    static thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    std::array<std::uint8_t, 16> bytes{};
    // Two 64-bit draws fill the 16 bytes, with the low byte of each draw first.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = generator();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace rkx
