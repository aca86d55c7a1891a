// The wide vertex moves against their plain reference: every layout, alpha
// stored and merged, over vertices whose words are NaNs with payloads,
// negative zeros, infinities and denormals, and over every count of the
// format-1 run with its spare entry.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <array>
#include <vector>

#include "polygons/vertex_layout_reference.h"

using namespace r3ddrv;

namespace {

constexpr uint32_t kEdgeWords[] = {
    0x7FA00001u, // signalling NaN with a payload
    0xFFC12345u, // negative quiet NaN with a payload
    0x80000000u, // negative zero
    0x7F800000u, // infinity
    0x00000001u, // smallest denormal
    0x3F800000u, // one
    0xBF7FFFFFu, // just above minus one
    0x12345678u,
};

float FloatOf(uint32_t word) {
    float value;
    memcpy(&value, &word, sizeof value);
    return value;
}

// A record whose every byte is distinct, reserved bytes included, with the
// edge words spread over the fields the layouts read.
Vertex MakeVertex(int32_t index) {
    Vertex vertex;
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&vertex);
    for (size_t i = 0; i < sizeof vertex; ++i)
        bytes[i] = static_cast<uint8_t>(index * 59 + i * 7 + 1);
    float *fields[] = {&vertex.x, &vertex.y, &vertex.z, &vertex.w, &vertex.u, &vertex.v,
                       &vertex.colour.red, &vertex.colour.green, &vertex.colour.blue};
    constexpr size_t kFieldCount = sizeof fields / sizeof fields[0];
    constexpr size_t kEdgeCount = sizeof kEdgeWords / sizeof kEdgeWords[0];
    for (size_t f = 0; f < kFieldCount; ++f)
        *fields[f] = FloatOf(kEdgeWords[(f + static_cast<size_t>(index)) % kEdgeCount]);
    return vertex;
}

// Runs a writer on a layout filled with a marker byte first, so that a byte
// the fast path leaves unwritten shows as a difference too.
template <typename Layout, typename Write> std::vector<uint8_t> BytesOf(Write write) {
    Layout out;
    memset(&out, 0xA5, sizeof out);
    write(&out);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&out);
    return std::vector<uint8_t>(bytes, bytes + sizeof out);
}

TEST(VertexLayoutMoves, EveryLayoutHoldsTheReferenceBytes) {
    for (int32_t index = 0; index < 24; ++index) {
        const Vertex vertex = MakeVertex(index);
        for (uint32_t alphaWord : kEdgeWords) {
            const float alpha = FloatOf(alphaWord);
            SCOPED_TRACE(testing::Message() << "vertex " << index << ", alpha 0x" << std::hex
                                            << alphaWord);
            const auto colourReference =
                BytesOf<ColourVertex>([&](ColourVertex *o) { ReferenceColour(o, vertex, alpha); });
            EXPECT_EQ(BytesOf<ColourVertex>(
                          [&](ColourVertex *o) { WriteColour(o, vertex, StoredAlpha{alpha}); }),
                      colourReference);
            EXPECT_EQ(BytesOf<ColourVertex>(
                          [&](ColourVertex *o) { WriteColour(o, vertex, MergedAlphaOf(alpha)); }),
                      colourReference);

            const auto texturedReference = BytesOf<TextureColourVertex>(
                [&](TextureColourVertex *o) { ReferenceTextureColour(o, vertex, alpha); });
            EXPECT_EQ(BytesOf<TextureColourVertex>([&](TextureColourVertex *o) {
                          WriteTextureColour(o, vertex, StoredAlpha{alpha});
                      }),
                      texturedReference);
            EXPECT_EQ(BytesOf<TextureColourVertex>([&](TextureColourVertex *o) {
                          WriteTextureColour(o, vertex, MergedAlphaOf(alpha));
                      }),
                      texturedReference);
        }
        EXPECT_EQ(
            BytesOf<TextureVertex>([&](TextureVertex *o) { WriteTexture(o, vertex); }),
            BytesOf<TextureVertex>([&](TextureVertex *o) { ReferenceTexture(o, vertex); }));
        EXPECT_EQ(
            BytesOf<PositionVertex>([&](PositionVertex *o) { WritePosition(o, vertex); }),
            BytesOf<PositionVertex>([&](PositionVertex *o) { ReferencePosition(o, vertex); }));
    }
}

// The format-1 run writes one word past each entry: onto the next entry,
// which is written after it, or onto the spare entry. For every count the
// used entries hold the reference and nothing beyond the spare is touched.
TEST(VertexLayoutMoves, PositionRunsHoldTheReferenceAtEveryCount) {
    std::array<Vertex, PolygonMaxVertices> vertices;
    for (int32_t i = 0; i < PolygonMaxVertices; ++i)
        vertices[static_cast<size_t>(i)] = MakeVertex(i);

    struct Guarded {
        PositionVertex entries[PositionArrayEntries];
        uint8_t after[16];
    };
    for (int32_t count = 0; count <= PolygonMaxVertices; ++count) {
        SCOPED_TRACE(testing::Message() << count << " vertices");
        Guarded fast;
        memset(&fast, 0xA5, sizeof fast);
        WritePositions(fast.entries, vertices.data(), count);

        Guarded reference;
        memset(&reference, 0xA5, sizeof reference);
        for (int32_t i = 0; i < count; ++i)
            ReferencePosition(&reference.entries[i], vertices[static_cast<size_t>(i)]);

        EXPECT_EQ(memcmp(fast.entries, reference.entries, sizeof(PositionVertex) * count), 0);
        const uint8_t untouched[16] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5,
                                       0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
        EXPECT_EQ(memcmp(fast.after, untouched, sizeof untouched), 0);
        if (count < PolygonMaxVertices) {
            // Entries past the run are untouched but for the one word that
            // spills onto the entry right after the last.
            for (int32_t i = count + 1; i < PositionArrayEntries; ++i)
                EXPECT_EQ(memcmp(&fast.entries[i], &reference.entries[i], sizeof(PositionVertex)),
                          0)
                    << "entry " << i;
        }
    }
}

} // namespace
