// The colour word's truncation: the fast conversion gives exactly what the
// wide rule gives, for every kind of double a product can be.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <limits>

#include "core/colour.h"

using namespace r3ddrv;

namespace {

double DoubleOfBits(uint64_t bits) {
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

float FloatOfBits(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

struct TruncCase {
    double value;
    uint32_t word;
};

TEST(TruncToWord, GivesTheWideRuleAtEveryEdge) {
    const double inf = std::numeric_limits<double>::infinity();
    const double two31 = 2147483648.0, two32 = 4294967296.0;
    const TruncCase cases[] = {
        {0.0, 0u},
        {-0.0, 0u},
        {127.5, 127u},
        {255.99999, 255u},
        {-0.75, 0u},
        {-1.5, 0xFFFFFFFFu},
        {306.0, 306u},
        {two31 - 1.0, 0x7FFFFFFFu},
        {two31 - 0.5, 0x7FFFFFFFu},
        {two31, 0x80000000u},
        {-two31, 0x80000000u},
        {-two31 - 0.5, 0x80000000u},
        {-two31 - 1.0, 0x7FFFFFFFu},
        {two32 + 5.25, 5u},
        {-two32 - 5.25, 0xFFFFFFFBu},
        {9.1e18, 0x400E0000u},
        {-9.1e18, 0xBFF20000u},
        {nextafter(9.2e18, 0.0), 0x9D97FC00u},
        {9.2e18, 0u},
        {-9.2e18, 0u},
        {9.22e18, 0u}, // fits in 64 bits, still beyond the rule's bound
        {1e300, 0u},
        {-1e300, 0u},
        {inf, 0u},
        {-inf, 0u},
        {std::numeric_limits<double>::quiet_NaN(), 0u},
        {DoubleOfBits(0xFFF8000000001234ull), 0u}, // negative NaN with a payload
        {DoubleOfBits(0x7FF0000000000001ull), 0u}, // signalling NaN
        {DoubleOfBits(1ull), 0u},                  // the smallest subnormal
    };
    for (const TruncCase &c : cases) {
        EXPECT_EQ(TruncToWordWide(c.value), c.word) << c.value;
        EXPECT_EQ(TruncToWord(c.value), c.word) << c.value;
    }
}

// Products of float components, the only doubles the driver truncates, over
// a spread of bit patterns that reaches every exponent and both signs.
TEST(TruncToWord, AgreesWithTheWideRuleOnComponentProducts) {
    uint32_t state = 12345u;
    for (int i = 0; i < 1 << 20; ++i) {
        state = state * 1664525u + 1013904223u;
        const float component = FloatOfBits(state);
        const double products[] = {static_cast<double>(component) * 255.0,
                                   (1.0 - static_cast<double>(component)) * 255.0};
        for (double product : products)
            ASSERT_EQ(TruncToWord(product), TruncToWordWide(product)) << component;
    }
}

} // namespace
