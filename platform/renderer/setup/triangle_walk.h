// A set-up triangle and the exact walk of its rows by the top-left rule:
// each edge's crossing of every row is an integer quotient and remainder,
// so two triangles sharing an edge split its pixels between them exactly.
// The walk is inline so that each specialised pixel stage draws its rows
// without a call per row.
#pragma once

#include <stdint.h>

#include "base/fixed_point.h"
#include "geometry/vertex_fetch.h"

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

    [[gnu::always_inline]] void Start(const Snapped &top, const Snapped &bottom, int64_t row) {
        int64_t dy = bottom.y - top.y; // > 0
        int64_t dx = bottom.x - top.x;
        denominator = kSubpixel * dy;
        int64_t centreY = row * kSubpixel + kHalfPixel;
        int64_t numerator = top.x * dy + (centreY - top.y) * dx - kHalfPixel * dy;
        // The guard band keeps |numerator| below 2^50, the denominator below
        // 2^33 and both quotients (a column, and the columns per row) within
        // 2^25.
        int64_t shifted = numerator + denominator - 1; // ceil through floor
        FloorDivBoundedPair(shifted, kSubpixel * dx, denominator, column, remainder, columnStep,
                            remainderStep);
    }

    // Without a branch: whether the remainder carries is a coin toss on
    // small triangles, which no predictor learns. carry is all ones when the
    // remainder reaches the denominator (both stay below 2^34).
    [[gnu::always_inline]] void Next() {
        remainder += remainderStep;
        const int64_t carry = (denominator - 1 - remainder) >> 63;
        column += columnStep - carry;
        remainder -= denominator & carry;
    }
};

[[gnu::always_inline]] inline int32_t ClampColumn(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

// An edge's column in the guard band fits in 32 bits, where the clamp is a
// pair of compares and moves.
[[gnu::always_inline]] inline int32_t ClampWalkColumn(int64_t column, int32_t low, int32_t high) {
    const int32_t value = static_cast<int32_t>(column);
    const int32_t atLeastLow = value < low ? low : value;
    return atLeastLow > high ? high : atLeastLow;
}

// Calls span(row, x0, x1) for the triangle's rows in [rowBegin, rowEnd)
// that cover a pixel. The walkers start at any row exactly, so a band of
// rows gets the same columns as a walk from the top. The long edge is on
// one side for the whole triangle; the short edge on the other side is
// replaced at the middle row.
template <typename SpanBody>
[[gnu::always_inline]] inline void WalkRows(const TriangleSetup &setup, int32_t rowBegin,
                                            int32_t rowEnd, SpanBody &&span) {
    int64_t row = rowBegin > setup.firstRow ? rowBegin : setup.firstRow;
    const int64_t end = rowEnd < setup.endRow ? rowEnd : setup.endRow;
    if (row >= end) return;
    // Read once: the spans' stores could alias the set-up.
    const int32_t clipLeft = setup.left, clipRight = setup.right;
    const bool middleOnLeft = setup.middleOnLeft;
    const int64_t middleRow = setup.middleRow < end ? setup.middleRow : end;
    const Snapped top = setup.top, middle = setup.middle, bottom = setup.bottom;
    // Both walkers start on the long edge; the one on the middle vertex's
    // side is started again on its short edge for each part.
    EdgeWalk leftEdge;
    leftEdge.Start(top, bottom, row);
    EdgeWalk rightEdge = leftEdge;
    // One loop for both parts: the span body is inlined once.
    for (int part = 0; part < 2; ++part) {
        const int64_t partEnd = part == 0 ? middleRow : end;
        if (row >= partEnd) continue;
        const Snapped &from = part == 0 ? top : middle, &to = part == 0 ? middle : bottom;
        if (middleOnLeft)
            leftEdge.Start(from, to, row);
        else
            rightEdge.Start(from, to, row);
        for (; row < partEnd; ++row) {
            int32_t x0 = ClampWalkColumn(leftEdge.column, clipLeft, clipRight);
            int32_t x1 = ClampWalkColumn(rightEdge.column, clipLeft, clipRight);
            if (x0 < x1) span(static_cast<int32_t>(row), x0, x1);
            leftEdge.Next();
            rightEdge.Next();
        }
    }
}

} // namespace r3d
