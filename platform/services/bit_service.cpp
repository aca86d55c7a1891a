// VMBitCount, VMLSB and VMMSB. A value with no set bit has no lowest or
// highest bit; both give -1 for it.
#include "bit_service.h"


int32_t BitCount(uint32_t value) { return __builtin_popcount(value); }
int32_t LowestSetBit(uint32_t value) { return value == 0 ? -1 : __builtin_ctz(value); }
int32_t HighestSetBit(uint32_t value) { return value == 0 ? -1 : 31 - __builtin_clz(value); }

