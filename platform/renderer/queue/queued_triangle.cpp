// Drawing a recorded triangle and the rough count of its pixels
// (queued_triangle.h).
#include "queued_triangle.h"

#include "base/fixed_point.h"

namespace r3d {

// Draws a recorded triangle by calling the rows function stored with it, and estimates a
// triangle's pixels from its corners and rows.
void DrawQueuedTriangle(const void *payload, int32_t top, int32_t bottom, bool) {
    const QueuedTriangle &triangle = *static_cast<const QueuedTriangle *>(payload);
    triangle.rows(triangle.job, triangle.setup, top, bottom);
}

uint64_t TriangleWork(const TriangleSetup &setup) {
    const int64_t a = setup.top.x, b = setup.middle.x, c = setup.bottom.x;
    const int64_t low = a < b ? (a < c ? a : c) : (b < c ? b : c);
    const int64_t high = a > b ? (a > c ? a : c) : (b > c ? b : c);
    const uint64_t columns = static_cast<uint64_t>((high - low) / kSubpixel) + 1;
    // Ten rows and four columns give 10 * 4 / 2 + 1 = 21; the added one keeps the work above zero.
    return static_cast<uint64_t>(setup.endRow - setup.firstRow) * columns / 2 + 1;
}

} // namespace r3d
