// Field-by-field differences between two settings records, named and with units as the
// editor shows them: what a download would change, or what a controller holds apart from
// the editor.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/controller_settings.h"

namespace rkx {

struct FieldDifference {
    std::string group;    // "Pump settings", "RPM", "Injection time", "Pump relay"
    std::string caption;  // the editor's caption without its trailing " :"
    std::string unit;
    std::string left;  // value texts: numbers as numbers, list fields by their item
    std::string right;
};

// A caption as printed apart from its control: the editor's label without its trailing " :"
// (a space or a no-break space before the colon).
std::string CaptionWithoutColon(std::string_view caption);

// `presetNames` names the preset list's entries for the preset index.
std::vector<FieldDifference> CompareSettings(const ControllerSettings& left,
                                             const ControllerSettings& right,
                                             std::span<const std::string> presetNames = {});

}  // namespace rkx
