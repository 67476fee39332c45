/*
 * Runs linear searches over kPumpFields and kCanFields: the name lookups return the matching row
 * or nullptr, and the clamp helpers find a row by member pointer and apply its range.
 */
#include "settings/field_ranges.h"

namespace rkx {

const PumpFieldInfo* FindPumpField(std::string_view name) {
    for (const auto& f : kPumpFields) {
        if (f.info.name == name) return &f;
    }
    return nullptr;
}

const CanFieldInfo* FindCanField(std::string_view name) {
    for (const auto& f : kCanFields) {
        if (f.info.name == name) return &f;
    }
    return nullptr;
}

int ClampPumpField(int ControllerSettings::*member, int v) {
    for (const auto& f : kPumpFields) {
        if (f.member == member) return f.info.Clamp(v);
    }
    // A member without a row is returned unchanged, and so is a PresetList row, since Clamp limits
    // only Numeric fields.
    return v;
}

int ClampCanField(int CanSignalSettings::*member, int v) {
    for (const auto& f : kCanFields) {
        if (f.member == member) return f.info.Clamp(v);
    }
    return v;
}

}  // namespace rkx
