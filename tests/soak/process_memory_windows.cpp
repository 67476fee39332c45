/*
 * Reports process memory on Windows from the process memory counters that the system provides.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include "process_memory.h"

namespace rkx::test {
namespace {

// cb must hold the size of the extended structure so the call fills its fields; if the call fails,
// the counters stay zero.
PROCESS_MEMORY_COUNTERS_EX Counters() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return counters;
}

}  // namespace

std::size_t HeapInUse() {
    return Counters().PrivateUsage;
}

long MaxRssKb() {
    // The peak working set is given in bytes and converted here to kB.
    return static_cast<long>(Counters().PeakWorkingSetSize / 1024);
}

}  // namespace rkx::test
