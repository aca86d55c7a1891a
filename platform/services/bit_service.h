// Bit counts and bit positions (VMU). For 0, VMLSB and VMMSB give -1.
#pragma once

#include <stdint.h>

int32_t BitCount(uint32_t value);
int32_t LowestSetBit(uint32_t value);
int32_t HighestSetBit(uint32_t value);
