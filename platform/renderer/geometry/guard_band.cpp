// Guard-band clipping of polygons (Sutherland-Hodgman) and segments.
#include "guard_band.h"

#include "base/fixed_point.h"

namespace r3d {
namespace {

// Signed distance inside the plane: x <= band, x >= -band, y <= band, y >= -band.
float Inside(const ScreenVertex &vertex, int plane) {
    switch (plane) {
    case 0: return kGuardBand - vertex.x;
    case 1: return vertex.x + kGuardBand;
    case 2: return kGuardBand - vertex.y;
    default: return vertex.y + kGuardBand;
    }
}

// The crossing of the edge with the plane, always computed from the inside
// end, so that two polygons sharing the edge get the same vertex.
ScreenVertex Crossing(const ScreenVertex &inside, const ScreenVertex &outside, int plane) {
    double distanceIn = Inside(inside, plane);
    double distanceOut = Inside(outside, plane);
    float t = static_cast<float>(distanceIn / (distanceIn - distanceOut));
    ScreenVertex vertex = Interpolate(inside, outside, t);
    // Land exactly on the plane despite rounding.
    switch (plane) {
    case 0: vertex.x = kGuardBand; break;
    case 1: vertex.x = -kGuardBand; break;
    case 2: vertex.y = kGuardBand; break;
    default: vertex.y = -kGuardBand; break;
    }
    return vertex;
}

} // namespace

// In double, so that the difference of two vertices at opposite ends of the
// float range stays finite.
ScreenVertex Interpolate(const ScreenVertex &a, const ScreenVertex &b, float t) {
    auto mix = [t](float from, float to) {
        double start = from;
        return static_cast<float>(start + (static_cast<double>(to) - start) * t);
    };
    return {mix(a.x, b.x),       mix(a.y, b.y),        mix(a.z, b.z),     mix(a.s, b.s),
            mix(a.t, b.t),       mix(a.q, b.q),        mix(a.red, b.red), mix(a.green, b.green),
            mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

int ClipToGuardBand(const ScreenVertex *in, int count, ScreenVertex *out) {
    ScreenVertex buffers[2][kMaxClippedVertices];
    const ScreenVertex *source = in;
    int sourceCount = count;
    for (int plane = 0; plane < 4; ++plane) {
        ScreenVertex *target = plane == 3 ? out : buffers[plane % 2];
        int targetCount = 0;
        for (int i = 0; i < sourceCount; ++i) {
            const ScreenVertex &current = source[i];
            const ScreenVertex &next = source[(i + 1) % sourceCount];
            bool currentIn = Inside(current, plane) >= 0.0f;
            bool nextIn = Inside(next, plane) >= 0.0f;
            if (currentIn) target[targetCount++] = current;
            if (currentIn != nextIn)
                target[targetCount++] =
                    currentIn ? Crossing(current, next, plane) : Crossing(next, current, plane);
        }
        source = target;
        sourceCount = targetCount;
        if (sourceCount == 0) return 0;
    }
    return sourceCount;
}

bool ClipSegmentToGuardBand(ScreenVertex &from, ScreenVertex &to) {
    for (int plane = 0; plane < 4; ++plane) {
        float distanceFrom = Inside(from, plane);
        float distanceTo = Inside(to, plane);
        bool fromIn = distanceFrom >= 0.0f, toIn = distanceTo >= 0.0f;
        if (!fromIn && !toIn) return false;
        if (fromIn && toIn) continue;
        if (fromIn)
            to = Crossing(from, to, plane);
        else
            from = Crossing(to, from, plane);
    }
    return true;
}

} // namespace r3d
