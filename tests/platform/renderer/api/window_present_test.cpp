// Presentation through a real device context: the window-system surface on
// Linux, a window of its own through GDI on Windows.
#include "render_target.h"

#include <chrono>

#include "offscreen.h"
#include "winsys.h"
#ifndef _WIN32
#include "window_surface.h"
#endif

namespace r3d_test {
namespace {

// Presents frames through a device context and checks that they arrive in the window. A shared
// helper draws a white triangle on red and swaps once; the tests then read the window back and
// compare each pixel with a colour computed from the geometry alone. Outside Windows the surface
// is read directly and swap timing is tested as well, while on Windows the pixels come back
// through GDI and the test skips itself where no window or read-back is available.
constexpr int kW = 64, kH = 48;

// Draws a red frame with a white triangle and presents it.
void DrawAndPresent(R3dContext context) {
    R3dSetState(context, R3dClearColour, Packed(255, 0, 0));
    // A failed ASSERT here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_EQ(R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer), R3dOk);
    float triangle[9] = {8, 8, 0, 56, 8, 0, 8, 40, 0};
    ASSERT_EQ(
        R3dPrimitive(context, R3dTriangle, R3dFormatPosition, 3, R3dFormatPositionBytes, triangle),
        R3dOk);
    ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
}

uint32_t Expected(int x, int y) {
    // A pixel counts as covered when its centre is. In row 8, pixel 54 has its centre (54.5, 8.5)
    // inside the slanted edge and is white; pixel 55, at (55.5, 8.5), is outside and red.
    return CoveredByPolygon({{8, 8}, {56, 8}, {8, 40}}, x + 0.5, y + 0.5) ? 0x00FFFFFF : 0x00FF0000;
}

#ifndef _WIN32

TEST(WindowPresent, SwapDeliversTheFrameToTheWindowSurface) {
    HWND window = WsCreateWindow(kW, kH);
    ASSERT_NE(window, nullptr);
    HDC deviceContext = GetDC(window);
    R3dContext context = R3dCreateRC(deviceContext, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    FrameBufferInfo info{};
    ASSERT_NE(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 0);
    // The context was given no size, so it must have taken this one from the window.
    EXPECT_EQ(info.width, kW);
    EXPECT_EQ(info.height, kH);
    DrawAndPresent(context);
    EXPECT_EQ(WsPresentCount(window), 1u);
    int32_t w = 0, h = 0;
    const uint32_t *pixels = WsWindowPixels(window, &w, &h);
    ASSERT_NE(pixels, nullptr);
    // Differences are counted and checked once, which gives one number instead of a message for
    // each wrong pixel.
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            wrong += pixels[y * kW + x] != Expected(x, y);
    EXPECT_EQ(wrong, 0);
    // The context goes before the window it presents to.
    EXPECT_EQ(R3dDeleteRC(context), R3dOk);
    WsDestroyWindow(window);
}

// R3D_FRAME_LIMIT set for a test's length; contexts made meanwhile take it.
class FrameLimit {
  public:
    // The last argument overwrites a value that is already set. The variable belongs to the whole
    // process, so the object should live no longer than needed.
    explicit FrameLimit(const char *value) { setenv("R3D_FRAME_LIMIT", value, 1); }
    ~FrameLimit() { unsetenv("R3D_FRAME_LIMIT"); }
};

double SecondsForSwaps(R3dContext context, int swaps) {
    // A steady clock, since a change of the system time would distort the measured span.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < swaps; ++i)
        EXPECT_EQ(R3dSwapBuffers(context, 4), R3dOk);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Six swaps at 25 a second are five spacings of 40 ms apart: at least 0.2 s
// (a lower bound: the limiter's whole point). An off-screen context never
// waits: six swaps at 1 a second would take five seconds.
TEST(WindowPresent, AFrameLimitSpacesTheSwapsOfAWindowOnly) {
    HWND window = WsCreateWindow(kW, kH);
    ASSERT_NE(window, nullptr);
    R3dContext windowed = 0;
    {
        // The variable is gone again when the block ends, before the first swap, so the limit has
        // to be taken when the context is created.
        FrameLimit limit("25");
        windowed = R3dCreateRC(GetDC(window), R3dDoubleBuffered);
    }
    ASSERT_NE(windowed, 0u);
    EXPECT_GE(SecondsForSwaps(windowed, 6), 0.2);
    EXPECT_EQ(WsPresentCount(window), 6u);
    EXPECT_EQ(R3dDeleteRC(windowed), R3dOk);
    WsDestroyWindow(window);

    R3dContext offscreen = 0;
    {
        FrameLimit limit("1");
        offscreen = r3d::CreateOffscreenContext(kW, kH, R3dDoubleBuffered);
    }
    ASSERT_NE(offscreen, 0u);
    // The bound lies below the five seconds that a limited context would need and leaves a slow
    // machine ample time.
    EXPECT_LT(SecondsForSwaps(offscreen, 6), 4.0);
    EXPECT_EQ(R3dDeleteRC(offscreen), R3dOk);
}

#else

TEST(WindowPresent, SwapDeliversTheFrameToARealWindow) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "r3d_renderer_test";
    RegisterClassA(&windowClass);
    // A popup window has no border or caption, so its client area is the full kW by kH and matches
    // the frame pixel for pixel.
    HWND window = CreateWindowExA(0, "r3d_renderer_test", "r3d", WS_POPUP | WS_VISIBLE, 0, 0, kW,
                                  kH, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) GTEST_SKIP() << "no window can be made here (no display)";
    HDC deviceContext = GetDC(window);
    R3dContext context = R3dCreateRC(deviceContext, R3dDoubleBuffered);
    ASSERT_NE(context, 0u);
    DrawAndPresent(context);
    // GDI may batch drawing calls, so they are flushed before the pixels are read.
    GdiFlush();
    // Read the window back through GDI.
    COLORREF probe = GetPixel(deviceContext, 1, 1);
    // The skip returns from the test at once, so everything made so far is released here first.
    if (probe == CLR_INVALID) {
        R3dDeleteRC(context);
        ReleaseDC(window, deviceContext);
        DestroyWindow(window);
        GTEST_SKIP() << "the display cannot be read back here";
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            COLORREF c = GetPixel(deviceContext, x, y);
            // COLORREF keeps red in its lowest byte, so the channels are repacked to the frame's
            // order: pure red 0x000000FF becomes 0x00FF0000.
            uint32_t got = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            wrong += got != Expected(x, y);
        }
    EXPECT_EQ(wrong, 0);
    // Released in reverse order of creation: the context uses the device context, which belongs to
    // the window.
    EXPECT_EQ(R3dDeleteRC(context), R3dOk);
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
}

#endif

} // namespace
} // namespace r3d_test
