// The recording side of the test doubles: every rendering-library and
// window-system call the driver makes, in order, with its arguments and
// copies of the arrays it was handed; and the results the test scripts.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "r3d.h"

struct PlatformCall {
    std::string name;
    std::vector<int64_t> args; // integer arguments in order (pointers as 0/1: present or not)
    std::vector<uint8_t> data; // vertex array or bitmap bytes, copied

    bool operator==(const PlatformCall &other) const {
        return name == other.name && args == other.args;
    }
};

void PrintTo(const PlatformCall &call, std::ostream *out);

// One call by name and arguments, for expectations.
PlatformCall Call(std::string name, std::vector<int64_t> args = {});

struct RecordedRenderer {
    std::vector<PlatformCall> calls;

    // Scripted results. Queues are used first; when empty, the defaults.
    std::deque<R3dContext> createResults; // default: 100, 101, ...
    R3dContext nextContext = 100;
    R3dTexture nextTexture = 500;
    int32_t primitiveResult = 0;
    int32_t setStateResult = 0;
    int32_t bitmapResult = 0;
    uint32_t stateWord1 = 0x00400101; // what R3dGetState(c, 1) answers
    uint32_t stateWord2 = 0xFFBFFEFE; // what R3dGetState(c, 2) answers
    int32_t getBuffersResult = 1;
    FrameBufferInfo buffers{}; // what R3dGetBuffers fills in

    void Reset();
    // The calls whose name is given, in order.
    std::vector<PlatformCall> Named(const std::string &name) const;
    // The calls without those of the window system.
    std::vector<PlatformCall> RenderCalls() const;
};

RecordedRenderer &Recorder();

// The window-system double: device contexts for any window handle, a
// scriptable palette capability and system palette.
struct FakeWindowSystem {
    int32_t rasterCaps = 0;
    uint32_t paletteEntriesDelivered = 256;
    void Reset();
};

FakeWindowSystem &WindowDouble();

// A window handle and the device context GetDC gives for it.
struct HWND__;
struct HDC__;
HWND__ *FakeWindowHandle();
HDC__ *FakeDeviceContext();
