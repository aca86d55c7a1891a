// Clearing and the background image of a viewport: the buffer clear, the
// bitmap drawn behind the scene, its binding, enabling and placement from the
// view angles, the clear colour, and the re-binding after image loads.
#include "background.h"

#include "hostsvc.h"
#include "core/colour.h"
#include "core/image_lookup.h"
#include "core/state_access.h"
#include "core/wrap_angle.h"

namespace r3ddrv {

namespace {

// The bit SetRenderMode sets from the render mode.
constexpr uint32_t kRenderModeBit = R3dBitDepth;

constexpr float kMinAngularWidth = 9.9999997e-07f; // bit pattern 0x358637BD

// trunc toward zero into an int. Positions far outside any frame saturate,
// and a NaN (from NaN angles) lands at the far left or top.
int32_t TruncPosition(double value) {
    if (value != value) return INT32_MIN;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

double SizeOf(int32_t size) { return static_cast<double>(static_cast<uint32_t>(size)); }

// The background bitmap behind the scene, with the render mode's bit off
// while it is drawn. Apart from Clear, so that a plain clear carries none
// of its registers.
[[gnu::noinline]] int32_t DrawBackgroundImage(R3dContext context, const ViewportState *state) {
    bool modeBitWasOn = (R3dGetState(context, R3dEnableBits) & kRenderModeBit) != 0;
    R3dSetState(context, R3dDisableBits, kRenderModeBit);
    const ImageDesc &image = state->backgroundImage->image;
    R3dBitmap(context, 0, R3dColourBitsPerPixel, static_cast<uint16_t>(image.width),
              static_cast<uint16_t>(image.height), image.pitch, 0, 0, state->backgroundX,
              state->backgroundY, 0, image.pixels);
    if (modeBitWasOn) R3dSetState(context, R3dEnableBits, kRenderModeBit);
    return ResultOk;
}

} // namespace

int32_t Clear(Viewport *viewport, int32_t colourFlag, int32_t depthFlag) {
    R3dContext context = ContextOf(viewport);
    // Formed without branches: a clear is a handful of instructions around one call.
    const int32_t mask = R3dClearColourBuffer * static_cast<int32_t>(colourFlag != 0) |
                         R3dClearDepthBuffer * static_cast<int32_t>(depthFlag != 0);
    if (mask != 0) R3dClearBuffers(context, mask);

    const ViewportState *state = viewport->state;
    if (state->backgroundEnabled == 1 && state->backgroundImage != nullptr)
        return DrawBackgroundImage(context, state);
    return ResultOk;
}

int32_t ClearAlt(Viewport *viewport, int32_t colourFlag, int32_t depthFlag) {
    return Clear(viewport, colourFlag, depthFlag);
}

int32_t EnableBackgroundImage(Viewport *viewport, int32_t enable) {
    ViewportState *state = viewport->state;
    if (enable != 0 && state->backgroundImage != nullptr) {
        state->backgroundEnabled = 1;
        ScrollBackground(viewport, 0.0f, 0.0f, 0.0f);
    } else {
        state->backgroundEnabled = 0;
    }
    return ResultOk;
}

int32_t SetBackgroundImage(Viewport *viewport, int32_t id) {
    ViewportState *state = viewport->state;
    ImageEntry *entry = FindImageEntry(StateOf(ChannelOf(viewport)), id);
    state->backgroundImage = entry;
    if (entry != nullptr) state->backgroundImageId = id;
    return ResultOk;
}

int32_t ScrollBackground(Viewport *viewport, float firstAngle, float secondAngle, float) {
    ViewportState *state = viewport->state;
    const ImageEntry *entry = state->backgroundImage;
    if (entry == nullptr) return ResultOk;

    float first = WrapAngle(firstAngle);
    float second = WrapAngle(secondAngle);

    // A difference below -pi is left as it is.
    float verticalDifference = first - entry->attributes.verticalAngle;
    if (verticalDifference > kPi) verticalDifference = verticalDifference - kTwoPi;
    float horizontalDifference = second - entry->attributes.horizontalAngle;
    if (horizontalDifference > kPi) horizontalDifference = horizontalDifference - kTwoPi;

    // Pixels per radian, from the image's width, for both axes.
    float angularWidth = entry->attributes.angularWidth;
    float pixelsPerRadian = 0.0f;
    if (angularWidth >= kMinAngularWidth) {
        pixelsPerRadian = static_cast<float>(
            static_cast<float>(static_cast<uint32_t>(entry->image.width)) / angularWidth);
    }

    double k = pixelsPerRadian;
    state->backgroundX = TruncPosition(-0.5 * SizeOf(entry->image.width) -
                                       static_cast<double>(horizontalDifference) * k +
                                       0.5 * SizeOf(viewport->width));
    state->backgroundY =
        TruncPosition(-0.5 * SizeOf(entry->image.height) -
                      static_cast<double>(verticalDifference) * k + 0.5 * SizeOf(viewport->height));
    return ResultOk;
}

int32_t SetBackgroundColour(Viewport *viewport, const ColourRGB *colour) {
    if (colour == nullptr) return ResultOk;
    ColourRGB clamped = ClampColour(*colour);
    viewport->state->backgroundColour = clamped;
    return R3dSetState(ContextOf(viewport), R3dClearColour, PackOpaque(clamped));
}

void RefreshBackgrounds(Channel *channel) {
    KeyedList *viewports = &StateOf(channel)->viewports;
    for (void *item = VGFirstListItem(viewports); item != nullptr;
         item = VGNextListItem(viewports)) {
        Viewport *viewport = static_cast<ViewportEntry *>(item)->viewport;
        ViewportState *state = viewport->state;
        if (state->backgroundEnabled != 1) continue;
        SetBackgroundImage(viewport, state->backgroundImageId);
        EnableBackgroundImage(viewport, 1);
    }
}

void ForgetBackgroundImage(Channel *channel, const ImageEntry *entry) {
    // Only the reference goes: backgroundEnabled and backgroundImageId stay,
    // so a later successful load under the id binds its new entry again.
    KeyedList *viewports = &StateOf(channel)->viewports;
    for (void *item = VGFirstListItem(viewports); item != nullptr;
         item = VGNextListItem(viewports)) {
        ViewportState *state = static_cast<ViewportEntry *>(item)->viewport->state;
        if (state->backgroundImage == entry) state->backgroundImage = nullptr;
    }
}

} // namespace r3ddrv
