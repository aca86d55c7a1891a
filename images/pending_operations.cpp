// Placeholders for the image store, backgrounds and read-back until they are
// built: each does nothing and returns 0. This file goes when they land.
#include "image_store.h"
#include "../viewports/background.h"
#include "../viewports/read_frame.h"

int32_t LoadImage(Channel *, int32_t, const char **, const ImageAttributes *, int32_t) { return 0; }
int32_t SetImageAttributes(Channel *, int32_t, const ImageAttributes *) { return 0; }
int32_t GetImageSize(Channel *, int32_t, int32_t *, int32_t *) { return ResultNoSuchImage; }
float WrapAngle(float angle) { return angle; }
int32_t Clear(Viewport *, int32_t, int32_t) { return 0; }
int32_t ClearAlt(Viewport *, int32_t, int32_t) { return 0; }
int32_t EnableBackgroundImage(Viewport *, int32_t) { return 0; }
int32_t SetBackgroundColour(Viewport *, const ColourRGB *) { return 0; }
int32_t SetBackgroundImage(Viewport *, int32_t) { return 0; }
int32_t ScrollBackground(Viewport *, float, float, float) { return 0; }
void RefreshBackgrounds(Channel *) {}
void ForgetBackgroundImage(Channel *, const ImageEntry *) {}
int32_t ReadFrame(Viewport *, ImageDesc *) { return 0; }
int32_t UnloadImage(Channel *, int32_t) { return 0; }
