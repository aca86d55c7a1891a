// Result codes of the rendering library's calls that report a status.
// 0 is success; every failure is negative, so it never reads as one of the
// driver's own (positive) result codes when the driver hands it on.
#pragma once

#include <stdint.h>

enum R3dResult : int32_t {
    R3dOk = 0,
    R3dErrorContext = -1,  // unknown, deleted or 0 context handle
    R3dErrorArgument = -2, // unknown code, primitive, format, mask or depth; null pointer
    R3dErrorCount = -3,    // vertex count that does not fit the primitive
    R3dErrorStride = -4,   // stride smaller than the format, or an array that cannot exist
    R3dErrorVertex = -5,   // NaN or infinite vertex value, or w <= 0 for perspective
    R3dErrorTexture = -6,  // unknown or freed texture handle, or a load of the wrong size
    R3dErrorSize = -7,     // size not a power of two, zero, too large, or a row too short
    R3dErrorMemory = -8,   // memory ran out
    R3dErrorPresent = -9,  // the window system did not take the frame
};
