// The flush points of a context drawing over threads, each looked at from
// where its pixels show: a texture loaded or freed under a queued draw (on
// the drawing context or another one), a change of the number of threads,
// the frame a swap hands to the window, the trace's picture of a context,
// and a line call too large for the queue. Before each of them what was
// queued must be drawn, and drawn with what it read when it was queued.
#include "render_target.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "winsys.h"
#include "api/context.h"
#include "queue/context_scene.h"
#include "read_all.h"
#include "trace_setting.h"
#ifndef _WIN32
#include "window_surface.h"
#endif

namespace r3d_test {
namespace {

constexpr int kW = 64, kH = 48;
constexpr int32_t kThreads = 4;

uint32_t Queued(R3dContext context) { return r3d::QueuedCommandCount(*r3d::FindContext(context)); }

// The drawing buffer of a context as R3dGetBuffers gives it.
std::vector<uint32_t> FrameOf(R3dContext context) {
    FrameBufferInfo info{};
    EXPECT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 1);
    const uint32_t *pixels = static_cast<const uint32_t *>(info.pixels);
    return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(kW) * kH);
}

// A 1 x 1 texture of one PackedColour texel.
void LoadTexel(R3dContext context, R3dTexture texture, uint32_t packed) {
    ASSERT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 1, 1, 4,
                             texture, 0, &packed),
              R3dOk);
}

// The rectangle [left, right) x [top, bottom) in format 5, the texture
// replacing the colour.
int32_t DrawTexturedRectangle(R3dContext context, float left, float top, float right,
                              float bottom) {
    const float quad[] = {left,  top,    0.5f, 1, 0, 0, right, top,    0.5f, 1, 1, 0,
                          right, bottom, 0.5f, 1, 1, 1, left,  bottom, 0.5f, 1, 0, 1};
    return R3dPrimitive(context, R3dQuad, R3dFormatPositionTexture, 4,
                        R3dFormatPositionTextureBytes, quad);
}

// A flat rectangle in format 1 in the drawing colour.
int32_t DrawRectangle(R3dContext context, float left, float top, float right, float bottom) {
    const float quad[] = {left,  top,    0.5f, right, top,    0.5f,
                          right, bottom, 0.5f, left,  bottom, 0.5f};
    return R3dPrimitive(context, R3dQuad, R3dFormatPosition, 4, R3dFormatPositionBytes, quad);
}

// Who loads or frees the texture, and where the drawing context sits in the
// context table: each texture keeps a mask of the slots that queued a draw
// reading it, so the other context and the slots past 32 must be found too.
struct TextureCase {
    const char *what;
    bool otherContextCalls; // the load or free names another context
    int32_t contextsBefore; // contexts made first, so the drawing one sits past them
};

const TextureCase kTextureCases[] = {
    {"the drawing context", false, 0},
    {"another context", true, 0},
    {"the drawing context in slot 40", false, 40},
    {"another context, the drawing one in slot 40", true, 40},
};

class TextureUnderAQueuedDraw : public ::testing::TestWithParam<TextureCase> {
  protected:
    void SetUp() override {
        for (int32_t i = 0; i < GetParam().contextsBefore; ++i) {
            fillers.push_back(r3d::CreateOffscreenContext(4, 4, R3dSingleBuffered));
            ASSERT_NE(fillers.back(), 0u);
        }
        other = r3d::CreateOffscreenContext(4, 4, R3dSingleBuffered);
        drawing = r3d::CreateOffscreenContext(kW, kH, R3dSingleBuffered);
        ASSERT_NE(other, 0u);
        ASSERT_NE(drawing, 0u);
        ASSERT_TRUE(r3d::SetRenderThreads(drawing, kThreads));
        if (GetParam().contextsBefore >= 32) {
            ASSERT_GE(r3d::FindContext(drawing)->slot, 32u);
        }
        texture = R3dNewTexture(drawing, 0, R3dColourBitsPerPixel, 1, 1);
        ASSERT_NE(texture, 0u);
        R3dSetState(drawing, R3dEnableBits, R3dBitTexture);
        R3dSetState(drawing, R3dTextureHandle, texture);
    }
    void TearDown() override {
        if (texture != 0) R3dFreeTexture(drawing, texture);
        R3dDeleteRC(drawing);
        R3dDeleteRC(other);
        for (R3dContext filler : fillers)
            R3dDeleteRC(filler);
    }
    R3dContext Caller() const { return GetParam().otherContextCalls ? other : drawing; }

    std::vector<R3dContext> fillers;
    R3dContext other = 0, drawing = 0;
    R3dTexture texture = 0;
};

// The first rectangle is queued with the old texel, the second with the new
// one: the load must draw the first before it changes the texel.
TEST_P(TextureUnderAQueuedDraw, ALoadLeavesTheQueuedDrawWithTheOldTexels) {
    LoadTexel(drawing, texture, Packed(200, 10, 10));
    ASSERT_EQ(DrawTexturedRectangle(drawing, 0, 0, 32, 48), R3dOk);
    ASSERT_EQ(Queued(drawing), 2u); // the quadrilateral's two triangles
    LoadTexel(Caller(), texture, Packed(10, 200, 10));
    EXPECT_EQ(Queued(drawing), 0u);
    ASSERT_EQ(DrawTexturedRectangle(drawing, 32, 0, 64, 48), R3dOk);
    const std::vector<uint32_t> frame = FrameOf(drawing);
    EXPECT_EQ(frame[5 * kW + 5], 0x00C80A0Au) << GetParam().what;
    EXPECT_EQ(frame[40 * kW + 60], 0x000AC80Au) << GetParam().what;
}

// Freed, the texel is gone: the queued draw must have read it before.
TEST_P(TextureUnderAQueuedDraw, AFreeDrawsTheQueuedDrawFirst) {
    LoadTexel(drawing, texture, Packed(1, 2, 3));
    ASSERT_EQ(DrawTexturedRectangle(drawing, 0, 0, 64, 48), R3dOk);
    ASSERT_EQ(R3dFreeTexture(Caller(), texture), R3dOk);
    texture = 0;
    EXPECT_EQ(Queued(drawing), 0u);
    EXPECT_EQ(FrameOf(drawing)[20 * kW + 20], 0x00010203u) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(DeferredFlushPoints, TextureUnderAQueuedDraw,
                         ::testing::ValuesIn(kTextureCases));

// Changing the number of threads drops the old queue and the workers: what
// was queued is drawn first, in its place before what follows.
TEST(DeferredFlushPoints, AChangeOfThreadsDrawsWhatWasQueuedFirst) {
    for (int32_t threads : {1, 2, kThreads, 16}) {
        const R3dContext context = r3d::CreateOffscreenContext(kW, kH, R3dSingleBuffered);
        ASSERT_NE(context, 0u);
        ASSERT_TRUE(r3d::SetRenderThreads(context, kThreads));
        R3dSetState(context, R3dDrawColour, Packed(200, 10, 10));
        ASSERT_EQ(DrawRectangle(context, 0, 0, 40, 48), R3dOk);
        ASSERT_EQ(Queued(context), 2u);
        ASSERT_TRUE(r3d::SetRenderThreads(context, threads));
        EXPECT_EQ(Queued(context), 0u);
        R3dSetState(context, R3dDrawColour, Packed(10, 200, 10));
        ASSERT_EQ(DrawRectangle(context, 20, 0, 64, 48), R3dOk);
        const std::vector<uint32_t> frame = FrameOf(context);
        EXPECT_EQ(frame[10 * kW + 5], 0x00C80A0Au) << threads << " threads";
        EXPECT_EQ(frame[10 * kW + 30], 0x000AC80Au) << threads << " threads";
        EXPECT_EQ(frame[10 * kW + 50], 0x000AC80Au) << threads << " threads";
        R3dDeleteRC(context);
    }
}

// A line call larger than the whole queue is drawn at once over the
// workers: the queue before it is drawn first, and what follows goes after.
TEST(DeferredFlushPoints, ALineCallLargerThanTheQueueKeepsItsPlaceInTheOrder) {
    // 65534 vertices of format 7 (40 bytes each) are more than the queue's
    // 2 MB: a list of red segments 8 pixels long, which cover every row.
    std::vector<float> lines;
    for (int i = 0; i < 65534 / 2; ++i) {
        const float y = static_cast<float>(i % kH) + 0.5f;
        const float x = static_cast<float>((i / kH) * 8 % kW);
        for (float end : {x, x + 8})
            lines.insert(lines.end(), {end, y, 0.5f, 1, 0, 0, 1, 0, 0, 1});
    }
    auto draw = [&](int32_t threads) {
        const R3dContext context = r3d::CreateOffscreenContext(kW, kH, R3dSingleBuffered);
        EXPECT_TRUE(r3d::SetRenderThreads(context, threads));
        R3dSetState(context, R3dDrawColour, Packed(10, 10, 200));
        EXPECT_EQ(DrawRectangle(context, 0, 0, 64, 24), R3dOk); // blue, under the lines
        EXPECT_EQ(R3dPrimitive(context, R3dLineList, R3dFormatPositionTextureColour, 65534,
                               R3dFormatPositionTextureColourBytes, lines.data()),
                  R3dOk);
        EXPECT_EQ(Queued(context), 0u);
        R3dSetState(context, R3dDrawColour, Packed(10, 200, 10));
        EXPECT_EQ(DrawRectangle(context, 0, 40, 64, 48), R3dOk); // green, over them
        const std::vector<uint32_t> frame = FrameOf(context);
        R3dDeleteRC(context);
        return frame;
    };
    const std::vector<uint32_t> once = draw(1);
    EXPECT_EQ(once[10 * kW + 10], 0x00FF0000u);
    EXPECT_EQ(once[44 * kW + 10], 0x000AC80Au);
    for (int32_t threads : {2, kThreads, 16})
        EXPECT_TRUE(draw(threads) == once) << threads << " threads";
}

// The window's surface after a swap, or empty where it cannot be read.
#ifndef _WIN32

struct PresentWindow {
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    bool Open() {
        window = WsCreateWindow(kW, kH);
        if (window == nullptr) return false;
        deviceContext = GetDC(window);
        return deviceContext != nullptr;
    }
    std::vector<uint32_t> Shown() const {
        int32_t w = 0, h = 0;
        const uint32_t *pixels = WsWindowPixels(window, &w, &h);
        if (pixels == nullptr || w != kW || h != kH) return {};
        return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(kW) * kH);
    }
    ~PresentWindow() {
        if (window != nullptr) WsDestroyWindow(window);
    }
};

#else

struct PresentWindow {
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    bool Open() {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = "r3d_deferred_present_test";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "r3d_deferred_present_test", "r3d", WS_POPUP | WS_VISIBLE, 0, 0,
                                 kW, kH, nullptr, nullptr, instance, nullptr);
        if (window == nullptr) return false;
        deviceContext = GetDC(window);
        return deviceContext != nullptr;
    }
    std::vector<uint32_t> Shown() const {
        GdiFlush();
        std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const COLORREF c = GetPixel(deviceContext, x, y);
                if (c == CLR_INVALID) return {};
                pixels[static_cast<size_t>(y) * kW + x] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        return pixels;
    }
    ~PresentWindow() {
        if (deviceContext != nullptr) ReleaseDC(window, deviceContext);
        if (window != nullptr) DestroyWindow(window);
    }
};

#endif

// The window must get the drawing queued before each swap, not the buffer
// as it was before the queue was drawn: the queued triangles write into the
// buffer they were queued for, so a flush after the swap would still leave
// the right pixels in the buffers, but too late for the window.
TEST(DeferredFlushPoints, TheWindowGetsTheDrawingQueuedBeforeEachSwap) {
    PresentWindow window;
    if (!window.Open()) GTEST_SKIP() << "no window can be made here (no display)";
    for (int32_t option : {0, 1}) {
        const R3dContext context = R3dCreateRC(window.deviceContext, option);
        ASSERT_NE(context, 0u);
        ASSERT_TRUE(r3d::SetRenderThreads(context, kThreads));
        const uint32_t colours[] = {Packed(200, 10, 10), Packed(10, 200, 10)};
        const uint32_t words[] = {0x00C80A0Au, 0x000AC80Au};
        for (int frame = 0; frame < 2; ++frame) {
            R3dSetState(context, R3dClearColour, Packed(0, 0, 0));
            ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer), R3dOk);
            R3dSetState(context, R3dDrawColour, colours[frame]);
            ASSERT_EQ(DrawRectangle(context, 0, 0, 32, 48), R3dOk);
            ASSERT_GT(Queued(context), 0u);
            ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
            const std::vector<uint32_t> shown = window.Shown();
            if (shown.empty()) {
                R3dDeleteRC(context);
                GTEST_SKIP() << "the window cannot be read back here";
            }
            EXPECT_EQ(shown[10 * kW + 10], words[frame])
                << "option " << option << ", frame " << frame;
            EXPECT_EQ(shown[10 * kW + 50], 0u) << "option " << option << ", frame " << frame;
        }
        EXPECT_EQ(R3dDeleteRC(context), R3dOk);
    }
}

namespace tf = r3d::tracefile;

// The trace describes a context it did not see made by a picture of its
// buffers after the first call that names it: the picture must hold what
// was queued before, or a replay would start from a frame the program never
// had.
TEST(DeferredFlushPoints, TheTracesPictureOfAContextHoldsWhatWasQueued) {
    const std::string path = TempTracePath("deferred_picture.r3dtrace");
    std::remove(path.c_str());
    for (int32_t option : {0, 1}) {
        const R3dContext context = r3d::CreateOffscreenContext(kW, kH, option);
        ASSERT_NE(context, 0u);
        ASSERT_TRUE(r3d::SetRenderThreads(context, kThreads));
        R3dSetState(context, R3dDrawColour, Packed(200, 10, 10));
        ASSERT_EQ(DrawRectangle(context, 0, 0, 32, 48), R3dOk);
        ASSERT_EQ(Queued(context), 2u);
        SetTraceVariable(path);
        R3dSetState(context, R3dDrawColour, Packed(10, 200, 10));
        SetTraceVariable("");
        ReadBack trace;
        ASSERT_TRUE(ReadAllFile(path, trace)) << path;
        ASSERT_TRUE(trace.opened) << trace.error.message;
        const tf::Call *seen = nullptr;
        for (const tf::TraceCall &call : trace.calls)
            if (call.call.kind == tf::CallKind::ContextSeen &&
                call.call.values[tf::context_seen::kContext] == int64_t{context}) {
                seen = &call.call;
                break;
            }
        ASSERT_NE(seen, nullptr) << "option " << option;
        const tf::BlobView draw =
            tf::TraceBlob(trace.reader, seen->values[tf::context_seen::kDrawBuffer]);
        ASSERT_EQ(draw.size, static_cast<size_t>(kW) * kH * 4) << "option " << option;
        uint32_t left = 0, right = 0;
        memcpy(&left, draw.bytes + (10 * kW + 10) * 4, 4);
        memcpy(&right, draw.bytes + (10 * kW + 50) * 4, 4);
        EXPECT_EQ(left, 0x00C80A0Au) << "option " << option;
        EXPECT_EQ(right, 0u) << "option " << option;
        R3dDeleteRC(context);
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace r3d_test
