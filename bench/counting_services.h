// The host services of the benchmarks: the project's own lists, memory and
// file search, with every block the driver asks for counted, and an image
// loader that makes its pictures instead of reading files.
#pragma once

#include <stdint.h>

#if defined(HOSTSVC_BUILD)
#define BENCH_SERVICES_API __attribute__((visibility("default")))
#else
#define BENCH_SERVICES_API
#endif

struct ServiceAllocations {
    uint64_t memoryBlocks; // MMmalloc and MMstrdup
    uint64_t listEntries;  // VGCreateListItem
};

extern "C" {
BENCH_SERVICES_API ServiceAllocations BenchServiceAllocations(void);
}
