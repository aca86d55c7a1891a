// The memory service of the fuzz target: plain malloc and free, so that
// AddressSanitizer checks every access against the block's exact size.
#include <stdlib.h>

#include "hostsvc.h"

extern "C" void *MMmalloc(uint32_t size) { return malloc(size); }
extern "C" void MMfree(void *block) { free(block); }
