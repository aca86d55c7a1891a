// The call trace's capture: with R3D_TRACE naming a file, every call is
// recorded with its arguments, its result and the data it read; frames are
// marked and hashed; a file that cannot be opened costs one line on standard
// error; every run makes the file afresh; a file cut anywhere reads back up
// to its last whole call; every frame mark is in the file while the trace is
// still open.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/context.h"
#include "read_all.h"
#include "trace_setting.h"
#include "trace_hash.h"
#include "render_target.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// Traces to a file of its own for the test's lifetime.
class TraceCapture : public ::testing::Test {
  protected:
    // Each test traces to a path built from its own name, so tests do not share a file. Removing
    // what an aborted run left there matters because a stale trace would read back well even if
    // the test recorded nothing.
    void SetUp() override {
        path = TempTracePath(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             std::string(".r3dtrace"));
        std::remove(path.c_str());
    }
    // Runs after a failed assertion too, when Finish may not have been reached. Tracing is stopped
    // before the file is removed, so nothing is still writing to it.
    void TearDown() override {
        SetTraceVariable("");
        std::remove(path.c_str());
    }
    // Tests make their context before calling this, so the creation is not in the trace and the
    // context is introduced by a ContextSeen record instead.
    void Start() { SetTraceVariable(path); }
    // Stops tracing and reads the file.
    void Finish(ReadBack &out) {
        // Tracing must stop before the file is read, since records made after the last frame mark
        // may still be in the buffer. Calls made after Finish are not recorded, which is why tests
        // that count calls clean up their contexts afterwards.
        SetTraceVariable("");
        // A fatal assertion in here returns from Finish only; the calling test carries on with
        // whatever out then holds.
        ASSERT_TRUE(ReadAllFile(path, out)) << path;
        ASSERT_TRUE(out.opened) << out.error.message;
    }
    // A test may point this elsewhere before tracing; TearDown removes whatever path it names at
    // the end.
    std::string path;
};

// Three vertices of seven floats, 28 bytes each: a position of three floats, then a colour of
// four. The corners are (1, 1), (9, 1) and (1, 9), in red, green and blue, 84 bytes in all.
const float kTriangle[21] = {1, 1, 0, 1, 0, 0, 1, 9, 1, 0, 0, 1, 0, 1, 1, 9, 0, 0, 0, 1, 1};

// Makes one call after another, the refused ones included, and compares the trace with a table in
// the same order. Only the kind, the context and the result are checked for each call; a few
// arguments and data blocks are checked afterwards by their index in the table.
TEST_F(TraceCapture, EveryCallKindIsRecordedWithItsArgumentsAndResult) {
    R3dContext context = r3d::CreateOffscreenContext(16, 16, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    Start();
    uint8_t glyph[2] = {0xF0, 0x0F};
    uint32_t texel = 0xFF00FF00;
    FrameBufferInfo info{};
    R3dSetState(context, R3dDrawColour, 0xFF0000FF);
    R3dGetState(context, R3dEnableBits);
    R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3, R3dFormatPositionColourBytes,
                 kTriangle);
    // Two vertices do not make a triangle, so this call is refused with -3. It must still be
    // recorded, but without a data block.
    R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 2, R3dFormatPositionColourBytes,
                 kTriangle);
    R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 2, 1, 0, 0, 3, 4, 0, glyph);
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
    R3dSwapBuffers(context, 4);
    R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 1, 1);
    R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 1, 1, 4, texture, 0,
                   &texel);
    R3dFreeTexture(context, texture);
    // Without a device context no context is made; the record holds 0 both as its first field and
    // as its result.
    R3dCreateRC(nullptr, R3dDoubleBuffered);
    R3dDeleteRC(context);
    // The handle is dead by now. The call is recorded all the same, with the stale handle as its
    // context and R3dErrorContext as its result.
    R3dDeleteRC(context);
    ReadBack trace;
    Finish(trace);
    EXPECT_TRUE(trace.ended) << trace.error.message;

    using K = tf::CallKind;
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
    // The sizes must match before the loop, which uses the same index for both arrays.
    ASSERT_EQ(trace.calls.size(), std::size(expected));
    for (size_t i = 0; i < trace.calls.size(); ++i) {
        const tf::Call &call = trace.calls[i].call;
        const tf::CallLayout *layout = tf::LayoutOf(call.kind);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(call.kind, expected[i].kind) << i;
        EXPECT_EQ(trace.calls[i].index, i);
        // This record describes a context and is not a call of the program, so it has no result to
        // compare.
        if (call.kind == K::ContextSeen) continue;
        // The result is the last field, except in the two calls that mark frames, where fields
        // describing the picture follow it. A swap has six fields with width, height and hash
        // after the result, so the index is 6 - 1 - 3 = 2; a read-back has ten with five after it,
        // so it is 10 - 1 - 5 = 4.
        EXPECT_EQ(call.values[layout->fieldCount - 1 -
                              (call.kind == K::SwapBuffers  ? 3
                               : call.kind == K::GetBuffers ? 5
                                                            : 0)],
                  expected[i].result)
            << layout->name;
        // The first field is the context in every kind but CreateRC, where it is the null device
        // context passed above.
        EXPECT_EQ(call.values[0], call.kind == K::CreateRC ? 0 : int64_t{context}) << i;
    }
    const tf::Call &state = trace.calls[0].call;
    EXPECT_EQ(state.values[tf::set_state::kCode], R3dDrawColour);
    EXPECT_EQ(state.values[tf::set_state::kValue], 0xFF0000FF);
    const tf::Call &seen = trace.calls[1].call;
    EXPECT_EQ(seen.values[tf::context_seen::kWidth], 16);
    // The colour set by the first call is already in the picture, so the picture shows the context
    // after that call and not before it.
    EXPECT_EQ(seen.values[tf::context_seen::kDrawColour], 0xFF0000FF);
    EXPECT_NE(seen.values[tf::context_seen::kShownBuffer], 0); // double-buffered
    const tf::Call &bitmap = trace.calls[5].call;
    // The field holds a reference to a data block, not the data, so it has to be resolved through
    // the reader that read the file. Two rows at a pitch of 1 give 2 bytes.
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

// A value the table does not fix: a data block or a frame hash, checked by
// content after the table.
constexpr int64_t kByContent = INT64_MIN;

// Stricter than the test above: the fields of each call are compared with what was passed in or
// came back. Most arguments without a natural value get numbers of their own, such as 11, 22, 33
// and 44 in the bitmap call, so that two fields written in the wrong order show.
TEST_F(TraceCapture, EveryFieldOfEveryCallHoldsWhatTheCallWasGiven) {
    R3dContext context = r3d::CreateOffscreenContext(16, 16, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    Start();
    uint8_t glyph[4] = {0xF0, 0x00, 0x0F, 0x00}; // rows of 1 byte at a pitch of 2
    // Two rows of two texels at a pitch of 12 bytes. The third value in each row is padding, which
    // must not reach the trace.
    const uint32_t texels[6] = {0xFF0000FF, 0xFF00FF00, 0xEEEEEEEE,
                                0xFFFF0000, 0xFFFFFFFF, 0xEEEEEEEE};
    FrameBufferInfo info{};
    int64_t drawn = R3dSetState(context, R3dDrawColour, 0xFF0000FF);
    int64_t got = R3dGetState(context, R3dEnableBits);
    int64_t primitive = R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3,
                                     R3dFormatPositionColourBytes, kTriangle);
    int64_t bitmap = R3dBitmap(context, 11, R3dMaskBitsPerPixel, 8, 2, 2, 22, 33, 3, 4, 44, glyph);
    int64_t cleared = R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    int64_t readBack = R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
    // Each hash is taken right after its call, so that it describes the pixels as that call left
    // them. The size is 16 by 16 pixels of 4 bytes.
    uint64_t readBackHash = tf::HashBytes(info.pixels, 16 * 16 * 4);
    int64_t swapped = R3dSwapBuffers(context, 4);
    uint64_t shownHash = tf::HashBytes(r3d::ShownFrame(context), 16 * 16 * 4);
    R3dTexture texture = R3dNewTexture(context, 7, R3dColourBitsPerPixel, 2, 2);
    int64_t loaded = R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 9, 2, 2,
                                    12, texture, 10, texels);
    int64_t freed = R3dFreeTexture(context, texture);
    // Whatever comes back is kept and compared with the record, so the test does not depend on
    // whether a null device context is accepted.
    R3dContext made = R3dCreateRC(nullptr, 3);
    ReadBack trace;
    Finish(trace);
    EXPECT_TRUE(trace.ended) << trace.error.message;
    // Comes after Finish, so the deletion is not in the trace and the table below has no entry for
    // it.
    R3dDeleteRC(context);

    using K = tf::CallKind;
    const int64_t c = context, x = kByContent;
    // Pointers are recorded as plain numbers. The cast goes through uintptr_t because a pointer
    // cannot be converted to a signed integer of fixed width by static_cast.
    const auto at = [](const void *pointer) {
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    struct Expected {
        K kind;
        // In the order of the fields in the call's layout; left empty for ContextSeen, which the
        // loop skips.
        std::vector<int64_t> values;
    };
    // Several entries are bare numbers where the call used named constants, for example 5 for the
    // two clear bits together and 128 for the drawing colour buffer. The test thereby also pins
    // the numbers that go into the file.
    const Expected expected[] = {
        {K::SetState, {c, R3dDrawColour, 0xFF0000FF, drawn}},
        {K::ContextSeen, {}},
        {K::GetState, {c, 1, got}},
        {K::Primitive, {c, R3dTriangle, 3, 3, 28, at(kTriangle), x, primitive}},
        {K::Bitmap, {c, 11, 1, 8, 2, 2, 22, 33, 3, 4, 44, at(glyph), x, bitmap}},
        {K::ClearBuffers, {c, 5, cleared}},
        {K::GetBuffers,
         {c, at(&info), 128, 0, readBack, info.width, info.height, info.bitsPerPixel, info.pitch,
          x}},
        {K::SwapBuffers, {c, 4, swapped, 16, 16, x}},
        {K::NewTexture, {c, 7, 32, 2, 2, texture}},
        {K::LoadTexture, {c, 32, 32, 9, 2, 2, 12, texture, 10, at(texels), x, loaded}},
        {K::FreeTexture, {c, texture, freed}},
        {K::CreateRC, {0, 3, 0, 0, made}},
    };
    ASSERT_EQ(trace.calls.size(), std::size(expected));
    for (size_t i = 0; i < trace.calls.size(); ++i) {
        const tf::Call &call = trace.calls[i].call;
        // Fatal, unlike the field comparisons, because after one call too many or too few each
        // later row would be compared with the wrong call.
        ASSERT_EQ(call.kind, expected[i].kind) << i;
        if (call.kind == K::ContextSeen) continue;
        const tf::CallLayout *layout = tf::LayoutOf(call.kind);
        // Guards the indexing below and also catches a field added to a layout without a value in
        // the table.
        ASSERT_EQ(expected[i].values.size(), layout->fieldCount) << layout->name;
        for (uint8_t field = 0; field < layout->fieldCount; ++field) {
            if (expected[i].values[field] == kByContent) continue;
            EXPECT_EQ(call.values[field], expected[i].values[field])
                << layout->name << " " << layout->fields[field].name;
        }
    }
    // Copies the data block that a field of the given call refers to, so that it can be compared
    // as a vector, size included.
    const auto block = [&](size_t call, uint8_t field) {
        tf::BlobView view = tf::TraceBlob(trace.reader, trace.calls[call].call.values[field]);
        return std::vector<uint8_t>(view.bytes, view.bytes + view.size);
    };
    const auto bytes = [](const void *from, size_t size) {
        const uint8_t *first = static_cast<const uint8_t *>(from);
        return std::vector<uint8_t>(first, first + size);
    };
    EXPECT_EQ(block(3, tf::primitive::kData), bytes(kTriangle, sizeof kTriangle));
    // The row padding is gone: of the four bytes at a pitch of 2, only the first of each row is
    // kept.
    EXPECT_EQ(block(4, tf::bitmap::kData), (std::vector<uint8_t>{0xF0, 0x0F}));
    // Builds the block the trace should hold: texels 0 and 1, then texels 3 and 4, 8 bytes from
    // each row and 16 in all.
    std::vector<uint8_t> packed = bytes(texels, 8);
    std::vector<uint8_t> second = bytes(texels + 3, 8);
    packed.insert(packed.end(), second.begin(), second.end());
    EXPECT_EQ(block(9, tf::load_texture::kData), packed);
    // Fields are signed 64-bit values, so a hash with its top bit set reads back negative until it
    // is cast.
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[6].call.values[tf::get_buffers::kFrame]),
              readBackHash);
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[7].call.values[tf::swap_buffers::kFrame]),
              shownHash);
}

// Gives a context a distinctive state before tracing starts, makes one traced call, and compares
// the picture in the trace with the live context. Width and height differ, so that exchanging them
// shows.
TEST_F(TraceCapture, TheContextsPictureHoldsItsStateAndBuffersAsTheFirstCallLeftThem) {
    R3dContext context = r3d::CreateOffscreenContext(12, 10, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    R3dTexture bound = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 1, 1);
    const struct {
        uint16_t code;
        uint32_t value;
    } state[] = {{R3dEnableBits, R3dBitGouraud | R3dBitDepth},
                 {R3dDepthFunction, R3dDepthLessEqual},
                 {R3dSourceBlend, R3dBlendInverseSourceAlpha},
                 {R3dDestinationBlend, R3dBlendSourceAlpha},
                 {R3dDrawColour, 0xFF405060},
                 {R3dClearColour, 0xFF708090},
                 {R3dAlphaReference, 77},
                 {R3dTextureHandle, bound},
                 {R3dViewportLeft, 1},
                 {R3dViewportTop, 2},
                 {R3dViewportRight, 11},
                 {R3dViewportBottom, 9}};
    for (const auto &set : state)
        ASSERT_EQ(R3dSetState(context, set.code, set.value), 0) << set.code;
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    R3dSwapBuffers(context, 4); // the shown buffer now differs from the one drawn
    Start();
    // The only traced call. It replaces the clear colour 0xFF708090, so a picture taken before the
    // call took effect would hold the old value.
    R3dSetState(context, R3dClearColour, 0xFF102030);
    const r3d::Context *live = r3d::FindContext(context);
    ASSERT_NE(live, nullptr);
    // A copy, as are the buffers below, since the context is deleted before the comparisons are
    // made.
    const r3d::RenderState s = live->state;
    // In the order of the first fields of a ContextSeen record, because the loop below uses one
    // index for both. The buffers are left out here and compared by content.
    const int64_t expected[] = {context,
                                12,
                                10,
                                s.bufferOption,
                                s.bits,
                                s.depthFunction,
                                s.sourceBlend,
                                s.destinationBlend,
                                s.drawColour,
                                s.clearColour,
                                s.alphaReference,
                                s.texture,
                                s.viewportLeft,
                                s.viewportTop,
                                s.viewportRight,
                                s.viewportBottom};
    // 480 bytes. The depth buffer also takes four bytes a pixel, so one size serves all three
    // buffers.
    const size_t bytes = 12 * 10 * 4;
    const std::vector<uint8_t> draw(reinterpret_cast<const uint8_t *>(live->drawBuffer),
                                    reinterpret_cast<const uint8_t *>(live->drawBuffer) + bytes);
    const std::vector<uint8_t> shown(reinterpret_cast<const uint8_t *>(live->shownBuffer),
                                     reinterpret_cast<const uint8_t *>(live->shownBuffer) + bytes);
    const std::vector<uint8_t> depth(reinterpret_cast<const uint8_t *>(live->depthBuffer),
                                     reinterpret_cast<const uint8_t *>(live->depthBuffer) + bytes);
    ReadBack trace;
    Finish(trace);
    R3dFreeTexture(context, bound);
    R3dDeleteRC(context);
    ASSERT_TRUE(trace.ended) << trace.error.message;
    // The state change and the picture that follows it; the clean-up above came after tracing had
    // stopped.
    ASSERT_EQ(trace.calls.size(), 2u);
    const tf::Call &seen = trace.calls[1].call;
    ASSERT_EQ(seen.kind, tf::CallKind::ContextSeen);
    // Values the state's defaults would not give, so a field read from the
    // wrong place shows.
    EXPECT_EQ(s.clearColour, 0xFF102030u);
    // Confirms that the settings took hold in the context, without which the comparison below
    // would prove little.
    EXPECT_EQ(s.texture, bound);
    EXPECT_EQ(s.viewportTop, 2);
    for (uint8_t field = 0; field < std::size(expected); ++field)
        EXPECT_EQ(seen.values[field], expected[field])
            << tf::LayoutOf(seen.kind)->fields[field].name;
    const auto block = [&](uint8_t field) {
        tf::BlobView view = tf::TraceBlob(trace.reader, seen.values[field]);
        return std::vector<uint8_t>(view.bytes, view.bytes + view.size);
    };
    // If the two buffers were equal, a trace that exchanged them would still pass the next two
    // checks.
    EXPECT_NE(draw, shown);
    EXPECT_EQ(block(tf::context_seen::kDrawBuffer), draw);
    EXPECT_EQ(block(tf::context_seen::kShownBuffer), shown);
    EXPECT_EQ(block(tf::context_seen::kDepthBuffer), depth);
}

// The file holds every frame mark as soon as it is made, the trace still
// open: a program that crashes in the next frame leaves the last one whole.
TEST_F(TraceCapture, EveryFrameMarkIsInTheFileWhileTheTraceIsOpen) {
    // Reads the file after each mark without stopping the trace. A clear comes before each mark,
    // so the mark has to bring earlier buffered records into the file with it.
    R3dContext context = r3d::CreateOffscreenContext(8, 8, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    Start();
    FrameBufferInfo info{};
    struct Mark {
        const char *name;
        void (*make)(R3dContext context, FrameBufferInfo &info);
        // Counts from the start of the trace: the first clear, the context's picture and the swap
        // make 3; the second clear and the read-back make 5.
        size_t calls; // in the file once the mark is made
    };
    const Mark marks[] = {
        {"swap", [](R3dContext c, FrameBufferInfo &) { R3dSwapBuffers(c, 4); }, 3},
        {"read-back",
         [](R3dContext c, FrameBufferInfo &i) { R3dGetBuffers(c, &i, R3dDrawingColourBuffer, 0); },
         5},
    };
    for (const Mark &mark : marks) {
        R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
        mark.make(context, info);
        ReadBack open;
        ASSERT_TRUE(ReadAllFile(path, open)) << mark.name;
        ASSERT_TRUE(open.opened) << mark.name;
        // The file must stop on a whole record, not merely contain the mark somewhere.
        EXPECT_TRUE(open.ended) << mark.name << ": " << open.error.message;
        ASSERT_EQ(open.calls.size(), mark.calls) << mark.name;
        EXPECT_TRUE(tf::IsFrameMark(open.calls.back().call)) << mark.name;
    }
    ReadBack trace;
    Finish(trace);
    R3dDeleteRC(context);
    // Stopping the trace adds no call to those the last mark had already brought into the file.
    EXPECT_EQ(trace.calls.size(), 5u);
}

// Passes the same three vertices twice, once spread out and once tightly packed. Both must come
// down to the same bytes in the trace, kept as one block that both calls refer to.
TEST_F(TraceCapture, VerticesAreKeptAtTheirStrideAndEachBlockOnce) {
    R3dContext context = r3d::CreateOffscreenContext(16, 16, R3dSingleBuffered);
    ASSERT_NE(context, 0u);
    // Format 3 (28 bytes) at a stride of 40: the gaps hold values that must
    // not reach the trace.
    float spaced[30];
    for (float &value : spaced)
        value = -12345.0f;
    // Ten floats make the stride of 40 bytes, and seven of them, 28 bytes, are the vertex. Vertex
    // 1 therefore fills floats 10 to 16, and floats 17 to 19 keep the filler.
    for (int vertex = 0; vertex < 3; ++vertex)
        memcpy(spaced + vertex * 10, kTriangle + vertex * 7, 28);
    Start();
    R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3, 40, spaced);
    R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3, R3dFormatPositionColourBytes,
                 kTriangle);
    ReadBack trace;
    Finish(trace);
    R3dDeleteRC(context);
    ASSERT_EQ(trace.calls.size(), 3u); // the first call, the context's picture, the second
    const tf::Call &first = trace.calls[0].call;
    const tf::Call &second = trace.calls[2].call;
    // The stride is recorded as the program passed it, although the block is packed to 28 bytes a
    // vertex. Whoever reads the block must not step through it by this field.
    EXPECT_EQ(first.values[tf::primitive::kStride], 40);
    tf::BlobView vertices = tf::TraceBlob(trace.reader, first.values[tf::primitive::kData]);
    ASSERT_EQ(vertices.size, sizeof kTriangle);
    EXPECT_EQ(memcmp(vertices.bytes, kTriangle, sizeof kTriangle), 0);
    // Equal references, not just equal contents: the second call reuses the block stored for the
    // first.
    EXPECT_EQ(second.values[tf::primitive::kData], first.values[tf::primitive::kData]);
}

// Frame numbers count the marks that came before a call, and both a successful read-back and a
// swap are marks.
TEST_F(TraceCapture, SwapsAndReadBacksMarkFramesWithTheHashOfTheirPixels) {
    R3dContext context = r3d::CreateOffscreenContext(8, 6, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    Start();
    FrameBufferInfo info{};
    R3dSetState(context, R3dClearColour, 0xFF336699);
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
    uint64_t readBack = tf::HashBytes(info.pixels, 8 * 6 * 4);
    R3dSwapBuffers(context, 4);
    uint64_t shown = tf::HashBytes(r3d::ShownFrame(context), 8 * 6 * 4);
    R3dGetBuffers(context, &info, 64, 0); // refused: not a read-back
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    ReadBack trace;
    Finish(trace);
    R3dDeleteRC(context);
    // A mark belongs to the frame it ends. The read-back is still in frame 0, the swap after it is
    // in frame 1, and the refused read-back and the last clear are both in frame 2 because the
    // refusal does not advance the count.
    const uint32_t frames[] = {0, 0, 0, 0, 1, 2, 2};
    ASSERT_EQ(trace.calls.size(), std::size(frames));
    for (size_t i = 0; i < trace.calls.size(); ++i)
        EXPECT_EQ(trace.calls[i].frame, frames[i]) << i;
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[3].call.values[tf::get_buffers::kFrame]), readBack);
    // Eight pixels of four bytes in a row.
    EXPECT_EQ(trace.calls[3].call.values[tf::get_buffers::kPitch], 32);
    EXPECT_EQ(static_cast<uint64_t>(trace.calls[4].call.values[tf::swap_buffers::kFrame]), shown);
}

TEST_F(TraceCapture, AFileThatCannotBeOpenedCostsOneLineAndTheProgramGoesOn) {
    // Replaces the path from SetUp with one whose folder does not exist, so opening the file
    // fails.
    path = TempTracePath("no-such-folder/trace.r3dtrace");
    ::testing::internal::CaptureStderr();
    SetTraceVariable(path);
    std::string said = ::testing::internal::GetCapturedStderr();
    // Exactly one line, which must also name the path so that the user can tell which setting was
    // wrong.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no-such-folder"), std::string::npos) << said;
    R3dContext context = r3d::CreateOffscreenContext(4, 4, R3dSingleBuffered);
    ASSERT_NE(context, 0u);
    // With the trace refused, calls must return what they would without it.
    EXPECT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer), 0);
    EXPECT_EQ(R3dDeleteRC(context), 0);
}

// Traces twice to the same path with one context. Each trace has to stand alone, so the context's
// picture must appear again in the second.
TEST_F(TraceCapture, EveryRunMakesTheFileAfresh) {
    R3dContext context = r3d::CreateOffscreenContext(4, 4, R3dSingleBuffered);
    ASSERT_NE(context, 0u);
    for (int run = 0; run < 2; ++run) {
        Start();
        // The mask is 5 in the first run and 6 in the second, which tells the runs apart. Had the
        // second been appended to the first, the count would be wrong and the first call would
        // still show 5.
        R3dClearBuffers(context, 5 + run);
        ReadBack trace;
        Finish(trace);
        ASSERT_EQ(trace.calls.size(), 2u) << "run " << run;
        EXPECT_EQ(trace.calls[0].call.values[tf::clear_buffers::kMask], 5 + run);
    }
    R3dDeleteRC(context);
}

// Reads every proper prefix of a small trace. The frame is only 6 by 4 pixels because the file is
// parsed once for each of its bytes, so the work grows with the square of its size.
TEST_F(TraceCapture, AFileCutAnywhereReadsUpToItsLastWholeCall) {
    R3dContext context = r3d::CreateOffscreenContext(6, 4, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    Start();
    uint8_t glyph[2] = {0xAA, 0x55};
    FrameBufferInfo info{};
    R3dPrimitive(context, R3dTriangle, R3dFormatPositionColour, 3, R3dFormatPositionColourBytes,
                 kTriangle);
    R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 2, 1, 0, 0, 0, 0, 0, glyph);
    R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0);
    R3dSwapBuffers(context, 4);
    ReadBack whole;
    Finish(whole);
    R3dDeleteRC(context);
    ASSERT_TRUE(whole.ended);
    // The triangle, the context's picture, the bitmap, the read-back and the swap.
    ASSERT_EQ(whole.calls.size(), 5u);

    for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        ReadBack part;
        ReadAll(std::vector<uint8_t>(whole.bytes.begin(), whole.bytes.begin() + cut), part);
        // Without a whole header there is nothing to identify the file by, so it must not open at
        // all.
        if (cut < tf::kHeaderSize) {
            EXPECT_FALSE(part.opened) << cut;
            continue;
        }
        // The calls whose records end at or before the cut; blobs before a
        // call are part of it.
        size_t wholeCalls = 0;
        for (size_t i = 0; i < whole.calls.size(); ++i) {
            size_t recordEnd = whole.calls[i].offset + tf::kRecordHeadSize +
                               tf::LayoutOf(whole.calls[i].call.kind)->bodySize +
                               tf::kRecordTailSize;
            // Records lie in the file in call order, so the last one that fits also gives the
            // number of whole calls.
            if (recordEnd <= cut) wholeCalls = i + 1;
        }
        ASSERT_EQ(part.calls.size(), wholeCalls) << "cut at " << cut;
        // A cut that falls between records may read as a proper end. Otherwise the reported error
        // must lie within the bytes that were given.
        if (!part.ended) {
            EXPECT_LE(part.error.offset, cut) << part.error.message;
        }
    }
}

} // namespace
} // namespace r3d_test
