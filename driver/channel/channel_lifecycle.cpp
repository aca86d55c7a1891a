// The channel's life: OpenChannel and CloseChannel, the buffer mode that
// re-creates the rendering context with its working state, Present, the
// palette and the two no-op slots.
#include "channel_operations.h"
#include "cursor.h"
#include "r3ddrv.h"

#include <string.h>

#include "hostsvc.h"
#include "core/state_access.h"
#include "winsys.h"
#include "core/image_entries.h"
#include "images/image_store.h"
#include "overlay/font_table.h"
#include "viewports/viewport_lifecycle.h"

namespace r3ddrv {

namespace {

struct WorkingStateStep {
    uint16_t code;
    uint32_t value; // for step 1, replaced by the creation option
};

// The state every new rendering context receives, in this order.
constexpr WorkingStateStep kWorkingState[] = {
    {R3dBufferOption, R3dDoubleBuffered},
    {R3dDisableBits, R3dBitCullBack},
    {R3dDisableBits, R3dBitBlend},
    {R3dDestinationBlend, R3dBlendInverseSourceAlpha},
    {R3dSourceBlend, R3dBlendSourceAlpha},
    {R3dEnableBits, R3dBitAlphaTest},
    {R3dAlphaReference, 0},
    {R3dDepthFunction, R3dDepthLessEqual},
    {R3dEnableBits, R3dBitPerspective},
    {R3dEnableBits, R3dBitViewportClip},
};

constexpr int32_t kChannelFlagOpen = 0x1;
constexpr int32_t kChannelFlagsCleared = 0x2 | 0x8;
// Channel.bufferMode before any mode is in force, and after a context could
// not be made: the next SetBufferMode makes one whatever mode it asks for.
constexpr int32_t kBufferModeNone = 0;
constexpr int32_t kSwapFront = 4;

void SendWorkingState(R3dContext context, int32_t option) {
    for (const WorkingStateStep &step : kWorkingState) {
        uint32_t value = step.code == R3dBufferOption ? static_cast<uint32_t>(option) : step.value;
        R3dSetState(context, step.code, value);
    }
}

void WriteMask(uint32_t mask, uint32_t *maskField, int32_t *bitsField) {
    *maskField = mask;
    *bitsField = VMBitCount(mask);
}

void UnloadEveryEntry(Channel *channel, KeyedList *list) {
    // Each entry begins with its image id; UnloadImage takes it out of the
    // list, and the walk goes on with the entry after it.
    for (void *entry = VGFirstListItem(list); entry != nullptr; entry = VGNextListItem(list)) {
        UnloadImage(channel, *static_cast<const int32_t *>(entry));
    }
    VGDeleteList(list);
}

// The last of every channel, opened or failing to open: its rendering
// context when it has one, its device context, then its state, after which
// the channel counts as closed.
void ReleaseChannelState(Channel *channel) {
    ChannelState *state = channel->state;
    if (state->renderContext != 0) R3dDeleteRC(state->renderContext);
    ReleaseDC(state->window, state->deviceContext);
    MMfree(state);
    channel->state = nullptr;
}

} // namespace

} // namespace r3ddrv

// The two exports reach the driver's operations from outside its namespace.
int32_t OpenChannel(Channel *channel, const OpenParams *params) {
    using namespace r3ddrv;
    ChannelState *state = static_cast<ChannelState *>(MMmalloc(sizeof(ChannelState)));
    if (state == nullptr) return ResultNoMemory;
    memset(state, 0, sizeof *state);
    channel->state = state;

    state->window = *params->windowRef;
    state->deviceContext = GetDC(state->window);
    state->renderContext = R3dCreateRC(state->deviceContext, R3dDoubleBuffered);
    if (state->renderContext == 0) {
        ReleaseChannelState(channel);
        return ResultNoContext;
    }

    memset(&state->textures, 0, sizeof state->textures);
    memset(&state->images, 0, sizeof state->images);
    memset(&state->viewports, 0, sizeof state->viewports);
    memset(&state->fonts, 0, sizeof state->fonts);

    channel->width = params->width;
    channel->height = params->height;
    channel->channelFlags = (channel->channelFlags | kChannelFlagOpen) & ~kChannelFlagsCleared;
    channel->preset128 = 0;
    channel->ops = kChannelOps;
    channel->preset120 = 3;
    channel->bufferMode = kBufferModeNone;

    WriteMask(0x000000FFu, &channel->redMask, &channel->redBits);
    WriteMask(0x0000FF00u, &channel->greenMask, &channel->greenBits);
    WriteMask(0x00FF0000u, &channel->blueMask, &channel->blueBits);
    channel->redShift = VMLSB(channel->redMask);
    channel->greenShift = VMLSB(channel->greenMask);
    channel->blueShift = VMLSB(channel->blueMask);

    channel->cursorVisible = 0;
    channel->cursorX = 0;
    channel->cursorY = 0;
    channel->cursorColour = 0;
    channel->cursorSize = 0;
    channel->cursorShape = 0;

    SetBufferMode(channel, BufferModeDouble);
    if (state->renderContext == 0) {
        // The proving context could be made but the working one could not:
        // the channel cannot draw, so it is not left half open.
        ReleaseChannelState(channel);
        return ResultNoContext;
    }

    LoadFont(channel, DefaultFontId, DefaultFontName);
    SelectFont(channel, DefaultFontId);
    return ResultOk;
}

int32_t CloseChannel(Channel *channel) {
    using namespace r3ddrv;
    ChannelState *state = channel->state;
    if (state == nullptr) return ResultOk;

    UnloadEveryEntry(channel, &state->textures);
    UnloadEveryEntry(channel, &state->images);

    for (void *entry = VGFirstListItem(&state->viewports); entry != nullptr;
         entry = VGNextListItem(&state->viewports)) {
        DestroyViewport(static_cast<ViewportEntry *>(entry)->viewport);
    }
    VGDeleteList(&state->viewports);

    state->selectedFont = nullptr;
    for (void *entry = VGFirstListItem(&state->fonts); entry != nullptr;
         entry = VGNextListItem(&state->fonts)) {
        ReleaseFontEntry(static_cast<FontEntry *>(entry));
    }
    VGDeleteList(&state->fonts);

    ReleaseChannelState(channel);
    return ResultOk;
}

namespace r3ddrv {

int32_t CloseChannelOperation(Channel *channel) { return CloseChannel(channel); }

int32_t SetBufferMode(Channel *channel, int32_t mode) {
    if (mode == channel->bufferMode) return ResultOk;
    ChannelState *state = channel->state;

    if (state->renderContext != 0) R3dDeleteRC(state->renderContext);
    int32_t option = mode == BufferModeDouble ? R3dDoubleBuffered : R3dSingleBuffered;
    state->renderContext = R3dCreateRC(state->deviceContext, option);
    if (state->renderContext == 0) {
        // No context: every later rendering call goes to handle 0, which the
        // rendering library refuses, and the next SetBufferMode tries again.
        channel->bufferMode = kBufferModeNone;
        return ResultNoContext;
    }
    SendWorkingState(state->renderContext, option);
    channel->bufferMode = mode;
    return ResultOk;
}

int32_t Present(Channel *channel) {
    DrawCursor(channel);
    R3dSwapBuffers(ContextOf(channel), kSwapFront);
    return ResultOk;
}

int32_t SelectChannelPalette(Channel *channel) {
    HDC deviceContext = channel->state->deviceContext;
    if ((GetDeviceCaps(deviceContext, RASTERCAPS) & RC_PALETTE) != 0) {
        HPALETTE palette = static_cast<HPALETTE>(GetCurrentObject(deviceContext, OBJ_PAL));
        SelectPalette(deviceContext, palette, 0);
        RealizePalette(deviceContext);
    }
    return ResultOk;
}

int32_t NoOp2(Channel *) { return ResultOk; }
int32_t NoOp18(Channel *) { return ResultOk; }

} // namespace r3ddrv
