// Asks for the colour and depth lines under a small triangle before its
// rows are drawn. Small triangles scattered over a frame find their lines
// in neither the first nor the second level cache, and a span waits on
// each row's first loads; asked for all at once, the misses overlap.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/fixed_point.h"
#include "fragment_job.h"
#include "setup/triangle_walk.h"

namespace r3d::pipeline {

// Larger triangles gain nothing: their long rows are what the hardware
// prefetcher follows by itself.
constexpr int32_t kPrefetchRows = 32, kPrefetchColumns = 64;
constexpr int32_t kWordsPerLine = 16;

// The bounding box of the triangle's rows in [rowBegin, rowEnd), within the
// clip's columns; the depth buffer only where the depth test reads it. Only
// hints: nothing is read, and every address lies in the buffers.
template <bool Depth>
[[gnu::always_inline]] inline void PrefetchTriangle(const FragmentJob &job,
                                                    const TriangleSetup &setup, int32_t rowBegin,
                                                    int32_t rowEnd) {
    const int32_t first = rowBegin > setup.firstRow ? rowBegin : setup.firstRow;
    const int32_t end = rowEnd < setup.endRow ? rowEnd : setup.endRow;
    if (first >= end || end - first > kPrefetchRows) return;
    const int64_t top = setup.top.x, middle = setup.middle.x, bottom = setup.bottom.x;
    const int64_t lowTwo = top < middle ? top : middle, highTwo = top > middle ? top : middle;
    const int64_t low = lowTwo < bottom ? lowTwo : bottom;
    const int64_t high = highTwo > bottom ? highTwo : bottom;
    const int32_t left = ClampColumn(low >> kSubpixelBits, setup.left, setup.right);
    const int32_t right = ClampColumn((high >> kSubpixelBits) + 1, setup.left, setup.right);
    if (left >= right || right - left > kPrefetchColumns) return;
    // Every line that holds a column of [left, right): the first and last
    // columns' lines, and those between for a row longer than a line.
    const int32_t last = right - 1 - left;
    const size_t rowWords = static_cast<size_t>(job.rowWords);
    const size_t start = static_cast<size_t>(first) * rowWords + static_cast<size_t>(left);
    const uint32_t *colour = job.colour + start;
    const float *depth = nullptr;
    if constexpr (Depth) depth = job.depth + start;
    for (int32_t y = first; y < end; ++y) {
        __builtin_prefetch(colour);
        __builtin_prefetch(colour + last);
        for (int32_t x = kWordsPerLine; x < last; x += kWordsPerLine)
            __builtin_prefetch(colour + x);
        if constexpr (Depth) {
            __builtin_prefetch(depth);
            __builtin_prefetch(depth + last);
            for (int32_t x = kWordsPerLine; x < last; x += kWordsPerLine)
                __builtin_prefetch(depth + x);
        }
        if (y + 1 < end) {
            colour += rowWords;
            if constexpr (Depth) depth += rowWords;
        }
    }
}

} // namespace r3d::pipeline
