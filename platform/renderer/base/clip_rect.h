// A rectangle of whole pixels that drawing is cut to: the frame, narrowed to
// the viewport rectangle where the drawing honours it.
#pragma once

#include <stdint.h>

namespace r3d {

// Pixels x in [left, right), y in [top, bottom).
struct ClipRect {
    int32_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

} // namespace r3d
