// dump --data's decoding of blocks by their use: vertices by their fields,
// 1-bit rows as bits, 32-bit rows and texels in hex; and blocks that do not
// hold what their call describes (a part of a vertex, rows cut short, a
// width no block could hold, a format or depth the renderer lacks) shown as
// far as they go with a line saying so, never read past (each block here is
// a heap block of exactly its size, for the address sanitizer).
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "data_decode.h"
#include "r3d.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

std::vector<uint8_t> Words(std::vector<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

uint32_t FloatWord(float value) {
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    return word;
}

tf::Call Vertices(int64_t format, int64_t count) {
    return tf::ToCall(tf::record::Primitive{
        .primitive = R3dTriangle, .format = format, .count = count, .stride = 40, .data = 1});
}
tf::Call Bitmap(int64_t bits, int64_t width, int64_t height) {
    return tf::ToCall(tf::record::Bitmap{
        .bitsPerPixel = bits, .width = width, .height = height, .rowBytes = 64, .data = 1});
}
tf::Call Texels(int64_t width, int64_t height) {
    return tf::ToCall(
        tf::record::LoadTexture{.width = width, .height = height, .pitch = 64, .data = 1});
}

struct Case {
    const char *name;
    tf::Call call;
    uint8_t field;
    std::vector<uint8_t> block;
    std::string shown;
};

std::vector<Case> Cases() {
    const uint8_t data = tf::primitive::kData;
    return {
        {"a vertex of a colour", Vertices(R3dFormatPositionColour, 1), data,
         Words({FloatWord(5), FloatWord(2), FloatWord(0.5f), FloatWord(255), FloatWord(0),
                FloatWord(0.25f), FloatWord(1)}),
         "    data #1: 1 vertices of xyz-rgba, 28 bytes each\n"
         "    vertex 0: x=5 y=2 z=0.5 r=255 g=0 b=0.25 a=1\n"},
        {"16.16 integers of the overlay", Vertices(R3dFormatOverlay, 1), data,
         Words({0x00018000, 0xFFFF0000, 0}),
         "    data #1: 1 vertices of xyz-fixed, 12 bytes each\n"
         "    vertex 0: x=1.5 y=-1 z=0\n"},
        {"a block with part of a vertex", Vertices(R3dFormatPosition, 2), data,
         Words({FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4), FloatWord(5)}),
         "    data #1: 1 vertices of xyz, 12 bytes each\n"
         "    vertex 0: x=1 y=2 z=3\n"
         "    (8 bytes left after the last whole vertex)\n"
         "    (the call names 2 vertices: 24 bytes)\n"},
        {"a block shorter than one vertex", Vertices(R3dFormatPositionTextureColour, 1), data,
         std::vector<uint8_t>(39, 0),
         "    data #1: 0 vertices of xyz-wuv-rgba, 40 bytes each\n"
         "    (39 bytes left after the last whole vertex)\n"
         "    (the call names 1 vertices: 40 bytes)\n"},
        {"a format the renderer lacks", Vertices(2, 1), data, std::vector<uint8_t>(12, 0),
         "    data #1: 12 bytes; no vertex format 2 to read them by\n"},
        {"1-bit rows, the second cut short",
         Bitmap(R3dMaskBitsPerPixel, 10, 2),
         tf::bitmap::kData,
         {0xA0, 0x40, 0xFF},
         "    bits #1: 2 rows of 10 bits, most significant first, set as #\n"
         "    row 0: #.#......#\n"
         "    (the block ends after 1 whole rows of 2: 3 of 4 bytes)\n"},
        {"32-bit rows and bytes beyond them", Bitmap(R3dColourBitsPerPixel, 2, 1),
         tf::bitmap::kData, Words({0xFF102030, 0x00ABCDEF, 7}),
         "    pixels #1: 1 rows of 2 32-bit words in hex\n"
         "    row 0: ff102030 00abcdef\n"
         "    (4 bytes after the last row)\n"},
        {"a depth the renderer lacks", Bitmap(8, 4, 4), tf::bitmap::kData,
         std::vector<uint8_t>(16, 0),
         "    pixels #1: 16 bytes; no rows of 4 pixels of 8 bits to read them by\n"},
        {"texels of a width no block holds", Texels(int64_t{1} << 30, 1), tf::load_texture::kData,
         Words({1, 2}),
         "    texels #1: 1 rows of 1073741824 32-bit words in hex\n"
         "    (the block ends after 0 whole rows of 1: 8 of 4294967296 bytes)\n"},
        {"texels of a negative height", Texels(2, -3), tf::load_texture::kData, Words({1, 2}),
         "    texels #1: 8 bytes; no rows of 2 pixels of 32 bits to read them by\n"},
        {"a context's depth buffer",
         tf::ToCall(tf::record::ContextSeen{.width = 2, .height = 1, .depthBuffer = 1}),
         tf::context_seen::kDepthBuffer, Words({0xFFFFFFFF, 0x12345678}),
         "    depth buffer #1: 1 rows of 2 32-bit words in hex\n"
         "    row 0: ffffffff 12345678\n"},
    };
}

TEST(DataDecode, BlocksAreShownByTheirUseAndOnlyAsFarAsTheyGo) {
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        // Exactly the block's bytes, so a read past it is the sanitizer's.
        std::unique_ptr<uint8_t[]> block(new uint8_t[c.block.size()]);
        memcpy(block.get(), c.block.data(), c.block.size());
        std::string shown;
        r3dtrace::DecodeData(c.call, c.field, 1, tf::BlobView{block.get(), c.block.size()}, shown);
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
} // namespace r3d_test
