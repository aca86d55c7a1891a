// The call trace's capture: with R3D_TRACE naming a file, every call is
// recorded with its arguments, its result and the data it read; frames are
// marked and hashed; a file that cannot be opened costs one line on standard
// error; every run makes the file afresh; a file cut anywhere reads back up
// to its last whole call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/trace/read_all.h"
#include "platform/trace/trace_setting.h"
#include "platform/trace/trace_hash.h"
#include "render_target.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// Traces to a file of its own for the test's lifetime.
class TraceCapture : public ::testing::Test {
  protected:
    // The file is named after the running test, so tests do not share one. A file left by an
    // earlier run is removed, or it could pass for this test's capture.
    void SetUp() override {
        path = TempTracePath(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             std::string(".r3dtrace"));
        std::remove(path.c_str());
    }
    // Tracing is turned off before the file is removed, also when a failed assertion ended the
    // test before Finish. The setting must not reach the next test.
    void TearDown() override {
        SetTraceVariable("");
        std::remove(path.c_str());
    }
    // A context made before this call has no creation record in the trace; it appears through a
    // ContextSeen record instead.
    void Start() { SetTraceVariable(path); }
    // Stops tracing and reads the file.
    void Finish(ReadBack &out) {
        // The trace has to be stopped before it is read, so that its end is written. A failed
        // assertion here leaves only this helper and the test carries on, which is why the tests
        // check the number of calls before they index them.
        SetTraceVariable("");
        ASSERT_TRUE(ReadAllFile(path, out)) << path;
        ASSERT_TRUE(out.opened) << out.error.message;
    }
    std::string path;
};

// Three vertices of seven floats, x, y, z, r, g, b, a: red at (1, 1), green at (9, 1), blue at (1,
// 9). That is 28 bytes a vertex and 84 in all.
const float kTriangle[21] = {1, 1, 0, 1, 0, 0, 1, 9, 1, 0, 0, 1, 0, 1, 1, 9, 0, 0, 0, 1, 1};

TEST_F(TraceCapture, EveryCallKindIsRecordedWithItsArgumentsAndResult) {
    R3dContext context = r3d::CreateOffscreenContext(16, 16, 0);
    ASSERT_NE(context, 0u);
    Start();
    uint8_t glyph[2] = {0xF0, 0x0F};
    uint32_t texel = 0xFF00FF00;
    FrameBufferInfo info{};
    R3dSetState(context, R3dDrawColour, 0xFF0000FF);
    R3dGetState(context, 1);
    R3dPrimitive(context, R3dTriangle, 3, 3, 28, kTriangle);
    // Two vertices make no triangle, so this call is refused with -3. It must still be recorded,
    // with its result but without data.
    R3dPrimitive(context, R3dTriangle, 3, 2, 28, kTriangle);
    R3dBitmap(context, 0, 1, 8, 2, 1, 0, 0, 3, 4, 0, glyph);
    R3dClearBuffers(context, 5);
    R3dGetBuffers(context, &info, 128, 0);
    R3dSwapBuffers(context, 4);
    R3dTexture texture = R3dNewTexture(context, 0, 32, 1, 1);
    R3dLoadTexture(context, 32, 32, 0, 1, 1, 4, texture, 0, &texel);
    R3dFreeTexture(context, texture);
    R3dCreateRC(nullptr, 0);
    R3dDeleteRC(context);
    // The context is already gone, so this second deletion returns an error, and the trace must
    // show that call as well.
    R3dDeleteRC(context);
    ReadBack trace;
    Finish(trace);
    EXPECT_TRUE(trace.ended) << trace.error.message;

    using K = tf::CallKind;
    // One row for each record in file order: the fourteen calls above and the context's picture,
    // fifteen in all. Later checks use these positions, such as 5 for the bitmap and 10 for the
    // texture load, so a call added above shifts them.
    struct Expected {
        K kind;
        int64_t result;
    };
    // The context was made off-screen before the trace began: its picture
    // follows the first call that names it.
    const Expected expected[] = {
        {K::SetState, 0},         {K::ContextSeen, 0}, {K::GetState, 0},
        {K::Primitive, 0},        {K::Primitive, -3},  {K::Bitmap, 0},
        {K::ClearBuffers, 0},     {K::GetBuffers, 1},  {K::SwapBuffers, 0},
        {K::NewTexture, texture}, {K::LoadTexture, 0}, {K::FreeTexture, 0},
        {K::CreateRC, 0},         {K::DeleteRC, 0},    {K::DeleteRC, R3dErrorContext},
    };
    ASSERT_EQ(trace.calls.size(), std::size(expected));
    for (size_t i = 0; i < trace.calls.size(); ++i) {
        const tf::Call &call = trace.calls[i].call;
        const tf::CallLayout *layout = tf::LayoutOf(call.kind);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(call.kind, expected[i].kind) << i;
        EXPECT_EQ(trace.calls[i].index, i);
        // The picture is a record of state and not a call, so it has no result to compare.
        if (call.kind == K::ContextSeen) continue;
        // The result is the last field of a record, except where more fields follow it: three for
        // a swap and five for a read-back. With n fields it sits at n - 1, n - 4 or n - 6.
        EXPECT_EQ(call.values[layout->fieldCount - 1 -
                              (call.kind == K::SwapBuffers  ? 3
                               : call.kind == K::GetBuffers ? 5
                                                            : 0)],
                  expected[i].result)
            << layout->name;
        // The first field names the context. The creation call was given none and holds 0 there.
        EXPECT_EQ(call.values[0], call.kind == K::CreateRC ? 0 : int64_t{context}) << i;
    }
    const tf::Call &state = trace.calls[0].call;
    EXPECT_EQ(state.values[tf::set_state::kCode], R3dDrawColour);
    EXPECT_EQ(state.values[tf::set_state::kValue], 0xFF0000FF);
    const tf::Call &seen = trace.calls[1].call;
    EXPECT_EQ(seen.values[tf::context_seen::kWidth], 16);
    // The picture already holds the colour set by the call before it, so it shows the context
    // after that first call took effect.
    EXPECT_EQ(seen.values[tf::context_seen::kDrawColour], 0xFF0000FF);
    EXPECT_NE(seen.values[tf::context_seen::kShownBuffer], 0); // double-buffered
    const tf::Call &bitmap = trace.calls[5].call;
    // The data field of a call is a reference to a block stored elsewhere in the trace, and
    // TraceBlob turns it into bytes. Eight pixels by two rows at one bit each make 2 bytes.
    tf::BlobView bits = tf::TraceBlob(trace.reader, bitmap.values[tf::bitmap::kData]);
    ASSERT_EQ(bits.size, 2u);
    EXPECT_EQ(memcmp(bits.bytes, glyph, 2), 0);
    const tf::Call &load = trace.calls[10].call;
    tf::BlobView texels = tf::TraceBlob(trace.reader, load.values[tf::load_texture::kData]);
    ASSERT_EQ(texels.size, 4u);
    EXPECT_EQ(memcmp(texels.bytes, &texel, 4), 0);
    // A refused call read nothing, and the trace holds nothing of it.
    EXPECT_EQ(trace.calls[4].call.values[tf::primitive::kData], 0);
}

TEST_F(TraceCapture, VerticesAreKeptAtTheirStrideAndEachBlockOnce) {
    R3dContext context = r3d::CreateOffscreenContext(16, 16, 1);
    ASSERT_NE(context, 0u);
    // Format 3 (28 bytes) at a stride of 40: the gaps hold values that must
    // not reach the trace.
    float spaced[30];
    for (float &value : spaced)
        value = -12345.0f;
    // Ten floats from vertex to vertex, of which the first seven are data and the last three keep
    // the filler.
    for (int vertex = 0; vertex < 3; ++vertex)
        memcpy(spaced + vertex * 10, kTriangle + vertex * 7, 28);
    Start();
    R3dPrimitive(context, R3dTriangle, 3, 3, 40, spaced);
    R3dPrimitive(context, R3dTriangle, 3, 3, 28, kTriangle);
    ReadBack trace;
    Finish(trace);
    // Deleted after the trace was stopped, so the deletion adds no record to the count below.
    R3dDeleteRC(context);
    ASSERT_EQ(trace.calls.size(), 3u); // the first call, the context's picture, the second
    const tf::Call &first = trace.calls[0].call;
    const tf::Call &second = trace.calls[2].call;
    // The stride is recorded as the caller gave it, though the stored vertices are packed: 84
    // bytes are kept out of the 120 passed in.
    EXPECT_EQ(first.values[tf::primitive::kStride], 40);
    tf::BlobView vertices = tf::TraceBlob(trace.reader, first.values[tf::primitive::kData]);
    ASSERT_EQ(vertices.size, sizeof kTriangle);
    EXPECT_EQ(memcmp(vertices.bytes, kTriangle, sizeof kTriangle), 0);
    // Once packed, both calls have the same bytes, so the second must refer to the block of the
    // first even though their strides differ.
    EXPECT_EQ(second.values[tf::primitive::kData], first.values[tf::primitive::kData]);
}

TEST_F(TraceCapture, SwapsAndReadBacksMarkFramesWithTheHashOfTheirPixels) {
    R3dContext context = r3d::CreateOffscreenContext(8, 6, 0);
    ASSERT_NE(context, 0u);
    Start();
    FrameBufferInfo info{};
    R3dSetState(context, R3dClearColour, 0xFF336699);
    R3dClearBuffers(context, 5);
    R3dGetBuffers(context, &info, 128, 0);
    // The hash is taken at once, before the swap and the later clear can change the pixels. The
    // picture is 8 * 6 * 4 = 192 bytes.
    uint64_t readBack = tf::HashBytes(info.pixels, 8 * 6 * 4);
    R3dSwapBuffers(context, 4);
    uint64_t shown = tf::HashBytes(r3d::ShownFrame(context), 8 * 6 * 4);
    R3dGetBuffers(context, &info, 64, 0); // refused: not a read-back
    R3dClearBuffers(context, 5);
    ReadBack trace;
    Finish(trace);
    R3dDeleteRC(context);
    // The call that ends a frame still belongs to it: the read-back at index 3 is in frame 0, the
    // swap at index 4 in frame 1. The refused read-back at index 5 is in frame 2 and does not end
    // it, so the clear after it is in frame 2 too.
    const uint32_t frames[] = {0, 0, 0, 0, 1, 2, 2};
    ASSERT_EQ(trace.calls.size(), std::size(frames));
    for (size_t i = 0; i < trace.calls.size(); ++i)
        EXPECT_EQ(trace.calls[i].frame, frames[i]) << i;
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[3].call.values[tf::get_buffers::kFrame]), readBack);
    // The pitch is in bytes: 8 pixels of 4 bytes each.
    EXPECT_EQ(trace.calls[3].call.values[tf::get_buffers::kPitch], 32);
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[4].call.values[tf::swap_buffers::kFrame]), shown);
}

TEST_F(TraceCapture, AFileThatCannotBeOpenedCostsOneLineAndTheProgramGoesOn) {
    path = TempTracePath("no-such-folder/trace.r3dtrace");
    ::testing::internal::CaptureStderr();
    // The file is opened while the variable is being set, so the capture of standard error needs
    // to span only this call.
    SetTraceVariable(path);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no-such-folder"), std::string::npos) << said;
    // With the trace file unavailable, making, clearing and deleting a context must give the same
    // results as without tracing.
    R3dContext context = r3d::CreateOffscreenContext(4, 4, 1);
    ASSERT_NE(context, 0u);
    EXPECT_EQ(R3dClearBuffers(context, 5), 0);
    EXPECT_EQ(R3dDeleteRC(context), 0);
}

TEST_F(TraceCapture, EveryRunMakesTheFileAfresh) {
    R3dContext context = r3d::CreateOffscreenContext(4, 4, 1);
    ASSERT_NE(context, 0u);
    // The runs differ in their clear mask, 5 and then 6. Appending to the old file would give four
    // records in the second run, with mask 5 still first. Each run has two because the context's
    // picture is written again for every new trace.
    for (int run = 0; run < 2; ++run) {
        Start();
        R3dClearBuffers(context, 5 + run);
        ReadBack trace;
        Finish(trace);
        ASSERT_EQ(trace.calls.size(), 2u) << "run " << run;
        EXPECT_EQ(trace.calls[0].call.values[tf::clear_buffers::kMask], 5 + run);
    }
    R3dDeleteRC(context);
}

TEST_F(TraceCapture, AFileCutAnywhereReadsUpToItsLastWholeCall) {
    R3dContext context = r3d::CreateOffscreenContext(6, 4, 0);
    ASSERT_NE(context, 0u);
    Start();
    uint8_t glyph[2] = {0xAA, 0x55};
    FrameBufferInfo info{};
    R3dPrimitive(context, R3dTriangle, 3, 3, 28, kTriangle);
    R3dBitmap(context, 0, 1, 8, 2, 1, 0, 0, 0, 0, 0, glyph);
    R3dGetBuffers(context, &info, 128, 0);
    R3dSwapBuffers(context, 4);
    ReadBack whole;
    Finish(whole);
    R3dDeleteRC(context);
    ASSERT_TRUE(whole.ended);
    ASSERT_EQ(whole.calls.size(), 5u);

    // Tries every length from the empty file to one byte short of the whole, so cuts fall inside
    // the header, blocks of data and records alike.
    for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        ReadBack part;
        ReadAll(std::vector<uint8_t>(whole.bytes.begin(), whole.bytes.begin() + cut), part);
        // Without a whole header the reader must refuse the file, and there are no calls to
        // compare.
        if (cut < tf::kHeaderSize) {
            EXPECT_FALSE(part.opened) << cut;
            continue;
        }
        // The calls whose records end at or before the cut; blobs before a
        // call are part of it.
        size_t wholeCalls = 0;
        // Records lie in ascending order, so the last one that ends by the cut gives the count. A
        // cut within the data before a call, or within its record, leaves that call out; one
        // exactly at the record's end keeps it.
        for (size_t i = 0; i < whole.calls.size(); ++i) {
            size_t recordEnd = whole.calls[i].offset + tf::kRecordHeadSize +
                               tf::LayoutOf(whole.calls[i].call.kind)->bodySize +
                               tf::kRecordTailSize;
            if (recordEnd <= cut) wholeCalls = i + 1;
        }
        ASSERT_EQ(part.calls.size(), wholeCalls) << "cut at " << cut;
        if (!part.ended) {
            // The place reported for the error must lie within the bytes the reader was given, or
            // right at their end.
            EXPECT_LE(part.error.offset, cut) << part.error.message;
        }
    }
}

} // namespace
} // namespace r3d_test
