// The window library's handles: once a window is destroyed its handle and
// its device context fail in every call with that call's Win32 failure
// result, as null and made-up handles do; two windows keep apart; a window
// made in a freed slot gets new handles that the old ones never reach; sides
// and the number of windows stay within winsys.h's limits.
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <set>
#include <vector>

#include "winsys.h"

namespace {

// Runs a table of window-library calls on live, destroyed, null and made-up handles and compares
// the results with each call's failure value. EveryCall holds the table, and ExpectEveryCallFails
// walks it for a pair of handles that must reach no window. Frame supplies pixels to present,
// while PixelAt and WsPresentCount show which window received them. The tests share the library's
// limited set of window slots, so each destroys what it made; the test that fills every slot
// depends on that.
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 4;
// Kept in 64 bits as 4294967295, which is what an unsigned 32-bit result becomes when widened; a
// value of -1 would not match it.
constexpr int64_t kGdiError = 0xFFFFFFFF;

// A top-down 32-bit frame of one colour, as a presentation sends it.
struct Frame {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    BITMAPINFO info{};

    Frame(uint32_t colour, int32_t w, int32_t h) : width(w), height(h), pixels(w * h, colour) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height tells GDI that the top row comes first, so pixels[0] is the top left
        // corner, the same order in which PixelAt indexes.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel, rows are multiples of four bytes without padding, so a 5 pixel row
        // is 20 bytes and the vector can be passed as it is.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
    }
    // The result is the number of rows set, so a whole 8 x 4 frame gives 4, and 0 means failure.
    int32_t PresentTo(HDC deviceContext) const {
        return SetDIBitsToDevice(deviceContext, 0, 0, width, height, 0, 0, 0, height, pixels.data(),
                                 &info, DIB_RGB_COLORS);
    }
};

// Turns a handle into a number so that calls returning handles fit the same table as calls
// returning integers; null becomes 0.
int64_t Value(const void *handle) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle));
}

// Every call of the library on a window and a device context, with the
// result that means failure. Some give that result on a live window too.
struct Call {
    const char *name;
    // Takes both handles whichever one the call needs, and ignores the other.
    std::function<int64_t(HWND, HDC)> run;
    int64_t failure;
    // False where a live window may give the failure value too; such a call is left out of the
    // live check but still has to fail on dead handles.
    bool liveWindowSucceeds;
};

const std::vector<Call> &EveryCall() {
    // Static, so the lambdas below can use it without a capture and it lasts as long as the table
    // does.
    static const Frame frame(0x00336699, kWidth, kHeight);
    static const std::vector<Call> calls = {
        {"GetDC", [](HWND w, HDC) { return Value(GetDC(w)); }, 0, true},
        {"ReleaseDC", [](HWND w, HDC d) { return int64_t{ReleaseDC(w, d)}; }, 0, true},
        {"WindowFromDC", [](HWND, HDC d) { return Value(WindowFromDC(d)); }, 0, true},
        {"GetClientRect",
         [](HWND w, HDC) {
             RECT rect{};
             return int64_t{GetClientRect(w, &rect)};
         },
         0, true},
        {"SetDIBitsToDevice", [](HWND, HDC d) { return int64_t{frame.PresentTo(d)}; }, 0, true},
        {"GetSystemPaletteEntries",
         [](HWND, HDC d) {
             PALETTEENTRY entries[4];
             return int64_t{GetSystemPaletteEntries(d, 0, 4, entries)};
         },
         0, true},
        {"RealizePalette", [](HWND, HDC d) { return int64_t{RealizePalette(d)}; }, kGdiError, true},
        {"WsWindowPixels",
         [](HWND w, HDC) {
             int32_t width = 0, height = 0;
             return Value(WsWindowPixels(w, &width, &height));
         },
         0, true},
        {"WsPresentCount", [](HWND w, HDC) { return int64_t{WsPresentCount(w)}; }, 0, true},
        {"GetDeviceCaps", [](HWND, HDC d) { return int64_t{GetDeviceCaps(d, RASTERCAPS)}; }, 0,
         false},
        {"GetCurrentObject", [](HWND, HDC d) { return Value(GetCurrentObject(d, OBJ_PAL)); }, 0,
         false},
        {"SelectPalette", [](HWND, HDC d) { return Value(SelectPalette(d, nullptr, 0)); }, 0,
         false},
    };
    return calls;
}

// Uses EXPECT, so one pass names each call that wrongly succeeds instead of stopping at the first.
void ExpectEveryCallFails(HWND window, HDC deviceContext, const char *what) {
    for (const Call &call : EveryCall())
        EXPECT_EQ(call.run(window, deviceContext), call.failure) << what << ": " << call.name;
}

// Gives 0xDEADBEEF when the window has no pixels or the point lies past its sides, a value none of
// the frames here use. On an 8 x 4 window, (7, 3) reads index 3 * 8 + 7 = 31, the last pixel.
uint32_t PixelAt(HWND window, int32_t x, int32_t y) {
    int32_t width = 0, height = 0;
    const uint32_t *pixels = WsWindowPixels(window, &width, &height);
    return pixels != nullptr && x < width && y < height ? pixels[y * width + x] : 0xDEADBEEF;
}

TEST(WindowHandles, ADestroyedWindowAndItsDeviceContextFailInEveryCall) {
    HWND window = WsCreateWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    HDC deviceContext = GetDC(window);
    ASSERT_NE(deviceContext, nullptr);
    // One frame goes in first, so WsPresentCount is above its failure value of 0 wherever it
    // stands in the table.
    ASSERT_EQ(Frame(0x00102030, kWidth, kHeight).PresentTo(deviceContext), kHeight);
    // ReleaseDC comes early in the table and the later entries use the same context, so this loop
    // also relies on a released context staying valid.
    for (const Call &call : EveryCall()) {
        if (!call.liveWindowSucceeds) continue;
        EXPECT_NE(call.run(window, deviceContext), call.failure) << call.name;
    }

    WsDestroyWindow(window);
    ExpectEveryCallFails(window, deviceContext, "destroyed");
    WsDestroyWindow(window); // a second destroy is ignored
}

TEST(WindowHandles, NullAndMadeUpHandlesFailInEveryCall) {
    // A live window, so that a check too loose to tell handles apart would
    // find it.
    HWND window = WsCreateWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    HDC deviceContext = GetDC(window);
    int local = 0;
    uintptr_t windowValue = reinterpret_cast<uintptr_t>(window);
    uintptr_t contextValue = reinterpret_cast<uintptr_t>(deviceContext);
    // The same slot one generation on: what the next window there would get.
    uintptr_t nextGeneration = uintptr_t{WsMaxWindows} << 2;
    struct Bogus {
        const char *what;
        HWND window;
        HDC deviceContext;
    };
    // The swapped case uses the live window's own two values in each other's place, so it fails as
    // required only if a handle tells its kind as well as its slot.
    const Bogus cases[] = {
        {"null", nullptr, nullptr},
        {"pointers", reinterpret_cast<HWND>(&local), reinterpret_cast<HDC>(&local)},
        {"kinds swapped", reinterpret_cast<HWND>(contextValue), reinterpret_cast<HDC>(windowValue)},
        {"next generation", reinterpret_cast<HWND>(windowValue + nextGeneration),
         reinterpret_cast<HDC>(contextValue + nextGeneration)},
        {"all bits", reinterpret_cast<HWND>(~uintptr_t{0}), reinterpret_cast<HDC>(~uintptr_t{0})},
    };
    for (const Bogus &bogus : cases) {
        ExpectEveryCallFails(bogus.window, bogus.deviceContext, bogus.what);
        // Destroying a made-up handle must not take the live window with it, which the
        // WindowFromDC check after the loop would show.
        WsDestroyWindow(bogus.window);
    }
    // The table presents a frame to every bogus context, so a count of 0 shows that none of them
    // landed here.
    EXPECT_EQ(WsPresentCount(window), 0u);
    EXPECT_EQ(WindowFromDC(deviceContext), window);
    WsDestroyWindow(window);
}

TEST(WindowHandles, TwoWindowsKeepApart) {
    HWND first = WsCreateWindow(kWidth, kHeight);
    // Both sides differ from the first window's, so a size taken from the wrong window shows up.
    HWND second = WsCreateWindow(5, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HDC firstContext = GetDC(first);
    HDC secondContext = GetDC(second);
    EXPECT_NE(first, second);
    EXPECT_NE(firstContext, secondContext);
    EXPECT_EQ(GetDC(first), firstContext); // one device context for the window's life
    EXPECT_EQ(WindowFromDC(firstContext), first);
    EXPECT_EQ(WindowFromDC(secondContext), second);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(second, &rect));
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 3);
    // A context is released only through its own window; the mismatched pair gives 0.
    EXPECT_EQ(ReleaseDC(first, secondContext), 0);
    EXPECT_EQ(ReleaseDC(first, firstContext), 1);
    EXPECT_EQ(WindowFromDC(firstContext), first); // still valid after ReleaseDC

    ASSERT_EQ(Frame(0x00FF0000, kWidth, kHeight).PresentTo(firstContext), kHeight);
    EXPECT_EQ(PixelAt(first, 7, 3), 0x00FF0000u);
    // The last pixel of the second window still has its initial 0 after the first was painted.
    EXPECT_EQ(PixelAt(second, 4, 2), 0u);
    EXPECT_EQ(WsPresentCount(second), 0u);

    WsDestroyWindow(first);
    ExpectEveryCallFails(first, firstContext, "destroyed first");
    ASSERT_EQ(Frame(0x0000FF00, 5, 3).PresentTo(secondContext), 3);
    EXPECT_EQ(PixelAt(second, 4, 2), 0x0000FF00u);
    EXPECT_EQ(WsPresentCount(second), 1u);
    WsDestroyWindow(second);
}

TEST(WindowHandles, AWindowInAFreedSlotGetsNewHandles) {
    HWND old = WsCreateWindow(kWidth, kHeight);
    ASSERT_NE(old, nullptr);
    HDC oldContext = GetDC(old);
    WsDestroyWindow(old);

    HWND window = WsCreateWindow(kWidth, kHeight); // the slot just freed
    ASSERT_NE(window, nullptr);
    HDC deviceContext = GetDC(window);
    EXPECT_NE(window, old);
    EXPECT_NE(deviceContext, oldContext);
    ExpectEveryCallFails(old, oldContext, "old handles");
    // The old handle names the slot the new window now occupies, so a destroy that looked at the
    // slot alone would remove the new window.
    WsDestroyWindow(old);
    EXPECT_EQ(WsPresentCount(window), 0u);
    EXPECT_EQ(WindowFromDC(deviceContext), window);
    WsDestroyWindow(window);

    // Many lives of the same slot: every handle new, none reaching a later
    // window.
    std::set<HWND> seen = {old, window};
    for (int life = 0; life < 1000; ++life) {
        HWND next = WsCreateWindow(1, 1);
        ASSERT_NE(next, nullptr);
        // The second member of insert's result is false when the handle was already in the set,
        // that is, when it had been given out before.
        EXPECT_TRUE(seen.insert(next).second) << "life " << life;
        // Tried while the next window is alive, because an empty slot would refuse the old handle
        // anyway.
        EXPECT_EQ(GetDC(old), nullptr);
        WsDestroyWindow(next);
    }
}

TEST(WindowHandles, WindowsBeyondTheLimitAreRefused) {
    std::vector<HWND> windows;
    // Needs every slot free at the start; one window left over from another test would make the
    // last creation fail.
    for (int i = 0; i < WsMaxWindows; ++i) {
        windows.push_back(WsCreateWindow(1, 1));
        ASSERT_NE(windows.back(), nullptr) << i;
    }
    EXPECT_EQ(WsCreateWindow(1, 1), nullptr);
    // Frees the oldest window, so the next creation has to find a gap among live ones.
    WsDestroyWindow(windows.front());
    windows.front() = WsCreateWindow(1, 1);
    EXPECT_NE(windows.front(), nullptr);
    for (HWND window : windows)
        WsDestroyWindow(window);
}

TEST(WindowHandles, SidesOutsideTheLimitAreRefused) {
    struct Size {
        int32_t width, height;
        bool made;
    };
    // Tests the largest side allowed and one more on each axis, with the other side at 1 to keep
    // the pixel storage small.
    const Size sizes[] = {
        {0, 1, false},
        {1, 0, false},
        {-1, 1, false},
        {WsMaxWindowSide + 1, 1, false},
        {1, WsMaxWindowSide + 1, false},
        {WsMaxWindowSide, 1, true},
        {1, WsMaxWindowSide, true},
    };
    for (const Size &size : sizes) {
        HWND window = WsCreateWindow(size.width, size.height);
        EXPECT_EQ(window != nullptr, size.made) << size.width << " x " << size.height;
        int32_t width = 0, height = 0;
        if (window != nullptr) {
            EXPECT_NE(WsWindowPixels(window, &width, &height), nullptr);
            EXPECT_EQ(width, size.width);
            EXPECT_EQ(height, size.height);
        }
        // For a refused size this passes null, which must be harmless, as in the test of null
        // handles.
        WsDestroyWindow(window);
    }
}

} // namespace
