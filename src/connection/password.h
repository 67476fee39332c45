#pragma once

#include <string>
#include <string_view>

#include "link/protocol.h"

namespace rkx {

// The entry filled with "0" to exactly ten characters; longer entries are cut, as the
// entry field never admits more than ten.
inline std::string PadPassword(std::string_view entry) {
    std::string padded(entry.substr(0, kPasswordLength));
    padded.resize(kPasswordLength, '0');
    return padded;
}

}  // namespace rkx
