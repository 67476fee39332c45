// How much memory the process holds, measured the way its system offers it.
#pragma once

#include <cstddef>

namespace rkx::test {

// Bytes the program holds on its heap right now (on Windows: its private committed bytes,
// which are the heap and little else in a test program).
std::size_t HeapInUse();

// The most memory the process has had resident, in kB.
long MaxRssKb();

}  // namespace rkx::test
