// A set-up triangle and the exact walk of its rows by the top-left rule:
// each edge's crossing of every row is an integer quotient and remainder,
// so two triangles sharing an edge split its pixels between them exactly.
// The walk is inline so that each specialised pixel stage draws its rows
// without a call per row.
#pragma once

#include <stdint.h>

#include "fixed_point.h"
#include "vertex_fetch.h"

namespace r3d {

// A vertex snapped to 1/256 pixel.
struct Snapped {
    int64_t x, y;
    const ScreenVertex *vertex; // valid during set-up only
};

// What scan conversion of a set-up triangle needs, for any range of its rows.
struct TriangleSetup {
    Snapped top, middle, bottom;
    int32_t firstRow, middleRow, endRow; // rows [firstRow, endRow), clipped
    int32_t left, right;                 // the clip's columns
    bool middleOnLeft;
};

// The first pixel column whose centre lies at or right of the edge's
// crossing of the current row: the first pixel in for a left edge, the
// first pixel out for a right edge.
struct EdgeWalk {
    int64_t column, remainder, denominator, columnStep, remainderStep;

    void Start(const Snapped &top, const Snapped &bottom, int64_t row) {
        int64_t dy = bottom.y - top.y; // > 0
        int64_t dx = bottom.x - top.x;
        denominator = kSubpixel * dy;
        int64_t centreY = row * kSubpixel + kHalfPixel;
        int64_t numerator = top.x * dy + (centreY - top.y) * dx - kHalfPixel * dy;
        // The guard band keeps |numerator| below 2^50 and the denominator
        // below 2^33.
        int64_t shifted = numerator + denominator - 1; // ceil through floor
        column = FloorDivBounded(shifted, denominator, remainder);
        columnStep = FloorDivBounded(kSubpixel * dx, denominator, remainderStep);
    }

    void Next() {
        column += columnStep;
        remainder += remainderStep;
        if (remainder >= denominator) {
            ++column;
            remainder -= denominator;
        }
    }
};

[[gnu::always_inline]] inline int32_t ClampColumn(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

// Calls span(row, x0, x1) for the triangle's rows in [rowBegin, rowEnd)
// that cover a pixel. The walkers start at any row exactly, so a band of
// rows gets the same columns as a walk from the top.
template <typename SpanBody>
[[gnu::always_inline]] inline void WalkRows(const TriangleSetup &setup, int32_t rowBegin,
                                            int32_t rowEnd, SpanBody &&span) {
    int64_t row = rowBegin > setup.firstRow ? rowBegin : setup.firstRow;
    const int64_t end = rowEnd < setup.endRow ? rowEnd : setup.endRow;
    if (row >= end) return;
    EdgeWalk longEdge, shortEdge;
    longEdge.Start(setup.top, setup.bottom, row);
    for (int part = 0; part < 2; ++part) {
        int64_t partEnd = part == 0 ? (setup.middleRow < end ? setup.middleRow : end) : end;
        if (row >= partEnd) continue;
        if (part == 0)
            shortEdge.Start(setup.top, setup.middle, row);
        else
            shortEdge.Start(setup.middle, setup.bottom, row);
        for (; row < partEnd; ++row) {
            const EdgeWalk &left = setup.middleOnLeft ? shortEdge : longEdge;
            const EdgeWalk &right = setup.middleOnLeft ? longEdge : shortEdge;
            int32_t x0 = ClampColumn(left.column, setup.left, setup.right);
            int32_t x1 = ClampColumn(right.column, setup.left, setup.right);
            if (x0 < x1) span(static_cast<int32_t>(row), x0, x1);
            longEdge.Next();
            shortEdge.Next();
        }
    }
}

} // namespace r3d
