// Where the trace goes: only a regular file. A FIFO, a folder or a device is
// refused with one line on standard error and the program runs on untraced,
// without waiting for a reader or being killed when one leaves (a hang is a
// failure through the test's CTest timeout). A file that is there already is
// made empty; a write that fails partway costs one line, the program goes on,
// and the file keeps every record before the failure.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "file_size_limit.h"
#include "read_all.h"
#include "trace_setting.h"
#include "render_target.h"

namespace r3d_test {
namespace {

namespace fs = std::filesystem;
namespace tf = r3d::tracefile;

// What a program does in a frame, traced or not.
void DrawAFrame(R3dContext context) {
    FrameBufferInfo info{};
    EXPECT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer), 0);
    EXPECT_NE(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
    EXPECT_EQ(R3dSwapBuffers(context, 4), 0);
}

class TraceTarget : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = TempTracePath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        SetTraceVariable("");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Points R3D_TRACE at path; what the library said on standard error.
    std::string StartAt(const std::string &path) {
        ::testing::internal::CaptureStderr();
        SetTraceVariable(path);
        return ::testing::internal::GetCapturedStderr();
    }
    static std::string Refusal(const std::string &path) {
        return "3dr32: R3D_TRACE: " + path + " is not a regular file; running untraced\n";
    }
    void ExpectUntraced() {
        R3dContext context = r3d::CreateOffscreenContext(8, 8, R3dDoubleBuffered);
        ASSERT_NE(context, 0u);
        DrawAFrame(context);
        DrawAFrame(context);
        EXPECT_EQ(R3dDeleteRC(context), 0);
    }
    std::string folder;
};

TEST_F(TraceTarget, AFifoWithoutAReaderIsRefusedAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs as POSIX makes them: POSIX only";
#else
    std::string fifo = folder + "/trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(StartAt(fifo), Refusal(fifo));
    ExpectUntraced();
#endif
}

TEST_F(TraceTarget, AFifoWithAReaderIsRefusedAndAReaderLeavingKillsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs as POSIX makes them: POSIX only";
#else
    std::string fifo = folder + "/trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(StartAt(fifo), Refusal(fifo));
    char got[64];
    ssize_t read = ::read(reader, got, sizeof got);
    EXPECT_LE(read, 0) << "the trace wrote to the FIFO";
    // Were the trace writing to the FIFO, its next flush would raise SIGPIPE.
    close(reader);
    ExpectUntraced();
#endif
}

TEST_F(TraceTarget, AFolderOrADeviceIsRefused) {
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    for (const std::string &path : {folder, device}) {
        EXPECT_EQ(StartAt(path), Refusal(path));
        ExpectUntraced();
    }
}

TEST_F(TraceTarget, AFileThatIsThereAlreadyIsMadeEmptyFirst) {
    std::string path = folder + "/trace.r3dtrace";
    {
        FILE *old = fopen(path.c_str(), "wb");
        ASSERT_NE(old, nullptr);
        std::vector<uint8_t> stale(64 * 1024, 0xA5);
        fwrite(stale.data(), 1, stale.size(), old);
        fclose(old);
    }
    EXPECT_EQ(StartAt(path), "");
    R3dContext context = r3d::CreateOffscreenContext(8, 8, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    DrawAFrame(context);
    SetTraceVariable("");
    R3dDeleteRC(context);
    ReadBack trace;
    ASSERT_TRUE(ReadAllFile(path, trace));
    EXPECT_TRUE(trace.ended) << trace.error.message << " at " << trace.error.offset;
    EXPECT_EQ(trace.calls.size(), 4u); // the clear, the picture, the read-back, the swap
}

// Failing writes to a regular file, as a full disk would make them.
#ifndef _WIN32
size_t FileSize(const std::string &path) { return static_cast<size_t>(fs::file_size(path)); }

const char kWriteFailed[] = "3dr32: R3D_TRACE: writing the trace failed; tracing stops here\n";
#endif

TEST_F(TraceTarget, AWriteThatFailsCostsOneLineAndTheProgramGoesOn) {
#ifdef _WIN32
    GTEST_SKIP() << "a file size limit that makes writes fail is POSIX only";
#else
    std::string path = folder + "/trace.r3dtrace";
    R3dContext context = r3d::CreateOffscreenContext(16, 16, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    ASSERT_EQ(StartAt(path), "");
    DrawAFrame(context); // the marks leave the buffer empty
    size_t onDisk = FileSize(path);
    // A bitmap that all but fills the 1 MiB buffer, so that the record of
    // the deletion after it is the one that sends the buffer to the file.
    const size_t kBufferBytes = 1u << 20;
    const size_t bitmapRecord =
        tf::kRecordHeadSize + tf::LayoutOf(tf::CallKind::Bitmap)->bodySize + tf::kRecordTailSize;
    const size_t deleteRecord =
        tf::kRecordHeadSize + tf::LayoutOf(tf::CallKind::DeleteRC)->bodySize + tf::kRecordTailSize;
    const size_t blockRecord = tf::kRecordHeadSize + 4 + tf::kRecordTailSize;
    const uint32_t height = 4;
    const uint32_t width = (kBufferBytes - 1 - blockRecord - bitmapRecord) / (4 * height);
    const size_t buffered = blockRecord + 4 * width * height + bitmapRecord;
    ASSERT_LT(buffered, kBufferBytes);
    ASSERT_GE(buffered + deleteRecord, kBufferBytes);
    std::vector<uint32_t> pixels(size_t{width} * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    ASSERT_EQ(R3dBitmap(context, 0, R3dColourBitsPerPixel, static_cast<uint16_t>(width), height,
                        static_cast<int32_t>(width * 4), 0, 0, 0, 0, 0, pixels.data()),
              0);
    std::string said;
    {
        FileSizeLimit limit(onDisk);
        ASSERT_TRUE(limit.Set());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(R3dDeleteRC(context), 0);
        said = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(said, kWriteFailed);
    // Untraced from here on, and saying nothing more at the end.
    ExpectUntraced();
    ::testing::internal::CaptureStderr();
    SetTraceVariable("");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ReadBack trace;
    ASSERT_TRUE(ReadAllFile(path, trace));
    EXPECT_TRUE(trace.ended) << trace.error.message << " at " << trace.error.offset;
    EXPECT_EQ(trace.calls.size(), 4u);
    EXPECT_EQ(FileSize(path), onDisk);
#endif
}

TEST_F(TraceTarget, ALastFlushThatFailsIsSaid) {
#ifdef _WIN32
    GTEST_SKIP() << "a file size limit that makes writes fail is POSIX only";
#else
    std::string path = folder + "/trace.r3dtrace";
    R3dContext context = r3d::CreateOffscreenContext(16, 16, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    ASSERT_EQ(StartAt(path), "");
    DrawAFrame(context);
    size_t onDisk = FileSize(path);
    EXPECT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer),
              0); // buffered, waiting for the end
    std::string said;
    {
        FileSizeLimit limit(onDisk);
        ASSERT_TRUE(limit.Set());
        ::testing::internal::CaptureStderr();
        SetTraceVariable("");
        said = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(said, kWriteFailed);
    EXPECT_EQ(R3dDeleteRC(context), 0);
    EXPECT_EQ(FileSize(path), onDisk);
#endif
}

} // namespace
} // namespace r3d_test
