// What an entry keeps of the host's ImageAttributes: the placement angles of
// a background image, the filtering and modulation choices of a texture.
#pragma once

#include "core/image_entries.h"

namespace r3ddrv {

// A null record counts as the all-zero one.
void ApplyImageAttributes(ImageEntry *entry, const ImageAttributes *attributes);
void ApplyTextureAttributes(TextureEntry *entry, const ImageAttributes *attributes);

} // namespace r3ddrv
