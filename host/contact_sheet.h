// One picture of a whole run: every frame, shrunk by averaging, in a grid
// in frame order, left to right and top to bottom, the cells kept apart by
// grey rules. The sheet stays within kSheetMaxSide pixels a side whatever
// the frame count and size.
#pragma once

#include <stdint.h>

#include "frame_image.h"

inline constexpr int32_t kSheetMaxSide = 2048;
// The rules between cells: kSheetGap pixels of kSheetRuleGrey, dropped only
// when a grid of that many cells has no room for them.
inline constexpr int32_t kSheetGap = 2;
inline constexpr uint8_t kSheetRuleGrey = 0x80;

struct ContactSheet {
    int32_t columns, rows;
    int32_t cellWidth, cellHeight;
    int32_t gap;    // between neighbouring cells, none around the grid
    RgbImage image; // rules grey, cells black until their frame is placed
};

// A sheet for frameCount frames of width x height. False when memory runs
// out.
bool StartContactSheet(int32_t frameCount, int32_t width, int32_t height, ContactSheet *sheet);
// Places frame (its index in the run) in its cell; frames beyond the sheet's
// cells and frames of another size are left out.
void AddToContactSheet(ContactSheet *sheet, int32_t frame, const RgbImage &image);
void ReleaseContactSheet(ContactSheet *sheet);
