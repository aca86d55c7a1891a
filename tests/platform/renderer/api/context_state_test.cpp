// Contexts and their state: defaults, the driver's working state, exact
// save and restore through R3dGetState, clears by mask within the viewport,
// frame read-back and swapping, and calls on handles that name nothing.
#include "render_target.h"

namespace r3d_test {
namespace {

// Checks what a context remembers and how drawing, clearing and swapping follow from it. Most
// tests set state on the fixture's context, draw a quad over the 48 by 40 frame and read single
// pixels back, so a depth or blend result shows as a colour. Steps within a test build on each
// other: later draws rely on the depth and colour that earlier ones left. Tests that need another
// size reopen the context, and those on handles create and delete contexts of their own.
class ContextState : public RenderTarget {};

TEST_F(ContextState, FreshContextDrawsWhiteOnBlackOverTheWholeFrame) {
    EXPECT_EQ(R3dGetState(context, R3dEnableBits), 0u);
    // The disable word reads as the complement of the enable word, so with nothing enabled all 32
    // bits are set.
    EXPECT_EQ(R3dGetState(context, R3dDisableBits), 0xFFFFFFFFu);
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}), R3dOk);
    EXPECT_EQ(Pixel(0, 0), 0x00FFFFFFu);
    // The last column and row: a quad whose corners lie on the frame's edges must leave no gap
    // there.
    EXPECT_EQ(Pixel(47, 39), 0x00FFFFFFu);
    ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer), R3dOk);
    EXPECT_EQ(Pixel(47, 39), 0u);
}

TEST_F(ContextState, WorkingStateOfTheDriverGivesDepthTestedBlending) {
    // The ten steps the driver sends to every new context.
    const std::pair<uint16_t, uint32_t> steps[] = {{3, 1},     {2, 0x2000},  {2, 0x400}, {6, 5},
                                                   {5, 4},     {1, 0x4000},  {53, 0},    {4, 6},
                                                   {1, 0x100}, {1, 0x400000}};
    // The steps are sent in the order listed, and a refused one stops the test with its code.
    for (auto [code, value] : steps)
        ASSERT_EQ(R3dSetState(context, code, value), R3dOk) << code;
    Enable(R3dBitDepth | R3dBitBlend);
    Clear(Packed(0, 0, 200));
    // Alpha 128 gives about half of each colour: red 255 * 128 / 255 = 128 (0x80), blue 200 * 127
    // / 255, about 100 (0x64).
    R3dSetState(context, R3dDrawColour, Packed(255, 0, 0, 128));
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    EXPECT_EQ(Pixel(10, 10), 0x00800064u); // half red over blue
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    // Blended once more over the first result: red 128 + 128 * 127 / 255, about 192 (0xC0), blue
    // 100 * 127 / 255, about 50 (0x32). A failed depth test would have left 0x00800064.
    EXPECT_EQ(Pixel(10, 10), 0x00C00032u) << "the same depth passes again";
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.75f), R3dOk);
    EXPECT_EQ(Pixel(10, 10), 0x00C00032u) << "farther fails";
}

TEST_F(ContextState, GetStateWordsRestoreEveryBitExactly) {
    for (uint32_t saved : {0u, 0x00400501u, 0xFFFFFFFFu, 0x80000001u, 0x12345678u}) {
        // Enable adds bits to those already set, so the word is emptied first to make it equal to
        // the saved pattern.
        Disable(0xFFFFFFFF);
        Enable(saved);
        uint32_t enabled = R3dGetState(context, R3dEnableBits),
                 disabled = R3dGetState(context, R3dDisableBits);
        EXPECT_EQ(enabled, saved);
        EXPECT_EQ(disabled, ~saved);
        // What the overlay bracket does in between.
        Disable(0x400 | 0x1 | 0x2 | 0x4000 | 0x8);
        Enable(0x2000);
        // Both words are needed. For 0x00400501 the bracket clears 0x400 and 0x1 and sets 0x2000:
        // writing the enable word brings the first two back, and writing the disable word removes
        // the third.
        ASSERT_EQ(R3dSetState(context, R3dEnableBits, enabled), R3dOk);
        ASSERT_EQ(R3dSetState(context, R3dDisableBits, disabled), R3dOk);
        EXPECT_EQ(R3dGetState(context, R3dEnableBits), saved);
    }
    EXPECT_EQ(R3dGetState(context, 3), 0u);
}

TEST_F(ContextState, ValueCodesOutsideTheirEnumerationsAreRefused) {
    // Each refused call must also leave the state as it was, which the two quads at the end check
    // for the depth function.
    EXPECT_EQ(R3dSetState(context, R3dDepthFunction, 8), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, R3dSourceBlend, 8), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, R3dDestinationBlend, 0xFFFFFFFF), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, R3dBufferOption, 2), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, 0, 1), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, 54, 1), R3dErrorArgument);
    EXPECT_EQ(R3dSetState(context, 0xFFFF, 1), R3dErrorArgument);
    // The depth function stayed "same or nearer": the same depth passes.
    Enable(R3dBitDepth);
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    // Another colour than the first quad's white, so that the pixel tells whether the second quad
    // passed.
    R3dSetState(context, R3dDrawColour, Packed(0, 255, 0));
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    EXPECT_EQ(Pixel(3, 3), 0x0000FF00u);
}

TEST_F(ContextState, ClearsByMaskWithinTheViewportRectangle) {
    Clear(Packed(9, 9, 9));
    Enable(R3dBitDepth);
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.2f), R3dOk); // depth 0.2
    // The rectangle covers columns 10 to 19 and rows 5 to 14: left and top are inside, right and
    // bottom are not.
    R3dSetState(context, R3dViewportLeft, 10);
    R3dSetState(context, R3dViewportTop, 5);
    R3dSetState(context, R3dViewportRight, 20);
    R3dSetState(context, R3dViewportBottom, 15);
    // The four edges are set before the clip bit is switched on, so the rectangle is complete when
    // the clear uses it.
    Enable(R3dBitViewportClip);
    R3dSetState(context, R3dClearColour, Packed(255, 0, 0));
    ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer), R3dOk);
    EXPECT_EQ(Pixel(10, 5), 0x00FF0000u);
    EXPECT_EQ(Pixel(19, 14), 0x00FF0000u);
    // These three pixels lie just outside the left, right and bottom edges and keep the white of
    // the first quad.
    EXPECT_EQ(Pixel(9, 5), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(20, 14), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(10, 15), 0x00FFFFFFu);
    // The colour clear left the depth at 0.2: a fragment at 0.5 fails.
    R3dSetState(context, R3dDrawColour, Packed(0, 255, 0));
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    EXPECT_EQ(Pixel(12, 7), 0x00FF0000u);
    // Once the depth in the rectangle is cleared, the same green quad at 0.5 passes there.
    ASSERT_EQ(R3dClearBuffers(context, R3dClearDepthBuffer), R3dOk); // depth only, in the viewport
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    EXPECT_EQ(Pixel(12, 7), 0x0000FF00u);
    // With the clip off the quad reaches the whole frame, so only the old depth of 0.2 can hold it
    // back at (30, 30).
    Disable(R3dBitViewportClip);
    ASSERT_EQ(DrawXY(R3dQuad, {{0, 0}, {48, 0}, {48, 40}, {0, 40}}, 0.5f), R3dOk);
    EXPECT_EQ(Pixel(30, 30), 0x00FFFFFFu) << "outside the viewport the depth stayed 0.2";
    // Zero clears nothing and is refused, as are masks with bits that name no buffer, even next to
    // others.
    for (int32_t mask : {0, 2, 3, 8, -1})
        EXPECT_EQ(R3dClearBuffers(context, mask), R3dErrorArgument) << mask;
}

TEST_F(ContextState, GetBuffersDescribesTheDrawingBuffer) {
    FrameBufferInfo info{};
    // Success is a nonzero result here, unlike the calls that return R3dOk.
    ASSERT_NE(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
    EXPECT_NE(info.pixels, nullptr);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.bitsPerPixel, 32);
    // The pitch is in bytes: four for each 32-bit pixel, with no padding between rows.
    EXPECT_EQ(info.pitch, width * 4);
    // Each of these calls changes one argument of the good call above: the structure, the buffer,
    // the last argument, then the context.
    EXPECT_EQ(R3dGetBuffers(context, nullptr, R3dDrawingColourBuffer, 0), 0);
    EXPECT_EQ(R3dGetBuffers(context, &info, 4, 0), 0);
    EXPECT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 1), 0);
    EXPECT_EQ(R3dGetBuffers(0, &info, R3dDrawingColourBuffer, 0), 0);

    // A pitch of 8191 * 4 fits 16 bits; 8192 * 4 does not.
    Open(8191, 1);
    // 8191 * 4 = 32764 is within the signed 16-bit maximum of 32767, while 8192 * 4 = 32768 is one
    // past it. The wider frame has to be refused, not described with a wrapped pitch.
    ASSERT_NE(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
    EXPECT_EQ(info.pitch, 8191 * 4);
    Open(8192, 1);
    EXPECT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
}

TEST_F(ContextState, DoubleBufferedSwapShowsTheBackBufferAndFlips) {
    Open(8, 8, 0);
    Clear(Packed(255, 0, 0));
    ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
    EXPECT_EQ(r3d::PresentCount(context), 1u);
    EXPECT_EQ(r3d::ShownFrame(context)[0], 0x00FF0000u);
    // Black, not red: the swap exchanges the buffers and does not copy the shown one.
    EXPECT_EQ(Pixel(0, 0), 0u) << "drawing goes on in the other buffer";
    Clear(Packed(0, 255, 0));
    ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
    EXPECT_EQ(r3d::ShownFrame(context)[0], 0x0000FF00u);
    // The red frame of the first swap comes back as the drawing buffer, with its contents kept.
    EXPECT_EQ(Pixel(0, 0), 0x00FF0000u);

    // Code 3 turns the context single-buffered: one buffer, shown and drawn.
    ASSERT_EQ(R3dSetState(context, R3dBufferOption, R3dSingleBuffered), R3dOk);
    Clear(Packed(0, 0, 255));
    ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
    EXPECT_EQ(r3d::ShownFrame(context)[0], 0x000000FFu);
    // The drawing buffer still holds the blue just shown, where a double-buffered swap would have
    // turned to the other buffer.
    EXPECT_EQ(Pixel(0, 0), 0x000000FFu);
    ASSERT_EQ(R3dSetState(context, R3dBufferOption, R3dDoubleBuffered), R3dOk);
}

TEST_F(ContextState, HandlesThatNameNothingAreRefusedEverywhere) {
    // Made and deleted at once, to get a handle that was valid before.
    R3dContext deleted = r3d::CreateOffscreenContext(4, 4, R3dDoubleBuffered);
    ASSERT_NE(deleted, 0u);
    ASSERT_EQ(R3dDeleteRC(deleted), R3dOk);
    float vertices[9] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    uint8_t bits[4] = {0xFF};
    FrameBufferInfo info{};
    // Zero, a stale handle, a neighbour of a live one and the largest value. Every call must
    // refuse each of them by its own kind of failure: an error code, or zero where it returns a
    // handle or a word.
    for (R3dContext handle : {R3dContext{0}, deleted, context + 1, R3dContext{0xFFFFFFFF}}) {
        EXPECT_EQ(R3dDeleteRC(handle), R3dErrorContext) << handle;
        EXPECT_EQ(R3dSetState(handle, R3dEnableBits, 1), R3dErrorContext);
        EXPECT_EQ(R3dGetState(handle, R3dEnableBits), 0u);
        // A live context with nothing enabled reads all ones here, so zero in both words is a pair
        // that no live context gives.
        EXPECT_EQ(R3dGetState(handle, R3dDisableBits), 0u);
        EXPECT_EQ(R3dPrimitive(handle, R3dTriangle, R3dFormatPosition, 3, R3dFormatPositionBytes,
                               vertices),
                  R3dErrorContext);
        EXPECT_EQ(R3dBitmap(handle, 0, R3dMaskBitsPerPixel, 8, 1, 1, 0, 0, 0, 0, 0, bits),
                  R3dErrorContext);
        EXPECT_EQ(R3dClearBuffers(handle, R3dClearColourBuffer | R3dClearDepthBuffer),
                  R3dErrorContext);
        EXPECT_EQ(R3dSwapBuffers(handle, 4), R3dErrorContext);
        EXPECT_EQ(R3dGetBuffers(handle, &info, R3dDrawingColourBuffer, 0), 0);
        EXPECT_EQ(R3dNewTexture(handle, 0, R3dColourBitsPerPixel, 4, 4), 0u);
        EXPECT_EQ(R3dFreeTexture(handle, 1), R3dErrorContext);
    }
    // A new context in the deleted one's slot gets another handle.
    R3dContext again = r3d::CreateOffscreenContext(4, 4, R3dDoubleBuffered);
    // If the handle were reused, code still holding the old one would silently act on the new
    // context.
    EXPECT_NE(again, deleted);
    EXPECT_EQ(R3dDeleteRC(again), R3dOk);
}

TEST_F(ContextState, ContextsNeedADrawableSizeAndAKnownOption) {
    EXPECT_EQ(r3d::CreateOffscreenContext(0, 10, R3dDoubleBuffered), 0u);
    EXPECT_EQ(r3d::CreateOffscreenContext(10, -1, R3dDoubleBuffered), 0u);
    // One more than 2^14 in width, with a valid height, so the upper limit on size is what refuses
    // it.
    EXPECT_EQ(r3d::CreateOffscreenContext(16385, 1, R3dDoubleBuffered), 0u);
    EXPECT_EQ(r3d::CreateOffscreenContext(10, 10, 2), 0u);
    EXPECT_EQ(R3dCreateRC(nullptr, R3dDoubleBuffered), 0u);
}

} // namespace
} // namespace r3d_test
