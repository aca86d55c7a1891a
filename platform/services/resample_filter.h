// The filter behind the bitmap resampler: stb_image_resize (Debian's 0.97)
// on 4-byte pixels with its default filters (Mitchell when shrinking,
// Catmull-Rom when enlarging), edges clamped, colour weighted by alpha, its
// working memory from MMmalloc within the load's memory budget. Its own
// entry point sets up the weights of a shrunk (or kept) side in time that
// grows with the side's input times the output (16383 -> 8192 texels took
// 2.6 s under AddressSanitizer); this one sets up the same weights, bit for
// bit, in time that grows with their sum.
#pragma once

#include <stdint.h>

// The working memory FilterResize takes for these sizes (each 1..16384).
uint64_t FilterWorkingBytes(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                            int32_t height);

// The source resampled into target (width x height, each 1..16384, rows
// pitch bytes apart), alpha in byte alphaByte (0..3): the pixels
// stbir_resize_uint8_generic makes with the same arguments. False, with
// target unwritten, when the working memory is refused.
bool FilterResize(const uint8_t *source, int32_t sourceWidth, int32_t sourceHeight,
                  int32_t sourcePitch, uint8_t *target, int32_t width, int32_t height,
                  int32_t pitch, int alphaByte);

// The steps the last FilterResize took to weigh its output texels against
// their inputs, both sides together: the work its set-up does beyond one
// pass over the weights, and what grew with input times output before.
uint64_t LastFilterSetupSteps();
