// Which keys the main window hands to the key table, and as what.
#pragma once

#include <Qt>

#include "connection/engine.h"

namespace rkx {

// F1..F10 (F9 is no function and comes back as Other; F8 opens the history) with any modifiers, and
// S, P, L, H with Alt held. Everything else is Other: the window leaves it alone.
Key KeyTableKey(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace rkx
