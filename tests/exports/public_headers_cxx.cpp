// The four public headers in one C++ caller, as the project's own sources
// and a C++ host include them: every declaration has C linkage, no name is
// taken twice, and the constants are usable where C++ wants constants.
#ifdef _WIN32
#include <windows.h>
#endif
#include "hostsvc.h"
#include "r3d.h"
#include "r3ddrv.h"
#include "winsys.h"

#include <type_traits>

// Declared again with C linkage: a header whose declarations lacked it would
// clash with these.
extern "C" {
R3dContext R3dCreateRC(HDC deviceContext, int32_t option);
void *MMmalloc(uint32_t size);
int32_t OpenChannel(Channel *channel, const OpenParams *params);
#ifndef _WIN32
HWND WsCreateWindow(int32_t width, int32_t height);
#endif
}

namespace {

static_assert(size_t{R3dFormatPositionTextureColourBytes} == 10 * sizeof(float));
static_assert((R3dBitDepth & R3dBitBlend) == 0);
static_assert(int32_t{ImageFileNotFound} > int32_t{ResultNoSuchImage});

constexpr R3dContext (*kCreate)(HDC, int32_t) = R3dCreateRC;
constexpr void *(*kAllocate)(uint32_t) = MMmalloc;
static_assert(std::is_same_v<decltype(&OpenChannel), OpenChannelFunction>);

} // namespace

// Referenced so that the checks above are compiled.
extern "C" int32_t PublicHeadersCxxCheck(HWND window) {
    HDC deviceContext = GetDC(window);
    R3dContext context = kCreate(deviceContext, R3dDoubleBuffered);
    void *block = kAllocate(4);
    MMfree(block);
    R3dDeleteRC(context);
    return ReleaseDC(window, deviceContext);
}
