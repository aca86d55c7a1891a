// The fixture of the polygon and marker tests: an open channel, viewports in
// a chosen render mode, textures put straight into the channel's texture
// list, host polygons with a distinct value in every field, and the vertex
// bytes of a recorded primitive read back as 32-bit words.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "core/image_entries.h"

using namespace r3ddrv;

// The six routines' render-mode words, from the host header's fields.
enum : int32_t {
    ModeSolidFlat = RenderModeSolid | RenderModeFlat,
    ModeSolidSmooth = RenderModeSolid | RenderModeSmooth,
    ModePointsFlat = RenderModePoints | RenderModeFlat,
    ModePointsSmooth = RenderModePoints | RenderModeSmooth,
    ModeWireFlat = RenderModeWireframe | RenderModeFlat,
    ModeWireSmooth = RenderModeWireframe | RenderModeSmooth,
    ModeAllEdges = RenderModeAllEdges,
};

// Float words are read and written through memory only: a signalling NaN
// that passed through an x87 register on i686 would come back quiet.
inline uint32_t Bits(const float &value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void SetBits(float &field, uint32_t bits) { memcpy(&field, &bits, sizeof bits); }

// The vertex bytes a call handed over, as 32-bit words.
inline std::vector<uint32_t> Words(const PlatformCall &call) {
    std::vector<uint32_t> words(call.data.size() / 4);
    if (!words.empty()) memcpy(words.data(), call.data.data(), words.size() * 4);
    return words;
}

// Every field of every vertex different, so a wrong index or field shows.
inline struct Polygon MakePolygon(int32_t vertexCount) {
    struct Polygon polygon;
    memset(&polygon, 0xA5, sizeof polygon); // reserved words: noise the driver must skip
    polygon.vertexCount = vertexCount;
    for (int32_t i = 0; i < PolygonMaxVertices; ++i) {
        Vertex &vertex = polygon.vertices[i];
        vertex.x = 1.0f + i;
        vertex.y = 100.0f + i;
        vertex.z = 0.5f + i / 64.0f;
        vertex.w = 2.0f + i;
        vertex.u = i * 0.25f;
        vertex.v = 1.0f - i * 0.0625f;
        vertex.colour = ColourRGB{i / 16.0f, 0.5f + i / 64.0f, 1.0f - i / 32.0f};
    }
    polygon.colour = ColourRGB{1.0f, 0.5f, 0.0f};
    polygon.edgeMask = 0;
    polygon.textureId = 0;
    polygon.transparency = 0.0f;
    return polygon;
}

// The words a layout should hold for the given vertices of the polygon.
// Fields are named by letter: x y z w u v, r g b for the vertex colour, a
// for alpha.
inline std::vector<uint32_t> ExpectedWords(const struct Polygon &polygon,
                                           const std::vector<int32_t> &indices,
                                           const std::string &fields, float alpha) {
    std::vector<uint32_t> words;
    for (int32_t index : indices) {
        const Vertex &vertex = polygon.vertices[index];
        for (char field : fields) {
            switch (field) {
            case 'x': words.push_back(Bits(vertex.x)); break;
            case 'y': words.push_back(Bits(vertex.y)); break;
            case 'z': words.push_back(Bits(vertex.z)); break;
            case 'w': words.push_back(Bits(vertex.w)); break;
            case 'u': words.push_back(Bits(vertex.u)); break;
            case 'v': words.push_back(Bits(vertex.v)); break;
            case 'r': words.push_back(Bits(vertex.colour.red)); break;
            case 'g': words.push_back(Bits(vertex.colour.green)); break;
            case 'b': words.push_back(Bits(vertex.colour.blue)); break;
            case 'a': words.push_back(Bits(alpha)); break;
            default: ADD_FAILURE() << "unknown field " << field;
            }
        }
    }
    return words;
}

inline std::vector<int32_t> FirstIndices(int32_t count) {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < count; ++i)
        indices.push_back(i);
    return indices;
}

class PolygonTest : public DriverTest {
  protected:
    std::vector<int32_t> textureIds;

    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(Open(), ResultOk);
    }

    void TearDown() override {
        for (int32_t id : textureIds)
            MMfree(VGDeleteListItem(&channel.state->textures, id));
        DriverTest::TearDown();
    }

    // A viewport in the given mode, with the calls so far forgotten.
    Viewport *Drawing(int32_t renderMode) {
        Viewport *viewport = NewViewport(renderMode);
        Recorder().calls.clear();
        Services().findListItemCalls = 0;
        return viewport;
    }

    TextureEntry *AddTexture(int32_t id, R3dTexture handle, uint16_t filterOp, uint16_t modulateOp,
                             uint16_t alphaTestOp) {
        auto *entry = static_cast<TextureEntry *>(
            VGCreateListItem(&channel.state->textures, sizeof(TextureEntry), nullptr, id));
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr) return nullptr;
        textureIds.push_back(id);
        entry->id = id;
        entry->texture = handle;
        entry->filterStateOp = filterOp;
        entry->modulateStateOp = modulateOp;
        entry->alphaTestStateOp = alphaTestOp;
        entry->width = entry->height = 64;
        return entry;
    }

    // The calls a polygon or marker made, its primitive last.
    std::vector<PlatformCall> Draw(Viewport *viewport, const struct Polygon &polygon) {
        Recorder().calls.clear();
        viewport->ops.DrawPolygon(viewport, &polygon);
        return Recorder().calls;
    }

    PlatformCall State(uint16_t code, uint32_t value) {
        return Call("R3dSetState", {Context(), code, value});
    }

    PlatformCall Primitive(int32_t primitive, int32_t format, int32_t count, int32_t stride) {
        return Call("R3dPrimitive", {Context(), primitive, format, count, stride});
    }
};
