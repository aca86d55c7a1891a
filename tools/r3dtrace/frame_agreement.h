// How closely another renderer's frame agrees with the renderer's: the
// share of pixels whose red, green and blue each lie within a tolerance.
// Two renderers that follow different fill and rounding rules never agree
// exactly; the share says how much of the picture is the same.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace r3dtrace {

// The default tolerance: one or two steps of rounding in a blend or an
// interpolated colour.
constexpr int32_t kAgreementTolerance = 2;

// ours: 0x00RRGGBB words; theirs: R, G, B, A bytes; both rows top first.
// 1 for an empty frame.
double PixelAgreement(const uint32_t *ours, const uint8_t *theirs, size_t pixels,
                      int32_t tolerance);

} // namespace r3dtrace
