/*
 * Compares two settings records field by field and lists only the fields whose integer values
 * differ, with group, caption, unit and a display text for each side. The pump fields come first,
 * then the CAN fields of each signal in kCanSignals order.
 */
#include "settings/settings_diff.h"

#include "settings/field_ranges.h"

namespace rkx {
namespace {

std::string Caption(std::string_view caption, std::string_view name) {
    // A field without a caption is listed under its name.
    return caption.empty() ? std::string(name) : CaptionWithoutColon(caption);
}

std::string ValueText(const FieldInfo& f, int value, std::span<const std::string> presetNames) {
    // List and preset values out of range fall back to the plain number, so an unknown index still
    // shows.
    if (f.kind == FieldKind::List && value >= 0 && value < f.itemCount()) {
        return std::string(f.items[static_cast<std::size_t>(value)]);
    }
    if (f.kind == FieldKind::PresetList && value >= 0 &&
        value < static_cast<int>(presetNames.size())) {
        return presetNames[static_cast<std::size_t>(value)];
    }
    return std::to_string(value);
}

void Add(std::vector<FieldDifference>& out, std::string_view group, const FieldInfo& f,
         std::string_view caption, int left, int right, std::span<const std::string> names) {
    if (left == right) return;
    out.push_back({std::string(group), Caption(caption, f.name), std::string(f.unit),
                   ValueText(f, left, names), ValueText(f, right, names)});
}

}  // namespace

std::string CaptionWithoutColon(std::string_view caption) {
    // Captions end in " :" or a no-break space and ":".
    for (std::string_view tail :
         {std::string_view(" :"), std::string_view("\xC2\xA0:"), std::string_view(":")}) {
        // The longer tails are tried first so " :" loses its space too; only one tail is removed.
        if (caption.ends_with(tail)) {
            caption.remove_suffix(tail.size());
            break;
        }
    }
    return std::string(caption);
}

std::vector<FieldDifference> CompareSettings(const ControllerSettings& left,
                                             const ControllerSettings& right,
                                             std::span<const std::string> presetNames) {
    std::vector<FieldDifference> out;
    for (const auto& p : kPumpFields) {
        Add(out, "Pump settings", p.info, p.info.caption, left.*p.member, right.*p.member,
            presetNames);
    }
    for (const auto& signal : kCanSignals) {
        const CanSignalSettings& l = left.*signal.member;
        const CanSignalSettings& r = right.*signal.member;
        for (const auto& c : kCanFields) {
            const std::string_view caption =
                signal.stem == "RpmCan" ? c.info.caption : c.otherCaption;
            Add(out, signal.caption, c.info, caption.empty() ? "M=" : caption, l.*c.member,
                r.*c.member, presetNames);
        }
    }
    return out;
}

}  // namespace rkx
