// The host's image loader and bitmap resampler behind VGLoadImage and
// VGScaleBitmap: image files found through the file search, decoded and
// handed to the caller row by row; 32-bit bitmaps resampled to any size.
// Both answer with the ImageServiceResult codes of hostsvc.h and no others.
#pragma once

#include <stdint.h>

#include "hostsvc.h"

// A caller that will resample the image to the largest power of two not
// above each side (the driver's texture load) says so by handing the
// descriptor in with width and height set to the largest sides it can use
// (the renderer's texture limit); a descriptor with width or height 0 asks
// for an image as it is. The loader then refuses, from the file's header and
// before the decoder takes a block, an image whose resampled size passes
// them, and counts the resample in the load's memory budget.
struct TextureRequest {
    int32_t width;
    int32_t height;
};

// VGLoadImage: *nameRef is opened with VFOpenFile (the file checked is the
// file read); PNG, BMP, TGA and JPEG are decoded within the memory budget (image_budget.h). Before
// the first row the descriptor gets pixels (a block of pitch x height bytes from MMmalloc), pitch
// (4 x width), width and height; then every row r from 0 to height - 1 goes to storeRow(channel,
// image, r, its red-green-blue bytes, width). On failure the descriptor is untouched and nothing is
// left allocated.
int32_t LoadImageFile(Channel *channel, const char **nameRef, ImageDesc *image,
                      VGRowCallback storeRow);

// VGScaleBitmap: the 4-byte bitmap of the descriptor resampled to width x
// height. On success the old pixel block is released and the descriptor
// holds the new one (pitch 4 x width); on failure it is left as it was. The
// old block, the new one and the filter's working memory together are held
// to the memory budget: ImageTooLarge beyond it.
int32_t ScaleBitmap(int32_t width, int32_t height, ImageDesc *image);

// The bytes a resample from the first size to the second takes beside the
// source block: the new block and the filter's working memory.
uint64_t ResampleMemoryBytes(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                             int32_t height);
