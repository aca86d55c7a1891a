// The 32-bit bitmap row conversion's fast path against its plain reference
// (bitmap_rows.h): rows 0..17 pixels wide and a few long ones, the source at
// every byte offset of a 16-byte line and the target at every word of one,
// over pixels that carry every byte value in every channel. The source is
// allocated to end at the row's last pixel (a read past it is an overflow
// the sanitizer build reports) and guard words around the target must keep
// their values.
#include "lane_compare.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "pixels/bitmap_rows.h"

namespace {

using r3d_test::lanes::Hash;
using r3d_test::lanes::Hex;

constexpr size_t kGuardWords = 8;

// Only the fast path is compared; the references alone have nothing to
// compare with.
#if R3D_SSE2

// Pixel i of a row: the bytes 0, 1, 127, 128, 254, 255 and i in turn in each
// of the four channels (each channel with a different phase), and noise.
uint32_t PixelAt(size_t i, uint32_t seed) {
    static const uint8_t kEdges[] = {0, 1, 127, 128, 254, 255};
    if (i % 3 == 2) return Hash(static_cast<uint32_t>(i) + seed);
    uint32_t packed = 0;
    for (uint32_t channel = 0; channel < 4; ++channel) {
        const size_t pick = (i + channel * 2 + seed) % 7;
        const uint32_t byte = pick < 6 ? kEdges[pick] : static_cast<uint32_t>(i & 0xFF);
        packed |= byte << (8 * channel);
    }
    return packed;
}

// The frame word of a pixel from its four bytes in memory: red (the first),
// green, blue; alpha dropped.
uint32_t WordFromBytes(const uint8_t *bytes) {
    return (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
}

TEST(BitmapRowLanes, EveryWidthAndAlignmentMatchesTheReference) {
    std::vector<size_t> widths;
    for (size_t width = 0; width <= 17; ++width)
        widths.push_back(width);
    for (size_t width : {31u, 32u, 33u, 640u, 1917u, 1920u})
        widths.push_back(width);
    for (size_t width : widths) {
        for (size_t sourceOffset = 0; sourceOffset < 16; ++sourceOffset) {
            for (size_t targetOffset = 0; targetOffset < 4; ++targetOffset) {
                const uint32_t seed = static_cast<uint32_t>(width * 16 + sourceOffset);
                // Exactly the row's bytes after the offset: nothing beyond.
                std::vector<uint8_t> source(sourceOffset + width * 4);
                for (size_t i = 0; i < width; ++i) {
                    const uint32_t packed = PixelAt(i, seed);
                    memcpy(source.data() + sourceOffset + i * 4, &packed, sizeof packed);
                }
                std::vector<uint32_t> before(kGuardWords + targetOffset + width + kGuardWords);
                for (size_t i = 0; i < before.size(); ++i)
                    before[i] = Hash(static_cast<uint32_t>(i) + seed * 7u);
                std::vector<uint32_t> reference = before, lanes = before;
                const uint8_t *row = source.data() + sourceOffset;
                const size_t first = kGuardWords + targetOffset;
                r3d::FrameWordsFromPackedReference(row, reference.data() + first, width);
                r3d::FrameWordsFromPackedSse2(row, lanes.data() + first, width);
                const std::string where = "width " + std::to_string(width) + ", source offset " +
                                          std::to_string(sourceOffset) + ", target offset " +
                                          std::to_string(targetOffset);
                for (size_t i = 0; i < before.size(); ++i) {
                    const bool inside = i >= first && i < first + width;
                    const uint32_t want = inside ? WordFromBytes(row + (i - first) * 4) : before[i];
                    ASSERT_EQ(reference[i], want)
                        << where << ": the reference's word " << i << " is " << Hex(reference[i])
                        << ", not " << Hex(want);
                    ASSERT_EQ(lanes[i], want) << where << ": the lanes' word " << i << " is "
                                              << Hex(lanes[i]) << ", not " << Hex(want);
                }
            }
        }
    }
}

#endif

} // namespace
