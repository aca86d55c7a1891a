// The host's image loader and bitmap resampler behind VGLoadImage and
// VGScaleBitmap: image files found through the file search, decoded and
// handed to the caller row by row; 32-bit bitmaps resampled to any size.
// Both answer with the codes below and with no others. The failure codes lie
// from 0x1001 up, clear of the result codes of r3ddrv.h, so a driver can hand
// them to its host unchanged.
#pragma once

#include <stdint.h>

#include "driver/bindings/host_services.h"

enum ImageServiceResult : int32_t {
    ImageServiceOk = 0,
    ImageFileNotFound = 0x1001,      // the search finds no such file, or it cannot be opened
    ImageFormatUnsupported = 0x1002, // not PNG, BMP, TGA or JPEG, or a variant of them not decoded
    ImageFileCorrupt = 0x1003,       // recognised but damaged or cut short
    ImageTooLarge = 0x1004,   // wider or higher than ImageMaxSide, or beyond the decode memory cap
    ImageNoMemory = 0x1005,   // the memory service refused a block
    ImageBadRequest = 0x1006, // null arguments, a format other than 4 bytes per pixel, bad sizes
};

// The largest width and height either call handles: a 4-byte pixel row of
// this width times this many rows stays far below 2^31 bytes.
inline constexpr int32_t ImageMaxSide = 16384;

// The decoder's working memory (not the pixel block it hands out) is capped.
inline constexpr uint32_t DefaultDecodeMemoryCap = 256u << 20;
void SetDecodeMemoryCap(uint32_t bytes);

// VGLoadImage: *nameRef is searched with VFFindFile; PNG, BMP, TGA and JPEG
// are decoded. Before the first row the descriptor gets pixels (a block of
// pitch x height bytes from MMmalloc), pitch (4 x width), width and height;
// then every row r from 0 to height - 1 goes to storeRow(channel, image, r,
// its red-green-blue bytes, width). On failure the descriptor is untouched
// and nothing is left allocated.
int32_t LoadImageFile(Channel *channel, const char **nameRef, ImageDesc *image,
                      VGRowCallback storeRow);

// VGScaleBitmap: the 4-byte bitmap of the descriptor resampled to width x
// height. On success the old pixel block is released and the descriptor
// holds the new one (pitch 4 x width); on failure it is left as it was.
int32_t ScaleBitmap(int32_t width, int32_t height, ImageDesc *image);
