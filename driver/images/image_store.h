// The image and texture store: the channel operations that load, unload,
// describe and size the channel's background images and textures.
#pragma once

#include "image_entries.h"

enum ImageKind : int32_t { ImageKindBackground = 0, ImageKindTexture = 2 };

int32_t LoadImage(Channel *channel, int32_t id, const char **nameRef,
                  const ImageAttributes *attributes, int32_t kind);
int32_t UnloadImage(Channel *channel, int32_t id);
int32_t SetImageAttributes(Channel *channel, int32_t id, const ImageAttributes *attributes);
int32_t GetImageSize(Channel *channel, int32_t id, int32_t *width, int32_t *height);

// Brings an angle into [0, 2 pi] in single precision.
float WrapAngle(float angle);
