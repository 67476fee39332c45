// Edits of the editor's settings that only tests make: any change to the record in place,
// keeping the version and serial number the editor holds.
#pragma once

#include <functional>

#include "connection/engine.h"

namespace rkx {

inline void EditSettings(Engine& engine, const std::function<void(ControllerSettings&)>& edit) {
    ControllerSettings settings = engine.settings();
    edit(settings);
    const ControllerIdentity identity = engine.identity();
    engine.editor().LoadIntoEditor(settings, identity.version, identity.serial);
}

}  // namespace rkx
