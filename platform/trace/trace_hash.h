// The hashes of the trace: a frame's pixels, a data block's key for keeping
// it once, and the check word of every record. xxHash (XXH3) underneath;
// the same bits on every target.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace r3d::tracefile {

struct Hash128 {
    uint64_t low, high;
    bool operator==(const Hash128 &other) const = default;
};

uint64_t HashBytes(const void *bytes, size_t size);
Hash128 HashBytes128(const void *bytes, size_t size);
// The check word of a record: its kind and body, here given in two parts
// (a blob's number and its bytes) or one.
uint32_t RecordCheck(uint8_t kind, const void *first, size_t firstSize, const void *second,
                     size_t secondSize);
inline uint32_t RecordCheck(uint8_t kind, const void *body, size_t size) {
    return RecordCheck(kind, body, size, nullptr, 0);
}

} // namespace r3d::tracefile
