// Lines by the diamond-exit rule, and points of one pixel. Both produce
// fragments with their values interpolated here and shade them in batches.
#pragma once

#include "base/clip_rect.h"
#include "geometry/vertex_fetch.h"
#include "pixels/fragment_job.h"

namespace r3d {

struct FragmentSink {
    static constexpr int kCapacity = 256;
    PointFragment fragments[kCapacity];
    int count = 0;
    FragmentFunction shade;
    const FragmentJob *job;
    bool perspective; // divide s and t by q

    void Add(int32_t x, int32_t y, const ScreenVertex &values);
    void Flush();
};

// The segment from `from` to `to`: the first endpoint's pixel included, the
// last one's excluded.
void DrawLine(ScreenVertex from, ScreenVertex to, const ClipRect &clip, FragmentSink &sink);

// The pixel that contains the point.
void DrawPoint(const ScreenVertex &point, const ClipRect &clip, FragmentSink &sink);

} // namespace r3d
