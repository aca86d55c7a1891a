// The SSE2 paths of the vertex fetch and check against their references:
// the clamp and scale of four colour components (NaN, signed zeros,
// infinities, 1 and its neighbours, huge values), and the finiteness test of
// a vertex of each float format with every bit pattern that is not finite,
// and those next to them that are, in each element, while the floats after
// the vertex are NaN (which the test must not read).
#include "lane_compare.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "geometry/vertex_check.h"
#include "geometry/vertex_fetch.h"

#if R3D_SSE2

namespace {

using r3d_test::lanes::Bits;
using r3d_test::lanes::EdgeFloats;
using r3d_test::lanes::Hex;
using r3d_test::lanes::ScatteredFloats;

TEST(VertexFetchLanes, ColourUnitsInLanesMatchTheReference) {
    std::vector<float> values = EdgeFloats();
    for (float value : ScatteredFloats(2048, 777u))
        values.push_back(value);
    for (int32_t i = 0; i <= 256; ++i)
        values.push_back(static_cast<float>(i) / 255.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        float components[4];
        for (size_t k = 0; k < 4; ++k)
            components[k] = values[(i + k * 101) % values.size()];
        uint8_t bytes[16];
        memcpy(bytes, components, sizeof bytes);
        r3d::ScreenVertex reference{}, lanes{};
        r3d::fetch::ColourUnitsReference(bytes, reference);
        r3d::fetch::ColourUnitsSse2(bytes, lanes);
        const float referenceUnits[4] = {reference.red, reference.green, reference.blue,
                                         reference.alpha};
        const float laneUnits[4] = {lanes.red, lanes.green, lanes.blue, lanes.alpha};
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(Bits(laneUnits[k]), Bits(referenceUnits[k]))
                << "component " << k << ": " << components[k] << " (" << Hex(Bits(components[k]))
                << ") gives " << laneUnits[k] << " in lanes, " << referenceUnits[k]
                << " in the reference";
    }
}

// Bit patterns of every class: NaNs (quiet, signalling, both signs, with
// payloads), infinities, and the finite ones beside them.
const uint32_t kPatterns[] = {
    0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFF800001u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FA00000u,
    0x7F800000u, 0xFF800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x00000000u, 0x80000000u, 0x00000001u,
    0x80000001u, 0x3F800000u, 0x00800000u, 0x7F000000u, 0x477FE000u, 0xC2C80000u,
};

template <int32_t Elements> void ExpectFinitenessTestsAgree() {
    SCOPED_TRACE(testing::Message() << Elements << " elements");
    // The vertex, then four NaNs past it.
    uint32_t words[Elements + 4];
    for (uint32_t &word : words)
        word = 0x7FC00000u;
    for (int32_t element = -1; element < Elements; ++element) {
        for (uint32_t pattern : kPatterns) {
            for (int32_t k = 0; k < Elements; ++k)
                words[k] = 0x3F000000u + static_cast<uint32_t>(k) * 0x00010000u; // 0.5 and up
            if (element >= 0) words[element] = pattern;
            uint8_t bytes[sizeof words];
            memcpy(bytes, words, sizeof bytes);
            const bool reference = r3d::check::AnyNotFiniteReference<Elements>(bytes);
            ASSERT_EQ(r3d::check::AnyNotFiniteSse2<Elements>(bytes), reference)
                << "element " << element << " " << Hex(pattern);
            ASSERT_EQ(reference, element >= 0 && (pattern & 0x7F800000u) == 0x7F800000u)
                << "element " << element << " " << Hex(pattern);
        }
    }
}

TEST(VertexFetchLanes, FinitenessTestInLanesMatchesTheReference) {
    ExpectFinitenessTestsAgree<3>();
    ExpectFinitenessTestsAgree<6>();
    ExpectFinitenessTestsAgree<7>();
    ExpectFinitenessTestsAgree<10>();
}

} // namespace

#endif
