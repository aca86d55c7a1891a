// Viewport creation and destruction, its rectangle in the rendering context,
// and the render mode that chooses its drawing routines.
#pragma once

#include "core/driver_records.h"

namespace r3ddrv {

int32_t CreateViewport(Viewport *viewport);
int32_t DestroyViewport(Viewport *viewport);
int32_t SetRenderMode(Viewport *viewport, int32_t mode);
int32_t SetViewportOrigin(Viewport *viewport, int32_t x, int32_t y);
int32_t SetViewportSize(Viewport *viewport, int32_t width, int32_t height);

// The template copied into every new viewport.
extern const ViewportOps kViewportOps;

// viewportFlags bits.
inline constexpr int32_t ViewportSizeSet = 0x1;
inline constexpr int32_t ViewportOriginSet = 0x2;

} // namespace r3ddrv
