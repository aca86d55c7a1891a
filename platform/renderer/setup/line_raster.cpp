// Line and point rasterization. A line makes the pixel of every diamond
// |x - cx| + |y - cy| < 1/2 around a pixel centre that it leaves, walked
// along its major axis in 1/256 pixel units: every column (row) whose centre
// line the segment crosses gives the pixel the segment passes through there
// (on a boundary between two, the lower or right one), and the end columns
// are kept only when the segment really exits their diamond. A line from a
// pixel's corner along its top edge thus paints the row below, the same row
// a rectangle from that corner starts with.
#include "line_raster.h"

#include "base/fixed_point.h"
#include "geometry/guard_band.h"

namespace r3d {
namespace {

int64_t Abs(int64_t value) { return value < 0 ? -value : value; }

float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

} // namespace

void FragmentSink::Add(int32_t x, int32_t y, const ScreenVertex &values) {
    PointFragment &fragment = fragments[count];
    fragment.x = x;
    fragment.y = y;
    fragment.red = RoundUnits(values.red);
    fragment.green = RoundUnits(values.green);
    fragment.blue = RoundUnits(values.blue);
    fragment.alpha = RoundUnits(values.alpha);
    fragment.depth = values.z;
    fragment.u = values.s;
    fragment.v = values.t;
    if (perspective) {
        float inverse = values.q > 1e-30f ? 1.0f / values.q : 1e30f;
        fragment.u *= inverse;
        fragment.v *= inverse;
    }
    if (++count == kCapacity) Flush();
}

void FragmentSink::Flush() {
    if (count > 0) shade(*job, fragments, count);
    count = 0;
}

void DrawPoint(const ScreenVertex &point, const ClipRect &clip, FragmentSink &sink) {
    if (!(point.x >= static_cast<float>(clip.left) && point.x < static_cast<float>(clip.right) &&
          point.y >= static_cast<float>(clip.top) && point.y < static_cast<float>(clip.bottom)))
        return;
    sink.Add(FloorToInt(point.x), FloorToInt(point.y), point);
}

void DrawLine(ScreenVertex from, ScreenVertex to, const ClipRect &clip, FragmentSink &sink) {
    if (clip.Empty()) return;
    if (!ClipSegmentToGuardBand(from, to)) return;
    int64_t x0 = SnapToSubpixel(from.x), y0 = SnapToSubpixel(from.y);
    int64_t x1 = SnapToSubpixel(to.x), y1 = SnapToSubpixel(to.y);
    if (x0 == x1 && y0 == y1) return;

    // Canonical form: a along the major axis, increasing; b the minor axis.
    bool xMajor = Abs(x1 - x0) >= Abs(y1 - y0);
    bool mirrored = xMajor ? x1 < x0 : y1 < y0;
    int64_t a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    int64_t b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    if (mirrored) a0 = -a0, a1 = -a1;
    int64_t majorLow = xMajor ? clip.left : clip.top;
    int64_t majorHigh = xMajor ? clip.right : clip.bottom;
    if (mirrored) {
        int64_t low = -majorHigh;
        majorHigh = -majorLow;
        majorLow = low;
    }
    int64_t minorLow = xMajor ? clip.top : clip.left;
    int64_t minorHigh = xMajor ? clip.bottom : clip.right;

    int64_t da = a1 - a0, db = b1 - b0; // da > 0, |db| <= da
    int64_t firstCell = FloorDiv(a0, kSubpixel);
    int64_t lastCell = FirstCentreAtOrAfter(a1) - 1; // the last centre before a1
    int64_t begin = firstCell > majorLow ? firstCell : majorLow;
    int64_t end = lastCell < majorHigh - 1 ? lastCell : majorHigh - 1;
    if (begin > end) return;

    // Minor cell of the line at each major centre, walked exactly.
    int64_t denominator = kSubpixel * da;
    int64_t numerator = b0 * da + (begin * kSubpixel + kHalfPixel - a0) * db;
    int64_t minor = FloorDiv(numerator, denominator);
    int64_t remainder = numerator - minor * denominator;
    int64_t step = kSubpixel * db;
    int64_t minorStep = FloorDiv(step, denominator);
    int64_t remainderStep = step - minorStep * denominator;

    const float inverseLength = 1.0f / static_cast<float>(da);
    for (int64_t cell = begin; cell <= end; ++cell) {
        int64_t centreA = cell * kSubpixel + kHalfPixel;
        int64_t centreB = minor * kSubpixel + kHalfPixel;
        bool startsPastCentre = centreA < a0;
        bool startInside = Abs(a0 - centreA) + Abs(b0 - centreB) < kHalfPixel;
        bool endInside = Abs(a1 - centreA) + Abs(b1 - centreB) < kHalfPixel;
        if ((!startsPastCentre || startInside) && !endInside && minor >= minorLow &&
            minor < minorHigh) {
            float t = Clamp01(static_cast<float>(centreA - a0) * inverseLength);
            int64_t pixelA = mirrored ? -1 - cell : cell;
            int32_t x = static_cast<int32_t>(xMajor ? pixelA : minor);
            int32_t y = static_cast<int32_t>(xMajor ? minor : pixelA);
            sink.Add(x, y, Interpolate(from, to, t));
        }
        minor += minorStep;
        remainder += remainderStep;
        if (remainder >= denominator) {
            ++minor;
            remainder -= denominator;
        }
    }
}

} // namespace r3d
