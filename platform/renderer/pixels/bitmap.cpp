// Bitmaps: 1 bit per pixel (the leftmost pixel in the high bit, set bits in
// the drawing colour, clear bits leave the frame alone), clipped to the
// frame; 32 bits per pixel (PackedColour) copied, clipped to the frame and,
// with bit 0x400000, to the viewport rectangle. Depth is not touched. A
// context drawing over threads records a copy of the rows that land inside
// (the caller may free its bits after the call); a bitmap larger than a
// whole scene (a background image at a large size) is drawn before the
// call returns, tile by tile over the workers, from the caller's rows.
#include "bitmap.h"

#include <string.h>

#include "bitmap_rows.h"
#include "api/context.h"
#include "base/frame_colour.h"
#include "queue/context_scene.h"
#include "r3d.h"

namespace r3d {
namespace {

// The part of a bitmap that lands inside the clip, and where: source rows
// [row0, row1) and columns [column0, column1) of rows sourceBytes apart,
// the first of them at frame row y + row0.
struct BitmapJob {
    uint32_t *frame;
    size_t rowWords;
    int64_t x, y;
    int64_t column0, column1, row0, row1;
    size_t sourceBytes;
    int32_t bitsPerPixel;
    uint32_t colour; // the frame word of set bits
};

// Set bits of one 1-bit row in the drawing colour, clear ones left alone.
void PaintBitRow(const uint8_t *sourceRow, uint32_t *target, int64_t column0, int64_t column1,
                 uint32_t colour) {
    for (int64_t column = column0; column < column1; ++column, ++target)
        if ((sourceRow[column >> 3] & (0x80u >> (column & 7))) != 0) *target = colour;
}

void DrawBitmapRows(const BitmapJob &job, const uint8_t *rows, int64_t row0, int64_t row1) {
    for (int64_t row = row0; row < row1; ++row) {
        const uint8_t *sourceRow = rows + static_cast<size_t>(row - job.row0) * job.sourceBytes;
        uint32_t *target = job.frame + static_cast<size_t>(job.y + row) * job.rowWords +
                           static_cast<size_t>(job.x + job.column0);
        if (job.bitsPerPixel == R3dMaskBitsPerPixel)
            PaintBitRow(sourceRow, target, job.column0, job.column1, job.colour);
        else
            FrameWordsFromPacked(sourceRow + static_cast<size_t>(job.column0) * 4, target,
                                 static_cast<size_t>(job.column1 - job.column0));
    }
}

// A recorded bitmap: the job, then its rows [row0, row1) packed.
void DrawQueuedBitmap(const void *payload, int32_t top, int32_t bottom, bool) {
    const BitmapJob &job = *static_cast<const BitmapJob *>(payload);
    const uint8_t *rows = static_cast<const uint8_t *>(payload) + sizeof(BitmapJob);
    DrawBitmapRows(job, rows, top - job.y, bottom - job.y);
}

// A bitmap drawn over the workers from the caller's rows.
struct SharedBitmap {
    BitmapJob job;
    const uint8_t *rows; // the caller's, from row0 on
};

void DrawSharedBitmap(const void *payload, int32_t top, int32_t bottom, bool) {
    const SharedBitmap &shared = *static_cast<const SharedBitmap *>(payload);
    DrawBitmapRows(shared.job, shared.rows, top - shared.job.y, bottom - shared.job.y);
}

} // namespace

int32_t DrawBitmap(Context &context, int32_t bitsPerPixel, uint32_t width, uint32_t height,
                   int32_t rowBytes, int32_t x, int32_t y, const void *bits) {
    if (bitsPerPixel != R3dMaskBitsPerPixel && bitsPerPixel != R3dColourBitsPerPixel)
        return R3dErrorArgument;
    if (width == 0 || height == 0) return R3dOk;
    int64_t leastRow = bitsPerPixel == R3dMaskBitsPerPixel ? (width + 7) / 8 : int64_t{width} * 4;
    if (rowBytes < leastRow) return R3dErrorSize;
    if (bits == nullptr) return R3dErrorArgument;

    const ClipRect clip = DrawingRect(context, bitsPerPixel == R3dColourBitsPerPixel);
    BitmapJob job;
    job.frame = context.drawBuffer;
    job.rowWords = static_cast<size_t>(context.width);
    job.x = x;
    job.y = y;
    job.column0 = clip.left > x ? clip.left - job.x : 0;
    job.row0 = clip.top > y ? clip.top - job.y : 0;
    job.column1 = clip.right - job.x < width ? clip.right - job.x : width;
    job.row1 = clip.bottom - job.y < height ? clip.bottom - job.y : height;
    if (job.column0 >= job.column1 || job.row0 >= job.row1) return R3dOk;
    job.bitsPerPixel = bitsPerPixel;
    job.colour = FrameWordFromPacked(context.state.drawColour);

    const uint8_t *source = static_cast<const uint8_t *>(bits);
    const uint8_t *firstRow =
        source + static_cast<size_t>(job.row0) * static_cast<size_t>(rowBytes);
    const size_t rows = static_cast<size_t>(job.row1 - job.row0);
    const size_t packedBytes = static_cast<size_t>(leastRow);
    const uint64_t pixels = rows * static_cast<uint64_t>(job.column1 - job.column0);
    if (void *room = QueueCommand(context, DrawQueuedBitmap, static_cast<int32_t>(job.y + job.row0),
                                  static_cast<int32_t>(job.y + job.row1),
                                  sizeof(BitmapJob) + rows * packedBytes, pixels)) {
        BitmapJob &queued = *static_cast<BitmapJob *>(room);
        queued = job;
        queued.sourceBytes = packedBytes;
        uint8_t *copy = static_cast<uint8_t *>(room) + sizeof(BitmapJob);
        for (size_t row = 0; row < rows; ++row)
            memcpy(copy + row * packedBytes, firstRow + row * static_cast<size_t>(rowBytes),
                   packedBytes);
        return R3dOk;
    }
    job.sourceBytes = static_cast<size_t>(rowBytes);
    const SharedBitmap shared{job, firstRow};
    if (DrawOverWorkers(context, DrawSharedBitmap, static_cast<int32_t>(job.y + job.row0),
                        static_cast<int32_t>(job.y + job.row1), &shared, sizeof(shared), pixels,
                        RowGrain::Tiles))
        return R3dOk;
    DrawBitmapRows(job, firstRow, job.row0, job.row1);
    return R3dOk;
}

} // namespace r3d
