// The files the demo's scenes load through the driver: images that the host
// paints itself and writes in four formats on first run, and the two BDF
// fonts it copies beside them. All live in one asset folder, which is the
// folder the host's file search looks in.
#pragma once

#include <stddef.h>

// Background panorama, JPEG, in two sizes: a background is drawn pixel for
// pixel, so small channels take the small one.
inline constexpr const char *kSkyImage = "sky.jpg";
inline constexpr const char *kSmallSkyImage = "sky-small.jpg";
// Texture of the turning cube, PNG.
inline constexpr const char *kCrateImage = "crate.png";
// Texture of the floor, BMP.
inline constexpr const char *kFloorImage = "floor.bmp";
// Keyed texture: its pure black texels are holes. TGA, lossless, so that
// black stays exactly black.
inline constexpr const char *kGrilleImage = "grille.tga";

// The default font the driver loads at channel open, and the larger one the
// demo loads itself.
inline constexpr const char *kDefaultFont = "6x12.bdf";
inline constexpr const char *kLargeFont = "12x24.bdf";

// Makes the folder if needed, writes every image that is missing and copies
// each font that is missing from fontSource (when it has it). False, with a
// one-line reason, when a file cannot be written.
bool PrepareAssets(const char *assetFolder, const char *fontSource, char *error, size_t capacity);
