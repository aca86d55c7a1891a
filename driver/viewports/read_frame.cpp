// ReadFrame: a copy of the whole frame buffer of the viewport's channel for
// the host, with its rows in ascending address order and a positive pitch;
// one byte per pixel comes with the system palette, every other depth with
// the fixed masks of the rendering library's 0x00RRGGBB words.
#include "read_frame.h"

#include <string.h>

#include "hostsvc.h"
#include "winsys.h"
#include "core/state_access.h"

namespace r3ddrv {

namespace {

constexpr uint32_t kPaletteEntries = 256;
constexpr uint32_t kPaletteBytes = kPaletteEntries * 3;
constexpr uint32_t kRedMask = 0x00FF0000u;
constexpr uint32_t kGreenMask = 0x0000FF00u;
constexpr uint32_t kBlueMask = 0x000000FFu;

// The bytes of one frame row that hold pixels: the pitch may carry padding
// after them, and the row that lies highest in memory need not be followed
// by any. No copy reads past the pixels of that row.
uint32_t PixelBytesPerRow(const FrameBufferInfo &frame, uint32_t pitch) {
    uint32_t bytes = (static_cast<uint32_t>(frame.width) * frame.bitsPerPixel + 7u) / 8u;
    return bytes < pitch ? bytes : pitch;
}

void CopyRows(const FrameBufferInfo &frame, uint8_t *copy, uint32_t pitch) {
    uint32_t height = frame.height;
    if (height == 0 || pitch == 0) return;
    uint32_t rowBytes = PixelBytesPerRow(frame, pitch);
    const uint8_t *source = static_cast<const uint8_t *>(frame.pixels);
    // The output holds the frame's memory in ascending address order.
    uint32_t span = (height - 1) * pitch + rowBytes;
    if (frame.pitch >= 0) {
        MMmemcpy(copy, source, span);
    } else {
        uint8_t *destination = copy + (height - 1) * pitch;
        MMmemcpy(destination, source, rowBytes);
        for (uint32_t row = 1; row < height; ++row) {
            source -= pitch;
            destination -= pitch;
            MMmemcpy(destination, source, pitch);
        }
    }
    memset(copy + span, 0, pitch - rowBytes);
}

void CopySystemPalette(HDC deviceContext, uint8_t *palette) {
    // Entries the system does not deliver stay black.
    PALETTEENTRY entries[kPaletteEntries] = {};
    GetSystemPaletteEntries(deviceContext, 0, kPaletteEntries, entries);
    for (uint32_t i = 0; i < kPaletteEntries; ++i) {
        palette[3 * i] = entries[i].peRed;
        palette[3 * i + 1] = entries[i].peGreen;
        palette[3 * i + 2] = entries[i].peBlue;
    }
}

} // namespace

int32_t ReadFrame(Viewport *viewport, ImageDesc *image) {
    ChannelState *channelState = StateOf(ChannelOf(viewport));
    FrameBufferInfo frame = {};
    if (R3dGetBuffers(channelState->renderContext, &frame, R3dDrawingColourBuffer, 0) == 0 ||
        frame.pixels == nullptr) {
        return ResultNoFrameBuffer;
    }

    int32_t signedPitch = frame.pitch;
    uint32_t pitch = static_cast<uint32_t>(signedPitch < 0 ? -signedPitch : signedPitch);
    image->width = frame.width;
    image->height = frame.height;
    image->pitch = static_cast<int32_t>(pitch);
    image->bytesPerPixel = frame.bitsPerPixel / 8;

    uint8_t *copy = static_cast<uint8_t *>(MMmalloc(pitch * frame.height));
    image->pixels = copy;
    if (copy == nullptr) return ResultNoMemory;
    CopyRows(frame, copy, pitch);

    if (image->bytesPerPixel == 1) {
        uint8_t *palette = static_cast<uint8_t *>(MMmalloc(kPaletteBytes));
        image->palette = palette;
        if (palette == nullptr) {
            MMfree(copy);
            image->pixels = nullptr;
            return ResultNoMemory;
        }
        CopySystemPalette(channelState->deviceContext, palette);
        image->paletteCount = kPaletteEntries;
    } else {
        image->redMask = kRedMask;
        image->greenMask = kGreenMask;
        image->blueMask = kBlueMask;
        image->palette = nullptr;
        image->paletteCount = 0;
    }
    return ResultOk;
}

} // namespace r3ddrv
