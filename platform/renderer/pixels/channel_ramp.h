// A colour channel across one span in 16.16 fixed point, from its values at
// both ends of the span, so that every step stays between them. Shared by
// the scalar and the SSE2 span loops, which must step alike.
#pragma once

#include <stdint.h>

#include "fragment_job.h"

namespace r3d::pipeline {

struct ChannelRamp {
    int32_t start, step;
};

[[gnu::always_inline]] inline int32_t UnitsToFixed(float units) {
    if (!(units > 0.0f)) return 0;
    if (units >= 255.0f) return 255 << 16;
    return static_cast<int32_t>(units * 65536.0f);
}

[[gnu::always_inline]] inline ChannelRamp RampOf(const Plane &plane, float dx, float dy,
                                                 int32_t count) {
    float first = plane.atOrigin + plane.perY * dy + plane.perX * dx;
    float last = first + plane.perX * static_cast<float>(count - 1);
    int32_t start = UnitsToFixed(first);
    int32_t end = UnitsToFixed(last);
    // A double division truncated is exactly the integer quotient here
    // (|end - start| < 2^24, count < 2^15) and much cheaper than idiv.
    int32_t step = count > 1 ? static_cast<int32_t>(static_cast<double>(end - start) /
                                                    static_cast<double>(count - 1))
                             : 0;
    return {start, step};
}

[[gnu::always_inline]] inline uint32_t RampAt(const ChannelRamp &ramp, int32_t k) {
    return static_cast<uint32_t>(ramp.start + ramp.step * k + 0x8000) >> 16;
}

} // namespace r3d::pipeline
