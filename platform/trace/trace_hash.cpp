// xxHash, header-only, behind the trace's three hashes.
#include "trace_hash.h"

#include <memory>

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
    if (secondSize == 0) return static_cast<uint32_t>(XXH3_64bits_withSeed(first, firstSize, kind));
    // The streaming form gives the one-shot hash of the two parts joined. Its
    // state wants 64-byte alignment, which a stack frame on i686 (4 or 16
    // bytes on entry) gives only if the compiler realigns it; the state is
    // placed by hand in room that surely holds it aligned.
    constexpr size_t kAlign = alignof(XXH3_state_t);
    unsigned char room[sizeof(XXH3_state_t) + kAlign];
    void *at = room;
    size_t space = sizeof room;
    XXH3_state_t *state =
        static_cast<XXH3_state_t *>(std::align(kAlign, sizeof(XXH3_state_t), at, space));
    XXH3_INITSTATE(state);
    XXH3_64bits_reset_withSeed(state, kind);
    XXH3_64bits_update(state, first, firstSize);
    XXH3_64bits_update(state, second, secondSize);
    return static_cast<uint32_t>(XXH3_64bits_digest(state));
}

} // namespace r3d::tracefile
