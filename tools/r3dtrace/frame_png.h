// Frames as PNG files: 8-bit RGB from the renderer's 0x00RRGGBB words,
// rows top first, written as the demo host writes its frames, and the mask
// of the pixels where two frames differ.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace r3dtrace {

// The file of each frame mark of a trace, by the mark's call index, named as
// its host numbered the frame (frame_marks.h: frame_0003_read.png,
// frame_0003_c65_swap.png when the trace has several contexts).
std::unordered_map<uint64_t, std::string> FrameFileNames(const std::vector<uint8_t> &bytes);
// The name of a mark the numbering did not reach: frame_call_N.png.
std::string MarkFileName(uint64_t callIndex);
// A snapshot's file: call_NNNNNNNN.png, call_NNNNNNNN_cK.png with several
// contexts.
std::string SnapshotFileName(uint64_t callIndex, uint32_t context, bool severalContexts);
bool WriteFramePng(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height);
// White where a and b differ, black elsewhere; the count of differing pixels.
uint64_t WriteDifferenceMask(const std::string &path, const uint32_t *a, const uint32_t *b,
                             int32_t width, int32_t height, bool write);

} // namespace r3dtrace
