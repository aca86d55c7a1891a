// Every answer LoadImage can give with the project's image loader and
// resampler behind VGLoadImage and VGScaleBitmap: the driver's own codes for
// success, no memory and a failed resampling, or one of the loader's codes.
// The image fuzzer requires it of every load, and the replay of its findings
// checks it again. A loader code equal to one of the driver's would be a
// duplicate case here and fail to compile.
#pragma once

#include <stdint.h>

#include "image_loader.h"
#include "r3ddrv.h"

inline bool IsLoadImageResult(int32_t result) {
    switch (result) {
    case ResultOk:
    case ResultNoMemory:
    case ResultFileFailure:
    case ImageFileNotFound:
    case ImageFormatUnsupported:
    case ImageFileCorrupt:
    case ImageTooLarge:
    case ImageNoMemory:
    case ImageBadRequest: return true;
    default: return false;
    }
}
