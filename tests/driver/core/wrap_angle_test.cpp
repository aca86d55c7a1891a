// WrapAngle on bit patterns: the listed values reproduce to the bit, both
// ends of [0, 2 pi] occur, negative zero stays.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/wrap_angle.h"

using namespace r3ddrv;

namespace {

// Passes WrapAngle floats built from bit patterns and compares the bits of the result, because a
// float comparison would treat 0 and negative zero as equal.
struct WrapCase {
    uint32_t input;
    uint32_t expected;
    const char *what;
};

// Near 2 pi neighbouring floats lie 2^-21 apart, which is 0x35000000. The smallest negative plus 2
// pi rounds back to 2 pi, so the upper end does occur.
const WrapCase kWrapCases[] = {
    {0xBF000000u, 0x40B90FDBu, "-0.5 gives 5.7831855"},
    {0x40E00000u, 0x3F378128u, "7.0 gives 0.7168145"},
    {0x41A00000u, 0x3F9341BCu, "20.0 gives 1.1504436"},
    {0x40C90FDBu, 0x40C90FDBu, "2 pi stays"},
    {0xC0C90FDBu, 0x40C90FDBu, "-2 pi gives 2 pi"},
    {0x00000000u, 0x00000000u, "0 stays"},
    {0x40400000u, 0x40400000u, "3.0 stays"},
    {0x80000000u, 0x80000000u, "negative zero stays"},
    {0x80000001u, 0x40C90FDBu, "the smallest negative gives 2 pi"},
    {0x40C90FDCu, 0x35000000u, "one step above 2 pi wraps to that step"},
};

} // namespace

TEST(WrapAngle, ReproducesTheBitPatterns) {
    for (const WrapCase &c : kWrapCases) {
        float result = WrapAngle(std::bit_cast<float>(c.input));
        EXPECT_EQ(std::bit_cast<uint32_t>(result), c.expected) << c.what;
    }
}
