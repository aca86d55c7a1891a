// WrapAngle: an angle brought into [0, 2 pi] in single precision. Both ends
// are possible: 2 pi stays, a negative multiple of 2 pi or a tiny negative
// angle gives 2 pi, negative zero stays negative zero.
#include <math.h>

#include <bit>

#include "wrap_angle.h"

#include "colour.h"

namespace r3ddrv {

namespace {

constexpr uint32_t kTwoPiBits = 0x40C90FDBu;
constexpr uint32_t kNegativeZeroBits = 0x80000000u;
static_assert(std::bit_cast<uint32_t>(kTwoPi) == kTwoPiBits);

} // namespace

float WrapAngle(float angle) {
    uint32_t bits = BitsOf(angle);
    if (bits > kNegativeZeroBits) {
        // The sum is rounded to a float before it is returned, also where
        // the arithmetic runs wider.
        float wrapped = static_cast<float>(fmodf(angle, kTwoPi) + kTwoPi);
        return wrapped;
    }
    if (static_cast<int32_t>(bits) > static_cast<int32_t>(kTwoPiBits)) return fmodf(angle, kTwoPi);
    return angle;
}

} // namespace r3ddrv
