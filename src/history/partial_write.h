// What a controller holds after a download that stopped part way: each word it acknowledged
// holds the value that was being written, every other word what it held before. The record
// of a "Write failed" point is this, so that restoring from it or comparing with it starts
// from the controller's real state, not from the file that was meant.
#pragma once

#include <vector>

#include "settings/controller_settings.h"
#include "settings/version.h"

namespace rkx {

// `acknowledged`: the word addresses the controller acknowledged; `bounds`: where the
// regions start in its memory (kRegions' order), as the download addressed them.
ControllerSettings HeldAfterPartialWrite(const ControllerSettings& before,
                                         const ControllerSettings& intended,
                                         const std::vector<int>& acknowledged,
                                         const RegionBounds& bounds);

}  // namespace rkx
