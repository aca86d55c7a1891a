// The trace format pinned byte for byte, apart from the writer's and the
// reader's shared tables: a short trace spelled out here by hand (the header,
// calls of several kinds with fields of every width, a data block gathered
// from rows at a stride, a swap that is no frame mark and one that is, the
// check words as XXH3-64 of the body seeded with the kind), which the writer
// must produce exactly and the reader must read back. A change of field
// order, width or hash made in the tables alike fails here.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "read_all.h"
#include "trace_writer.h"

#define XXH_INLINE_ALL
#include R3D_XXHASH_HEADER

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

using Bytes = std::vector<uint8_t>;

// A record as written here: length, kind and body spelled out, the check
// word computed from xxHash as the format defines it.
void Append(Bytes &out, const Bytes &record) {
    out.insert(out.end(), record.begin(), record.end());
    uint32_t check = static_cast<uint32_t>(
        XXH3_64bits_withSeed(record.data() + 5, record.size() - 5, record[4]));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(check >> (8 * i)));
}

// clang-format off
const Bytes kHeader = {'R', '3', 'D', 'T', 'R', 'A', 'C', 'E',
                       0x01, 0x00,              // version 1
                       0x00, 0x00,              // reserved
                       0x00, 0x00, 0x00, 0x00}; // flags

const Bytes kSetState = {0x0E, 0x00, 0x00, 0x00, 0x04,
                         0x03, 0x00, 0x00, 0x00,  // context 3
                         0x02, 0x01,              // code 0x0102
                         0xD4, 0xC3, 0xB2, 0xA1,  // value 0xA1B2C3D4
                         0xFE, 0xFF, 0xFF, 0xFF}; // result -2

const Bytes kBlock = {0x0A, 0x00, 0x00, 0x00, 0x01,
                      0x01, 0x00, 0x00, 0x00,              // block 1
                      0x01, 0x02, 0x03, 0x04, 0x05, 0x06}; // two rows of 3 bytes

const Bytes kBitmap = {0x38, 0x00, 0x00, 0x00, 0x07,
                       0x03, 0x00, 0x00, 0x00,                         // context 3
                       0x00, 0x00, 0x00, 0x00,                         // reserved0
                       0x01, 0x00, 0x00, 0x00,                         // bitsPerPixel 1
                       0x18, 0x00,                                     // width 24
                       0x02, 0x00,                                     // height 2
                       0x05, 0x00, 0x00, 0x00,                         // rowBytes 5
                       0x11, 0x00, 0x00, 0x00,                         // reserved1 17
                       0x00, 0x00, 0x00, 0x80,                         // reserved2 INT32_MIN
                       0xF9, 0xFF, 0xFF, 0xFF,                         // x -7
                       0x09, 0x00, 0x00, 0x00,                         // y 9
                       0x00, 0x00, 0x00, 0x00,                         // reserved3
                       0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, // bits
                       0x01, 0x00, 0x00, 0x00,                         // data: block 1
                       0x00, 0x00, 0x00, 0x00};                        // result 0

// A swap of a context the library does not know: no frame mark.
const Bytes kUnknownSwap = {0x1C, 0x00, 0x00, 0x00, 0x09,
                            0x09, 0x00, 0x00, 0x00,                          // context 9
                            0x04, 0x00, 0x00, 0x00,                          // which 4
                            0xFF, 0xFF, 0xFF, 0xFF,                          // result -1
                            0x00, 0x00, 0x00, 0x00,                          // width 0
                            0x00, 0x00, 0x00, 0x00,                          // height 0
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}; // frame

const Bytes kSwap = {0x1C, 0x00, 0x00, 0x00, 0x09,
                     0x03, 0x00, 0x00, 0x00,                          // context 3
                     0x04, 0x00, 0x00, 0x00,                          // which 4
                     0x00, 0x00, 0x00, 0x00,                          // result 0
                     0x80, 0x02, 0x00, 0x00,                          // width 640
                     0xE0, 0x01, 0x00, 0x00,                          // height 480
                     0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}; // frame hash

const Bytes kCreate = {0x18, 0x00, 0x00, 0x00, 0x02,
                       0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0xF1, // deviceContext
                       0x01, 0x00, 0x00, 0x00,                         // option 1
                       0x40, 0x00, 0x00, 0x00,                         // width 64
                       0x30, 0x00, 0x00, 0x00,                         // height 48
                       0x07, 0x00, 0x00, 0x00};                        // result: context 7
// clang-format on

Bytes HandWrittenTrace() {
    Bytes bytes = kHeader;
    for (const Bytes *record : {&kSetState, &kBlock, &kBitmap, &kUnknownSwap, &kSwap, &kCreate})
        Append(bytes, *record);
    return bytes;
}

// The same calls as values, each field set by its name, so that fields
// moved in the tables and their names alike still show in the bytes.
std::vector<tf::Call> TheCalls() {
    std::vector<tf::Call> calls(5);
    {
        namespace f = tf::set_state;
        tf::Call &c = calls[0];
        c.kind = tf::CallKind::SetState;
        c.values[f::kContext] = 3;
        c.values[f::kCode] = 0x0102;
        c.values[f::kValue] = 0xA1B2C3D4;
        c.values[f::kResult] = -2;
    }
    {
        namespace f = tf::bitmap;
        tf::Call &c = calls[1];
        c.kind = tf::CallKind::Bitmap;
        c.values[f::kContext] = 3;
        c.values[f::kReserved0] = 0;
        c.values[f::kBitsPerPixel] = 1;
        c.values[f::kWidth] = 24;
        c.values[f::kHeight] = 2;
        c.values[f::kRowBytes] = 5;
        c.values[f::kReserved1] = 17;
        c.values[f::kReserved2] = INT32_MIN;
        c.values[f::kX] = -7;
        c.values[f::kY] = 9;
        c.values[f::kReserved3] = 0;
        c.values[f::kBits] = 0x123456789ABC;
        c.values[f::kData] = 1;
        c.values[f::kResult] = 0;
    }
    for (int i : {2, 3}) {
        namespace f = tf::swap_buffers;
        tf::Call &c = calls[i];
        bool known = i == 3;
        c.kind = tf::CallKind::SwapBuffers;
        c.values[f::kContext] = known ? 3 : 9;
        c.values[f::kWhich] = 4;
        c.values[f::kResult] = known ? 0 : -1;
        c.values[f::kWidth] = known ? 640 : 0;
        c.values[f::kHeight] = known ? 480 : 0;
        c.values[f::kFrame] = known ? 0x0123456789ABCDEF : 0;
    }
    {
        namespace f = tf::create_rc;
        tf::Call &c = calls[4];
        c.kind = tf::CallKind::CreateRC;
        c.values[f::kDeviceContext] = static_cast<int64_t>(0xF102030405060708ull);
        c.values[f::kOption] = 1;
        c.values[f::kWidth] = 64;
        c.values[f::kHeight] = 48;
        c.values[f::kResult] = 7;
    }
    return calls;
}

std::string FirstDifference(const Bytes &got, const Bytes &want) {
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    return "first difference at byte " + std::to_string(at) + " of " + std::to_string(got.size()) +
           " written, " + std::to_string(want.size()) + " expected";
}

TEST(TraceFormatBytes, TheWriterProducesTheDocumentedBytes) {
    std::string path = TempTracePath("bytes.r3dtrace");
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    tf::TraceWriter writer;
    ASSERT_TRUE(tf::BeginTrace(writer, file));
    std::vector<tf::Call> calls = TheCalls();
    const uint8_t rows[] = {1, 2, 3, 0xEE, 0xEE, 4, 5, 6, 0xEE, 0xEE};
    tf::WriteCall(writer, calls[0]);
    EXPECT_EQ(tf::WriteBlob(writer, rows, 5, 3, 2), 1u);
    tf::WriteCall(writer, calls[1]);
    tf::WriteCall(writer, calls[2]);
    tf::WriteCall(writer, calls[3]);
    tf::WriteCall(writer, calls[4]);
    ASSERT_TRUE(tf::EndTrace(writer));

    Bytes written;
    char message[256];
    ASSERT_TRUE(tf::ReadWholeFile(path.c_str(), written, message, sizeof message)) << message;
    std::remove(path.c_str());
    Bytes expected = HandWrittenTrace();
    EXPECT_EQ(written, expected) << FirstDifference(written, expected);
}

TEST(TraceFormatBytes, TheReaderReadsTheDocumentedBytes) {
    ReadBack back;
    ReadAll(HandWrittenTrace(), back);
    ASSERT_TRUE(back.ended) << back.error.message << " at " << back.error.offset;
    std::vector<tf::Call> calls = TheCalls();
    ASSERT_EQ(back.calls.size(), calls.size());
    // Blocks are no calls: the bitmap is call 1, its record after the block's.
    const size_t offsets[] = {16, 58, 123, 160, 197};
    // Only the swap of a known context ends a frame.
    const uint32_t frames[] = {0, 0, 0, 0, 1};
    for (size_t i = 0; i < calls.size(); ++i) {
        const tf::TraceCall &got = back.calls[i];
        EXPECT_EQ(got.call.kind, calls[i].kind) << i;
        EXPECT_EQ(got.index, i);
        EXPECT_EQ(got.offset, offsets[i]) << i;
        EXPECT_EQ(got.frame, frames[i]) << i;
        for (int field = 0; field < tf::kMaxFields; ++field)
            EXPECT_EQ(got.call.values[field], calls[i].values[field])
                << "call " << i << " field " << field;
    }
    tf::BlobView block = tf::TraceBlob(back.reader, back.calls[1].call.values[tf::bitmap::kData]);
    const uint8_t packed[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(block.size, sizeof packed);
    EXPECT_EQ(memcmp(block.bytes, packed, sizeof packed), 0);
}

// Frame hashes are XXH3-64 of the pixels, whatever else in the trace changes.
TEST(TraceFormatBytes, AFrameHashIsXxh3OfThePixels) {
    uint32_t pixels[12];
    for (uint32_t i = 0; i < 12; ++i)
        pixels[i] = 0xFF000000u | (i * 0x010203u);
    EXPECT_EQ(tf::HashBytes(pixels, sizeof pixels), XXH3_64bits(pixels, sizeof pixels));
}

} // namespace
} // namespace r3d_test
