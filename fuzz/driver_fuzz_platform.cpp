// The platform under the driver-level fuzz targets: the project's real host
// services (lists, memory, file search, image loader and resampler) with a
// rendering library and a window system that draw nothing but read every
// byte the driver hands them, so that AddressSanitizer checks each array
// against the block it lies in.
#include "driver_fuzz_platform.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>

#include "r3d.h"
#include "winsys.h"
#include "r3ddrv.h"
#include "hostsvc.h"

namespace {

// Stands in for the rendering and window calls under the driver and keeps one open channel for the
// whole process. The drawing stubs work out how many bytes a call's arguments promise and read
// exactly that range, while the rest return fixed answers. FuzzChannel sets up a temporary folder,
// the file search and the channel on its first call; WriteFuzzFile then puts input files into that
// folder. Since the channel is shared, state left by one input carries over to the next.
volatile uint32_t gSink;

void ReadAll(const void *data, size_t size) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    // The volatile store makes the sum count as used, so the compiler cannot drop the reads that
    // produce it.
    gSink = gSink + sum;
}

// Only the addresses of these two blocks matter: they serve as non-null handles.
alignas(16) unsigned char gWindow[16];
alignas(16) unsigned char gDeviceContext[16];
HWND gWindowHandle = reinterpret_cast<HWND>(gWindow);

char gFolder[256];
Channel gChannel;
// Static like the channel, as is the handle its windowRef points at, so the addresses given to
// OpenChannel stay valid until the process ends.
OpenParams gParams;

void RemoveFolder() {
    char path[512];
    for (const char *name : {FuzzImageName, FuzzFontName}) {
        snprintf(path, sizeof path, "%s/%s", gFolder, name);
        // A file that was not written just makes unlink fail, which is ignored. rmdir removes only
        // an empty folder, so a file under another name would keep it in place.
        unlink(path);
    }
    rmdir(gFolder);
}

} // namespace

extern "C" {

R3dContext R3dCreateRC(HDC__ *, int32_t) { return 1; }
int32_t R3dDeleteRC(R3dContext) { return 1; }
int32_t R3dSetState(R3dContext, uint16_t, uint32_t) { return 0; }
uint32_t R3dGetState(R3dContext, int32_t which) { return which == 1 ? 0x00400101u : 0xFFBFFEFEu; }
int32_t R3dPrimitive(R3dContext, int32_t, int32_t, uint16_t count, int32_t stride,
                     const void *vertices) {
    // The range is count whole strides: 3 vertices of 32 bytes read 96.
    if (stride > 0) ReadAll(vertices, size_t(count) * size_t(stride));
    return 0;
}
int32_t R3dBitmap(R3dContext, int32_t, int32_t bitsPerPixel, uint16_t width, uint16_t height,
                  int32_t rowBytes, int32_t, int32_t, int32_t, int32_t, int32_t, const void *bits) {
    if (width == 0 || height == 0 || rowBytes <= 0) return 0;
    // Each row holds width pixels; the last row needs no padding after it.
    size_t used = (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
    // With 10 pixels at 1 bit, 3 rows and rowBytes 4, used is 2 and the read covers 4 * 2 + 2 = 10
    // bytes.
    ReadAll(bits, size_t(rowBytes) * (height - 1u) + used);
    return 0;
}
int32_t R3dClearBuffers(R3dContext, int32_t) { return 0; }
int32_t R3dSwapBuffers(R3dContext, int32_t) { return 0; }
int32_t R3dGetBuffers(R3dContext, FrameBufferInfo *, int32_t, int32_t) { return 0; }
R3dTexture R3dNewTexture(R3dContext, int32_t, int32_t, int32_t, int32_t) { return 7; }
int32_t R3dLoadTexture(R3dContext, int32_t, int32_t, int32_t, int32_t width, int32_t height,
                       int32_t pitch, R3dTexture, int32_t, const void *pixels) {
    if (width > 0 && height > 0 && pitch > 0)
        ReadAll(pixels, size_t(pitch) * size_t(height - 1) + size_t(width) * 4);
    return 0;
}
int32_t R3dFreeTexture(R3dContext, R3dTexture) { return 1; }

HDC GetDC(HWND) { return reinterpret_cast<HDC>(gDeviceContext); }
int32_t ReleaseDC(HWND, HDC) { return 1; }
int32_t GetDeviceCaps(HDC, int32_t) { return 0; }
HGDIOBJ GetCurrentObject(HDC, UINT) { return nullptr; }
HPALETTE SelectPalette(HDC, HPALETTE palette, BOOL) { return palette; }
UINT RealizePalette(HDC) { return 0; }
UINT GetSystemPaletteEntries(HDC, UINT, UINT count, PALETTEENTRY *entries) {
    memset(entries, 0, count * sizeof *entries);
    return count;
}

} // extern "C"

Channel *FuzzChannel() {
    // A non-null state marks the channel as already open, so later calls skip the setup.
    if (gChannel.state != nullptr) return &gChannel;
    snprintf(gFolder, sizeof gFolder, "%s/r3d-fuzz.XXXXXX",
             getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "/tmp");
    if (mkdtemp(gFolder) == nullptr) abort();
    // Registered only once mkdtemp has put the real name into gFolder, which RemoveFolder relies
    // on.
    atexit(RemoveFolder);
    const char *folders[] = {gFolder};
    // Must come before OpenChannel, because the driver looks for its fonts through this search.
    if (VFSetSearchFolders(folders, 1) != 0) abort();
    gParams.width = 640;
    gParams.height = 480;
    gParams.windowRef = &gWindowHandle;
    if (OpenChannel(&gChannel, &gParams) != ResultOk) abort();
    return &gChannel;
}

// Needs an earlier FuzzChannel call, which fills gFolder. Mode wb empties an existing file, so
// each input fully replaces the last one of that name, and a size of 0 leaves an empty file.
void WriteFuzzFile(const char *name, const uint8_t *data, size_t size) {
    char path[512];
    snprintf(path, sizeof path, "%s/%s", gFolder, name);
    FILE *file = fopen(path, "wb");
    if (file == nullptr) abort();
    if (size != 0 && fwrite(data, 1, size, file) != size) abort();
    fclose(file);
}
