// Frames as PNG files: 8-bit RGB from the renderer's 0x00RRGGBB words,
// rows top first, written as the demo host writes its frames, and the mask
// of the pixels where two frames differ.
#pragma once

#include <stdint.h>

#include <string>

namespace r3dtrace {

// frame_NNNN.png, or frame_NNNN_cK.png when the trace has several contexts
// (K the recording's handle).
std::string FrameFileName(bool severalContexts, uint32_t frame, uint32_t context);
bool WriteFramePng(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height);
// White where a and b differ, black elsewhere; the count of differing pixels.
uint64_t WriteDifferenceMask(const std::string &path, const uint32_t *a, const uint32_t *b,
                             int32_t width, int32_t height, bool write);

} // namespace r3dtrace
