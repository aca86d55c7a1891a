// The C heap of the benchmark programs, counted: every malloc, calloc,
// realloc and aligned allocation of the process (the driver's, the
// services' and the standard library's alike) adds one.
#pragma once

#include <stdint.h>

uint64_t HeapAllocationCount();
