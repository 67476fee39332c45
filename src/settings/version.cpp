/*
 * Checks version texts against the tool's own family "RKX" and revision "AAC" by comparing single
 * characters at fixed positions: characters 1 to 3 are the family and 4 to 6 the revision.
 */
#include "settings/version.h"

namespace rkx {
namespace {

// Character n (counting from 1) of `text`, or 0 past its end.
unsigned char CharAt(std::string_view text, std::size_t n) {
    return n <= text.size() ? static_cast<unsigned char>(text[n - 1]) : 0;
}

std::string_view Family(std::string_view text) {
    return text.substr(0, 3);
}

}  // namespace

std::string SoftwareVersion() {
    return std::string(kSoftwareFamily) + std::string(kSoftwareRevision) +
           std::string(kSoftwareBuild);
}

bool IsCanInterfaceVersion(std::string_view text) {
    return Family(text) == "C01" || Family(text) == "C02";
}

bool IsControllerVersion(std::string_view text) {
    return Family(text) == kSoftwareFamily;
}

bool IsUnsupportedVersion(std::string_view text) {
    if (!IsControllerVersion(text)) return true;
    // Only character 6 decides within the family: "RKXAAD" has 'D' above 'C' and is unsupported,
    // while "RKXAAC" or a text ending before character 6 passes.
    return CharAt(text, 6) > static_cast<unsigned char>(kSoftwareRevision[2]);
}

bool IsDeviceNewer(std::string_view displayed) {
    // Byte-wise comparison of the family group, a shorter text being smaller.
    const std::string_view family = Family(displayed);
    const bool familyGreater = std::lexicographical_compare(
        kSoftwareFamily.begin(), kSoftwareFamily.end(), family.begin(), family.end(),
        [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
    // Any one of the three tests is enough: "RKXBAA" is newer by character 4, and a family above
    // "RKX" such as "RKY" is newer whatever follows it.
    return familyGreater ||
           CharAt(displayed, 4) > static_cast<unsigned char>(kSoftwareRevision[0]) ||
           CharAt(displayed, 5) > static_cast<unsigned char>(kSoftwareRevision[1]);
}

}  // namespace rkx
