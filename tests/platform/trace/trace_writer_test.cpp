// The trace writer's own paths: a block too large for what is left of the
// buffer goes straight to the file after the buffer, whole and in its place;
// a write that fails, at the start or later, is reported and stops the
// writer.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "read_all.h"
#include "r3d.h"
#include "trace_writer.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

constexpr size_t kBufferBytes = 1u << 20; // the writer's buffer, as documented

tf::Call ClearCall(int64_t mask) {
    tf::Call call{};
    call.kind = tf::CallKind::ClearBuffers;
    call.values[tf::clear_buffers::kContext] = 1;
    call.values[tf::clear_buffers::kMask] = mask;
    return call;
}

// A 32-bit bitmap of width x height naming block blob.
tf::Call BitmapCall(int64_t width, int64_t height, int64_t rowBytes, int64_t blob) {
    tf::Call call{};
    call.kind = tf::CallKind::Bitmap;
    call.values[tf::bitmap::kContext] = 1;
    call.values[tf::bitmap::kBitsPerPixel] = R3dColourBitsPerPixel;
    call.values[tf::bitmap::kWidth] = width;
    call.values[tf::bitmap::kHeight] = height;
    call.values[tf::bitmap::kRowBytes] = rowBytes;
    call.values[tf::bitmap::kData] = blob;
    return call;
}

size_t RecordBytes(tf::CallKind kind) {
    return tf::kRecordHeadSize + tf::LayoutOf(kind)->bodySize + tf::kRecordTailSize;
}

size_t BlobRecordBytes(size_t size) { return tf::kRecordHeadSize + 4 + size + tf::kRecordTailSize; }

// Rows of a pattern that differs from row to row and byte to byte, with
// gaps between them that must not reach the trace.
struct SpacedRows {
    size_t used, stride, rows;
    std::vector<uint8_t> spaced, packed;
    SpacedRows(size_t used_, size_t stride_, size_t rows_, unsigned seed)
        : used(used_), stride(stride_), rows(rows_), spaced(stride_ * rows_, 0xEE) {
        for (size_t row = 0; row < rows; ++row)
            for (size_t at = 0; at < used; ++at) {
                uint8_t value = static_cast<uint8_t>(row * 7 + at * 13 + (at >> 8) + seed);
                spaced[row * stride + at] = value;
                packed.push_back(value);
            }
    }
};

class TraceWriterFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = TempTracePath(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             std::string(".r3dtrace"));
        file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override {
        if (writer.file != nullptr) tf::EndTrace(writer);
        std::remove(path.c_str());
    }
    size_t FileSize() { return static_cast<size_t>(std::filesystem::file_size(path)); }
    std::string path;
    FILE *file = nullptr;
    tf::TraceWriter writer;
};

void ExpectBlock(const ReadBack &back, int64_t id, const std::vector<uint8_t> &bytes) {
    tf::BlobView view = tf::TraceBlob(back.reader, id);
    ASSERT_EQ(view.size, bytes.size()) << "block " << id;
    EXPECT_EQ(memcmp(view.bytes, bytes.data(), bytes.size()), 0) << "block " << id;
}

TEST_F(TraceWriterFile, ABlockLargerThanTheBufferGoesToTheFileWholeAfterWhatWasBuffered) {
    ASSERT_TRUE(tf::BeginTrace(writer, file));
    // 3 MiB gathered from rows at a stride: 1024 rows of 768 pixels.
    SpacedRows big(3072, 3100, 1024, 1);
    tf::WriteCall(writer, ClearCall(5));
    uint32_t id = tf::WriteBlob(writer, big.spaced.data(), big.stride, big.used, big.rows);
    EXPECT_EQ(id, 1u);
    tf::WriteCall(writer, BitmapCall(768, 1024, 3100, id));
    // Kept once: the same rows again, and the same bytes packed.
    EXPECT_EQ(tf::WriteBlob(writer, big.spaced.data(), big.stride, big.used, big.rows), id);
    EXPECT_EQ(tf::WriteBlob(writer, big.packed.data(), big.used, big.used, big.rows), id);
    tf::WriteCall(writer, ClearCall(6));
    ASSERT_TRUE(tf::EndTrace(writer));

    EXPECT_EQ(FileSize(), tf::kHeaderSize + 2 * RecordBytes(tf::CallKind::ClearBuffers) +
                              BlobRecordBytes(big.packed.size()) +
                              RecordBytes(tf::CallKind::Bitmap));
    ReadBack back;
    ASSERT_TRUE(ReadAllFile(path, back));
    ASSERT_TRUE(back.ended) << back.error.message << " at " << back.error.offset;
    ASSERT_EQ(back.calls.size(), 3u);
    // The buffered call before the block, in its place.
    EXPECT_EQ(back.calls[0].offset, tf::kHeaderSize);
    EXPECT_EQ(back.calls[0].call.values[tf::clear_buffers::kMask], 5);
    EXPECT_EQ(back.calls[1].offset, tf::kHeaderSize + RecordBytes(tf::CallKind::ClearBuffers) +
                                        BlobRecordBytes(big.packed.size()));
    EXPECT_EQ(back.calls[2].call.values[tf::clear_buffers::kMask], 6);
    ASSERT_EQ(back.reader.blobs.size(), 1u);
    ExpectBlock(back, back.calls[1].call.values[tf::bitmap::kData], big.packed);
}

TEST_F(TraceWriterFile, ABlockThatDoesNotFitWhatIsLeftOfTheBufferFollowsTheBlocksBefore) {
    ASSERT_TRUE(tf::BeginTrace(writer, file));
    // Each fits an empty buffer; the second does not fit beside the first.
    SpacedRows first(2400, 2400, 256, 2);  // 600 kB, contiguous
    SpacedRows second(2400, 2404, 256, 3); // 600 kB, gathered
    ASSERT_LT(BlobRecordBytes(first.packed.size()), kBufferBytes);
    ASSERT_GT(2 * BlobRecordBytes(first.packed.size()), kBufferBytes);
    EXPECT_EQ(tf::WriteBlob(writer, first.spaced.data(), first.stride, first.used, first.rows), 1u);
    tf::WriteCall(writer, BitmapCall(600, 256, 2400, 1));
    EXPECT_EQ(tf::WriteBlob(writer, second.spaced.data(), second.stride, second.used, second.rows),
              2u);
    tf::WriteCall(writer, BitmapCall(600, 256, 2404, 2));
    ASSERT_TRUE(tf::EndTrace(writer));

    ReadBack back;
    ASSERT_TRUE(ReadAllFile(path, back));
    ASSERT_TRUE(back.ended) << back.error.message << " at " << back.error.offset;
    ASSERT_EQ(back.calls.size(), 2u);
    EXPECT_EQ(back.calls[0].offset, tf::kHeaderSize + BlobRecordBytes(first.packed.size()));
    EXPECT_EQ(back.calls[1].offset, back.calls[0].offset + RecordBytes(tf::CallKind::Bitmap) +
                                        BlobRecordBytes(second.packed.size()));
    ExpectBlock(back, 1, first.packed);
    ExpectBlock(back, 2, second.packed);
    EXPECT_EQ(FileSize(), back.calls[1].offset + RecordBytes(tf::CallKind::Bitmap));
}

TEST_F(TraceWriterFile, AStreamThatTakesNoWritesFailsTheStartAndEveryWriteAfter) {
    fclose(file);
    file = fopen(path.c_str(), "rb"); // open, but not for writing
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(tf::BeginTrace(writer, file));
    EXPECT_TRUE(writer.failed);
    const uint8_t bytes[16] = {1, 2, 3};
    EXPECT_EQ(tf::WriteBlob(writer, bytes, 16, 16, 1), 0u);
    tf::WriteCall(writer, ClearCall(5));
    EXPECT_FALSE(tf::FlushTrace(writer));
    EXPECT_FALSE(tf::EndTrace(writer));
    EXPECT_EQ(FileSize(), 0u);
}

#ifndef _WIN32
// The writes that fail once the file can grow no more, and what the file
// keeps: every record before the failure, whole.
struct LaterFailureCase {
    const char *name;
    // Writes past the limit; true when the writer said so where it should.
    bool (*write)(tf::TraceWriter &writer, const SpacedRows &rows);
};

const LaterFailureCase kLaterFailures[] = {
    {"a_block_straight_to_the_file",
     [](tf::TraceWriter &w, const SpacedRows &r) {
         return tf::WriteBlob(w, r.spaced.data(), r.stride, r.used, r.rows) == 0 && w.failed;
     }},
    {"the_buffer_at_a_flush",
     [](tf::TraceWriter &w, const SpacedRows &) {
         tf::WriteCall(w, ClearCall(7));
         return !tf::FlushTrace(w) && w.failed;
     }},
    {"the_buffer_when_it_fills",
     [](tf::TraceWriter &w, const SpacedRows &) {
         for (size_t i = 0; i * RecordBytes(tf::CallKind::ClearBuffers) <= kBufferBytes; ++i)
             tf::WriteCall(w, ClearCall(static_cast<int64_t>(i)));
         return w.failed;
     }},
    {"the_end",
     [](tf::TraceWriter &w, const SpacedRows &) {
         tf::WriteCall(w, ClearCall(7));
         return !tf::EndTrace(w) && w.failed;
     }},
};

void PrintTo(const LaterFailureCase &c, std::ostream *os) { *os << c.name; }

class TraceWriterLaterFailure : public ::testing::TestWithParam<LaterFailureCase> {};

TEST_P(TraceWriterLaterFailure, IsReportedAndLeavesTheRecordsBeforeIt) {
    std::string path = TempTracePath(std::string("later_") + GetParam().name + ".r3dtrace");
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    tf::TraceWriter writer;
    ASSERT_TRUE(tf::BeginTrace(writer, file));
    tf::WriteCall(writer, ClearCall(5));
    ASSERT_TRUE(tf::FlushTrace(writer));
    size_t written = static_cast<size_t>(std::filesystem::file_size(path));
    SpacedRows big(3072, 3100, 400, 4);
    bool reported;
    {
        FileSizeLimit limit(written);
        ASSERT_TRUE(limit.Set());
        reported = GetParam().write(writer, big);
        // Nothing is written after a failure, not even what fits.
        tf::WriteCall(writer, ClearCall(8));
        EXPECT_EQ(tf::WriteBlob(writer, big.packed.data(), 4, 4, 1), 0u);
        EXPECT_FALSE(tf::EndTrace(writer));
    }
    EXPECT_TRUE(reported);
    ReadBack back;
    ASSERT_TRUE(ReadAllFile(path, back));
    EXPECT_TRUE(back.ended) << back.error.message;
    ASSERT_EQ(back.calls.size(), 1u);
    EXPECT_EQ(back.calls[0].call.values[tf::clear_buffers::kMask], 5);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Writes, TraceWriterLaterFailure, ::testing::ValuesIn(kLaterFailures),
                         [](const ::testing::TestParamInfo<LaterFailureCase> &info) {
                             return std::string(info.param.name);
                         });
#else
TEST(TraceWriterLaterFailure, IsReportedAndLeavesTheRecordsBeforeIt) {
    GTEST_SKIP() << "a file size limit that makes writes fail is POSIX only";
}
#endif

} // namespace
} // namespace r3d_test
