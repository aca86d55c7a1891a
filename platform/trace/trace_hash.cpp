// xxHash, header-only, behind the trace's three hashes.
#include "trace_hash.h"

#define XXH_INLINE_ALL
#include R3D_XXHASH_HEADER

namespace r3d::tracefile {

uint64_t HashBytes(const void *bytes, size_t size) { return XXH3_64bits(bytes, size); }

Hash128 HashBytes128(const void *bytes, size_t size) {
    XXH128_hash_t hash = XXH3_128bits(bytes, size);
    return Hash128{hash.low64, hash.high64};
}

uint32_t RecordCheck(uint8_t kind, const void *first, size_t firstSize, const void *second,
                     size_t secondSize) {
    // The streaming form gives the one-shot hash of the two parts joined.
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_64bits_reset_withSeed(&state, kind);
    XXH3_64bits_update(&state, first, firstSize);
    if (secondSize > 0) XXH3_64bits_update(&state, second, secondSize);
    return static_cast<uint32_t>(XXH3_64bits_digest(&state));
}

} // namespace r3d::tracefile
