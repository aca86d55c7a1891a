// What all six polygon routines share: the primitive's result goes back to
// the host unchanged, and a vertex count outside 0..16 reads no more than
// the record holds and writes no more than the routine's storage.
#include <limits.h>

#include <memory>

#include "polygon_fixture.h"

namespace {

const int32_t kPolygonModes[] = {ModeSolidFlat,    ModeSolidSmooth, ModePointsFlat,
                                 ModePointsSmooth, ModeWireFlat,    ModeWireSmooth};

TEST_F(PolygonTest, PolygonRoutinesReturnPrimitiveResult) {
    AddTexture(9, 808, 1, 1, 1);
    for (int32_t mode : kPolygonModes) {
        Viewport *viewport = Drawing(mode);
        for (int32_t scripted : {0, 1, -7, 0x12345678}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", result " << scripted);
            Recorder().primitiveResult = scripted;
            Recorder().setStateResult = scripted + 1;
            struct Polygon polygon = MakePolygon(4);
            polygon.textureId = 9;
            EXPECT_EQ(viewport->ops.DrawPolygon(viewport, &polygon), scripted);
        }
    }
}

struct CountCase {
    int32_t given;
    int32_t drawnAs;
};

// A negative count draws as no vertices, a count above 16 as the 16 the
// record holds. The record is on the heap at its exact size, so a read past
// it would be caught by the address sanitizer, as would a write past the
// routines' fixed storage.
const CountCase kCountCases[] = {
    {-1, 0}, {INT_MIN, 0}, {17, 16}, {1000, 16}, {65536 + 3, 16}, {INT_MAX, 16},
};

TEST_F(PolygonTest, VertexCountOutsideRecordIsBounded) {
    for (int32_t mode : kPolygonModes) {
        Viewport *viewport = Drawing(mode);
        for (const CountCase &c : kCountCases) {
            for (uint32_t mask : {0x0u, 0x1u, 0xFFFFFFFFu}) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << ", count " << c.given << ", mask " << mask);
                auto polygon = std::make_unique<struct Polygon>(MakePolygon(c.given));
                polygon->edgeMask = static_cast<int32_t>(mask);
                std::vector<PlatformCall> given = Draw(viewport, *polygon);

                polygon->vertexCount = c.drawnAs;
                std::vector<PlatformCall> bounded = Draw(viewport, *polygon);
                ASSERT_EQ(given, bounded);
                EXPECT_EQ(given.back().data, bounded.back().data);
            }
        }
    }
}

} // namespace
