// The sheet's grid and the box filter that shrinks a frame into its cell.
#include "contact_sheet.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Rounds up for a >= 0 and b > 0: CeilDiv(100, 9) is 108 / 9 = 12. The sum is taken in 64 bits, so
// adding b - 1 cannot overflow.
int32_t CeilDiv(int64_t a, int64_t b) { return static_cast<int32_t>((a + b - 1) / b); }

// A grid about as wide as high: columns ~ sqrt(count x height / width).
int32_t ChooseColumns(int32_t count, int32_t width, int32_t height) {
    int32_t columns = 1;
    // Finds the smallest square root by trial. For 100 frames of 640x480 the target is 48000: 8
    // columns give 8 x 8 x 640 = 40960, 9 give 51840, so 9 it is.
    while (static_cast<int64_t>(columns) * columns * width < static_cast<int64_t>(count) * height)
        ++columns;
    // Tall, narrow frames can ask for more columns than there are frames: 2 frames of 100x1000
    // stop at 5, which is cut to 2.
    return columns < count ? columns : count;
}

} // namespace

bool StartContactSheet(int32_t frameCount, int32_t width, int32_t height, ContactSheet *sheet) {
    *sheet = ContactSheet{};
    // The sheet is already zeroed here, so after this return its null pixels make
    // AddToContactSheet ignore every frame.
    if (frameCount < 1 || width < 1 || height < 1) return false;
    sheet->columns = ChooseColumns(frameCount, width, height);
    sheet->rows = CeilDiv(frameCount, sheet->columns);
    // The rules need room for at least a pixel of every cell.
    const int32_t most = sheet->columns > sheet->rows ? sheet->columns : sheet->rows;
    // The longer side decides for both directions. With 683 cells the rules and one pixel each
    // take 682 x 2 + 683 = 2047 and fit; 684 would take 2050, so the gap becomes 0.
    sheet->gap =
        (static_cast<int64_t>(most - 1) * kSheetGap + most <= kSheetMaxSide) ? kSheetGap : 0;
    const int32_t roomX = kSheetMaxSide - (sheet->columns - 1) * sheet->gap;
    const int32_t roomY = kSheetMaxSide - (sheet->rows - 1) * sheet->gap;
    // Never larger than the frames, and the whole grid within the limit.
    int32_t cellWidth = width, cellHeight = height;
    // The 100 frames of 640x480 in 9 columns and 12 rows have 2032 x 2026 pixels left beside the
    // rules, so the limits are 2032 / 9 = 225 wide and 2026 / 12 = 168 high. The shape then
    // narrows the cell to 168 x 640 / 480 = 224.
    if (static_cast<int64_t>(cellWidth) * sheet->columns > roomX)
        cellWidth = roomX / sheet->columns;
    if (static_cast<int64_t>(cellHeight) * sheet->rows > roomY) cellHeight = roomY / sheet->rows;
    // Keep the frames' shape: the tighter of the two limits decides.
    if (static_cast<int64_t>(cellWidth) * height < static_cast<int64_t>(cellHeight) * width)
        cellHeight = static_cast<int32_t>(static_cast<int64_t>(cellWidth) * height / width);
    else
        cellWidth = static_cast<int32_t>(static_cast<int64_t>(cellHeight) * width / height);
    // Keeping the shape can round a side down to 0, as for a single 4000x1 frame cut to 2048 wide.
    // AddToContactSheet divides by both sides, so neither may stay 0.
    sheet->cellWidth = cellWidth > 0 ? cellWidth : 1;
    sheet->cellHeight = cellHeight > 0 ? cellHeight : 1;
    RgbImage &image = sheet->image;
    image.width = sheet->columns * sheet->cellWidth + (sheet->columns - 1) * sheet->gap;
    image.height = sheet->rows * sheet->cellHeight + (sheet->rows - 1) * sheet->gap;
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
    image.pixels = static_cast<uint8_t *>(malloc(bytes));
    if (image.pixels == nullptr) return false;
    image.capacity = static_cast<uint32_t>(bytes);
    // Grey everywhere, then each cell black: what stays grey is the rules.
    memset(image.pixels, kSheetRuleGrey, bytes);
    const size_t cellBytes = static_cast<size_t>(sheet->cellWidth) * 3u;
    for (int32_t y = 0; y < image.height; ++y) {
        // Rows that belong to a rule stay grey: with cells 168 high and a gap of 2, those are the
        // rows where y % 170 is 168 or 169.
        if (y % (sheet->cellHeight + sheet->gap) >= sheet->cellHeight) continue;
        uint8_t *row = image.pixels + static_cast<size_t>(y) * image.width * 3u;
        for (int32_t column = 0; column < sheet->columns; ++column)
            memset(row + static_cast<size_t>(column) * (sheet->cellWidth + sheet->gap) * 3u, 0,
                   cellBytes);
    }
    return true;
}

// Averages, for each pixel of the cell, the box of frame pixels that falls on it. Frames may
// arrive in any order, since the cell follows from the index alone.
void AddToContactSheet(ContactSheet *sheet, int32_t frame, const RgbImage &image) {
    // A frame smaller than a cell would give empty boxes and a division by zero below.
    if (sheet->image.pixels == nullptr || frame < 0 || frame >= sheet->columns * sheet->rows ||
        image.width < sheet->cellWidth || image.height < sheet->cellHeight)
        return;
    const int32_t left = (frame % sheet->columns) * (sheet->cellWidth + sheet->gap);
    const int32_t top = (frame / sheet->columns) * (sheet->cellHeight + sheet->gap);
    for (int32_t cy = 0; cy < sheet->cellHeight; ++cy) {
        // One box ends where the next begins, so every source row counts exactly once. Shrinking
        // 480 rows to 168 gives boxes of 2 or 3 rows: 0 to 2, then 2 to 5.
        const int32_t y0 =
            static_cast<int32_t>(static_cast<int64_t>(cy) * image.height / sheet->cellHeight);
        const int32_t y1 =
            static_cast<int32_t>(static_cast<int64_t>(cy + 1) * image.height / sheet->cellHeight);
        uint8_t *out =
            sheet->image.pixels + (static_cast<size_t>(top + cy) * sheet->image.width + left) * 3u;
        for (int32_t cx = 0; cx < sheet->cellWidth; ++cx, out += 3) {
            const int32_t x0 =
                static_cast<int32_t>(static_cast<int64_t>(cx) * image.width / sheet->cellWidth);
            const int32_t x1 =
                static_cast<int32_t>(static_cast<int64_t>(cx + 1) * image.width / sheet->cellWidth);
            uint64_t sum[3] = {0, 0, 0};
            for (int32_t y = y0; y < y1; ++y) {
                const uint8_t *in = image.pixels + (static_cast<size_t>(y) * image.width + x0) * 3u;
                for (int32_t x = x0; x < x1; ++x, in += 3) {
                    sum[0] += in[0];
                    sum[1] += in[1];
                    sum[2] += in[2];
                }
            }
            const uint64_t count = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2,
            // not 1.
            for (int32_t c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

void ReleaseContactSheet(ContactSheet *sheet) {
    ReleaseRgbImage(&sheet->image);
    *sheet = ContactSheet{};
}
