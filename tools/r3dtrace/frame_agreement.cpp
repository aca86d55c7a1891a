// The pixel agreement of two frames.
#include "frame_agreement.h"

namespace r3dtrace {
namespace {

// Scores two frames pixel by pixel: PixelAgreement shifts each channel of a packed word into the
// low byte, Near masks and compares it, and the matches are divided by the pixel count.
bool Near(uint32_t a, uint8_t b, int32_t tolerance) {
    int32_t difference = static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b);
    return difference <= tolerance && -difference <= tolerance;
}

} // namespace

double PixelAgreement(const uint32_t *ours, const uint8_t *theirs, size_t pixels,
                      int32_t tolerance) {
    // Also keeps the final division from being 0 / 0.
    if (pixels == 0) return 1.0;
    size_t agreeing = 0;
    for (size_t i = 0; i < pixels; ++i, theirs += 4) {
        const uint32_t word = ours[i];
        agreeing += Near(word >> 16, theirs[0], tolerance) &&
                    Near(word >> 8, theirs[1], tolerance) && Near(word, theirs[2], tolerance);
    }
    return static_cast<double>(agreeing) / static_cast<double>(pixels);
}

} // namespace r3dtrace
