// The elements of a vertex as the caller laid them out: 32-bit floats, or
// 16.16 integers in format 0, read where they lie whatever their alignment.
// The fetch and the finiteness check both read them so.
#pragma once

#include <stdint.h>
#include <string.h>

namespace r3d::fetch {

inline float FloatAt(const uint8_t *vertex, int32_t element) {
    float value;
    memcpy(&value, vertex + element * 4, sizeof value);
    return value;
}

inline int32_t IntAt(const uint8_t *vertex, int32_t element) {
    int32_t value;
    memcpy(&value, vertex + element * 4, sizeof value);
    return value;
}

} // namespace r3d::fetch
