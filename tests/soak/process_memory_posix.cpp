#include <sys/resource.h>

#include "process_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define RKX_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RKX_MEMORY_ASAN 1
#endif
#endif

#ifdef RKX_MEMORY_ASAN
// From the sanitizer runtime; g++ ships the library but not this header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace rkx::test {

std::size_t HeapInUse() {
#ifdef RKX_MEMORY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

long MaxRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace rkx::test
