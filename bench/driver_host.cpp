// Opening the benchmark host on the null platform, and the records it draws.
#include "driver_host.h"

#include <math.h>
#include <string.h>

#include "core/driver_records.h"
#include "hostsvc.h"

namespace {

// Only the address is used, as a non-null window handle; these bytes are not read or written here.
alignas(16) unsigned char gWindowStorage[16];

// The viewport keeps a pointer to the host's channel, so the host must stay at one address.
bool NewViewport(BenchHost &host, Viewport &viewport, int32_t mode) {
    memset(&viewport, 0, sizeof viewport);
    viewport.channel = &host.channel;
    viewport.width = 640;
    viewport.height = 480;
    if (host.channel.ops.CreateViewport(&viewport) != ResultOk) return false;
    // Must follow CreateViewport: the memset cleared the ops table, and creation fills it.
    viewport.ops.SetRenderMode(&viewport, mode);
    return true;
}

} // namespace

bool OpenBenchHost(BenchHost &host, const char *fontFolder) {
    // Leaves channel.state null until OpenChannel runs, which is how CloseBenchHost knows there is
    // nothing to close.
    memset(&host, 0, sizeof host);
    // Comes before OpenChannel, because the default font is already expected once the channel is
    // open.
    if (VFSetSearchFolders(&fontFolder, 1) != 0) return false;
    host.window = reinterpret_cast<HWND__ *>(gWindowStorage);
    host.params.width = 640;
    host.params.height = 480;
    host.params.windowRef = &host.window;
    if (OpenChannel(&host.channel, &host.params) != ResultOk) return false;
    if (host.channel.state->selectedFont == nullptr) return false; // the default font

    Channel *channel = &host.channel;
    const ColourRGB text{1.0f, 1.0f, 0.5f};
    const ColourRGB box{0.0f, 0.0f, 0.25f};
    channel->ops.SetTextColours(channel, &text, &box);
    // Opaque text, to match FloorStringCalls, which draws the background box every time.
    channel->ops.SetTextTransparent(channel, 0);

    // The name is the picture: the benchmark's VGLoadImage parses it as width by height, here 64 *
    // 64 * 4 = 16384 bytes.
    const char *textureName = "64x64";
    const ImageAttributes textureAttributes{0.0f, 0.0f, 1.0f, 0};
    if (channel->ops.LoadImage(channel, BenchTextureId, &textureName, &textureAttributes,
                               ImageKindTexture) != ResultOk)
        return false;
    const char *backgroundName = "256x128";
    const ImageAttributes backgroundAttributes{0.0f, 0.0f, 1.5707964f, 0};
    if (channel->ops.LoadImage(channel, BenchBackgroundId, &backgroundName, &backgroundAttributes,
                               ImageKindBackground) != ResultOk)
        return false;

    // Stops at the first failure; the viewports after it stay zeroed.
    bool made = NewViewport(host, host.solidFlat, ModeSolidFlat) &&
                NewViewport(host, host.solidSmooth, ModeSolidSmooth) &&
                NewViewport(host, host.pointsFlat, ModePointsFlat) &&
                NewViewport(host, host.pointsSmooth, ModePointsSmooth) &&
                NewViewport(host, host.wireFlat, ModeWireFlat) &&
                NewViewport(host, host.wireSmooth, ModeWireSmooth) &&
                NewViewport(host, host.background, ModeSolidFlat);
    if (!made) return false;
    host.background.ops.SetBackgroundImage(&host.background, BenchBackgroundId);
    host.background.ops.EnableBackgroundImage(&host.background, 1);
    host.background.ops.ScrollBackground(&host.background, 0.1f, 0.2f, 0.0f);
    // The results of the three calls above are not looked at, so the flag is checked instead. It
    // is the same test FloorClearing makes before it adds the bitmap.
    return host.background.state->backgroundEnabled == 1;
}

void CloseBenchHost(BenchHost &host) {
    if (host.channel.state != nullptr) CloseChannel(&host.channel);
}

struct Polygon MakeBenchPolygon(int32_t count, bool textured) {
    struct Polygon polygon;
    memset(&polygon, 0, sizeof polygon);
    polygon.vertexCount = count;
    for (int32_t i = 0; i < count; ++i) {
        // Even steps round the circle, starting at (360, 240); four vertices go on to about (320,
        // 280), (280, 240) and (320, 200).
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        Vertex &vertex = polygon.vertices[i];
        vertex.x = 320.0f + 40.0f * cosf(angle);
        vertex.y = 240.0f + 40.0f * sinf(angle);
        // Depth rises from 0.25 to 0.40 over 16 vertices, never zero, so w falls from 4 to 2.5.
        vertex.z = 0.25f + 0.01f * static_cast<float>(i);
        vertex.w = 1.0f / vertex.z;
        vertex.u = 0.5f + 0.5f * cosf(angle);
        vertex.v = 0.5f + 0.5f * sinf(angle);
        // The remainder keeps red at or below 0.9; blue is still 0.25 at the sixteenth vertex.
        vertex.colour = ColourRGB{0.1f * static_cast<float>(i % 10), 0.5f, 1.0f - 0.05f * i};
    }
    polygon.colour = ColourRGB{1.0f, 0.5f, 0.25f};
    polygon.textureId = textured ? BenchTextureId : 0;
    // Fully opaque, so BlendOp gives disable and Alpha gives 255.
    polygon.transparency = 0.0f;
    return polygon;
}

MarkerPoint MakeBenchMarker() {
    MarkerPoint marker;
    memset(&marker, 0, sizeof marker);
    marker.x = 100.0f;
    marker.y = 200.0f;
    marker.z = 0.5f;
    marker.colour = ColourRGB{0.0f, 1.0f, 0.0f};
    marker.halfSize = 3.0f;
    return marker;
}

// The buffer needs count + 1 bytes, for the terminator.
void MakeBenchText(char *text, int32_t count) {
    static const char kPrintable[] = "The quick brown fox jumps over the lazy dog 0123456789";
    for (int32_t i = 0; i < count; ++i)
        text[i] = kPrintable[i % (sizeof kPrintable - 1)];
    text[count] = '\0';
}
