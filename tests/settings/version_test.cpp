/*
 * Pins the version rules against the software's own version text, RKXAAC001. A table of texts is
 * run through the controller, unsupported and newer checks at once. Each row shows how the family
 * (the first three characters) and the revision characters 4 to 6 decide. Comparison is byte-wise,
 * and texts shorter than nine characters are still judged. A separate test fixes which prefixes
 * count as a CAN interface.
 */
#include "settings/version.h"

#include <gtest/gtest.h>

#include <string>

namespace rkx {
namespace {

TEST(SettingsVersion, SoftwareVersionAndBounds) {
    EXPECT_EQ(SoftwareVersion(), "RKXAAC001");
    // Six bounds describe five regions, each starting where the previous one ends: 0..16, 16..22,
    // 22..27, 27..32 and 32..66.
    EXPECT_EQ(kRkxRegionBounds, (RegionBounds{0, 16, 22, 27, 32, 66}));
}

struct VersionCase {
    std::string text;
    bool controller;
    bool unsupported;
    bool newer;
};

// Columns: text, controller, unsupported, newer. The rows show that a family other than RKX is
// always unsupported. When the family is higher byte-wise, the version is newer whatever follows.
// When it is lower, characters 4 and 5 still decide newer. For RKX, only a character 6 above C
// makes the version unsupported.
TEST(SettingsVersion, ChecksTable) {
    const VersionCase cases[] = {
        VersionCase{"RKXAAC001", true, false, false},  // the software's own
        VersionCase{"RKXAAD001", true, true, false},   // character 6 above C
        VersionCase{"RKXAAB999", true, false, false},
        VersionCase{"RKXBAA001", true, false, true},  // character 4 above A
        VersionCase{"RKXABA001", true, false, true},  // character 5 alone
        VersionCase{"RKXACC001", true, false, true},
        VersionCase{"RKXAAZ001", true, true, false},   // character 6 never makes newer
        VersionCase{"RKXAAC999", true, false, false},  // build plays no part
        VersionCase{"SAAAAA001", false, true, true},   // family above RKX
        VersionCase{"SAA", false, true, true},
        VersionCase{"RKY000000", false, true, true},
        VersionCase{"ABCAAC001", false, true, false},  // family below: revision decides
        VersionCase{"ABCBAA001", false, true, true},
        VersionCase{"ABCABA001", false, true, true},
        VersionCase{"RKX", true, false, false},  // short text
        VersionCase{"RK", false, true, false},   // shorter family is smaller
        VersionCase{"RKXB", true, false, true},
        VersionCase{"", false, true, false},
        VersionCase{"L-TZAAA01", false, true, true},   // character 4, Z, above A
        VersionCase{"rkxAAC001", false, true, true}};  // byte-wise: r above R
    for (const auto& c : cases) {
        EXPECT_EQ(IsControllerVersion(c.text), c.controller) << c.text;
        EXPECT_EQ(IsUnsupportedVersion(c.text), c.unsupported) << c.text;
        EXPECT_EQ(IsDeviceNewer(c.text), c.newer) << c.text;
    }
}

// Only the exact, case-sensitive prefixes C01 and C02 qualify. Anything after the third character
// is ignored, and a two-character text is too short.
TEST(SettingsVersion, CanInterfaceFamilies) {
    EXPECT_TRUE(IsCanInterfaceVersion("C01AAA001"));
    EXPECT_TRUE(IsCanInterfaceVersion("C02"));
    EXPECT_TRUE(IsCanInterfaceVersion("C02XYZ123extra"));
    EXPECT_FALSE(IsCanInterfaceVersion("C03AAA001"));
    EXPECT_FALSE(IsCanInterfaceVersion("C0"));
    EXPECT_FALSE(IsCanInterfaceVersion("c01AAA001"));
    EXPECT_FALSE(IsCanInterfaceVersion("RKXAAC001"));
    EXPECT_FALSE(IsCanInterfaceVersion(""));
}

}  // namespace
}  // namespace rkx
