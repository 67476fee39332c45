// Version texts (family, revision, build; three characters each) and the checks on them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rkx {

inline constexpr std::string_view kSoftwareFamily = "RKX";
inline constexpr std::string_view kSoftwareRevision = "AAC";
inline constexpr std::string_view kSoftwareBuild = "001";
std::string SoftwareVersion();  // "RKXAAC001"

// Program version shown in the title and the splash.
inline constexpr std::string_view kProgramVersion = "A1.03";

// Word addresses bounding the controller's settings regions; the sixth serves the file.
using RegionBounds = std::array<int, 6>;
inline constexpr RegionBounds kRkxRegionBounds = {0, 16, 22, 27, 32, 66};

bool IsCanInterfaceVersion(std::string_view text);
bool IsControllerVersion(std::string_view text);
bool IsUnsupportedVersion(std::string_view text);
// On the displayed version.
bool IsDeviceNewer(std::string_view displayed);

}  // namespace rkx
