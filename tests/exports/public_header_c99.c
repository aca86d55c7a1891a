/* The host header as a C99 host compiles it: every record, slot table and
 * constant, under -std=c99 -pedantic -Wall -Werror on each target, with its
 * own folder alone on the include path. */
#if defined(_WIN32) && !defined(HEADER_CHECK_ALONE)
/* A Windows host includes windows.h as well, which declares Polygon. */
#include <windows.h>
#endif
#include "r3ddrv.h"

static int32_t OpenAndDescribe(Channel *channel, const OpenParams *params,
                               OpenChannelFunction open) {
    Viewport viewport = {0};
    int32_t result = open(channel, params);
    if (result != ResultOk) return result;
    viewport.channel = channel;
    result = channel->ops.CreateViewport(&viewport);
    if (result != ResultOk) return result;
    viewport.ops.SetRenderMode(&viewport, RenderModeDepthTest | RenderModeSolid | RenderModeSmooth);
    {
        struct Polygon polygon = {0};
        polygon.vertexCount = 3;
        polygon.textureId = 2;
        viewport.ops.DrawPolygon(&viewport, &polygon);
    }
    return channel->ops.SelectFont(channel, DefaultFontId) != 0 ? ResultOk : ResultFileFailure;
}

/* Referenced so that the function above is compiled and checked. */
int32_t (*const r3ddrvHeaderCheck)(Channel *, const OpenParams *,
                                   OpenChannelFunction) = OpenAndDescribe;
