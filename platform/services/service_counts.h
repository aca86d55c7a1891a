// What the service library has handed out since the process began: blocks
// of the memory service (MMmalloc, MMstrdup) and entries of the list
// service (VGCreateListItem). The benchmarks read them to show that the
// driver's drawing paths allocate nothing.
#pragma once

#include <stdint.h>

struct ServiceCounts {
    uint64_t memoryBlocks;
    uint64_t listEntries;
};

ServiceCounts ServiceCountsSoFar();
