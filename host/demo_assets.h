// The files the demo's scenes load through the driver: images that the host
// paints itself and writes in four formats, the two BDF fonts it copies
// beside them, and those fonts enlarged for large frames. All live in one
// asset folder, which is the folder the host's file search looks in. At
// every start each file is checked (size and hash) against what the host
// would write now, and a missing, damaged or stale one is written anew.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Background panorama, JPEG, painted for the channel's size: a background is
// drawn pixel for pixel, so the picture is 4/3 of the channel high, enough
// for the camera's nod, and wide enough for its swing (repeating its
// periodic pattern for very wide channels). "sky-WxH.jpg".
struct SkySize {
    int32_t width, height;
};
SkySize SkySizeFor(int32_t channelWidth, int32_t channelHeight);
std::string SkyImageName(int32_t channelWidth, int32_t channelHeight);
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

// The whole-pixel scale of text and the overlay for a channel: 1 up to
// 959 x 719, then one more for every 480 x 360 (the smaller share decides).
int32_t TextScale(int32_t channelWidth, int32_t channelHeight);
// "6x12-x3.bdf": font enlarged factor times (bdf_scaling.h).
std::string ScaledFontName(const char *font, int32_t factor);

// A font as the scenes use it: one of the two BDF files, enlarged or not,
// and its cell.
struct FontChoice {
    const char *base; // kDefaultFont or kLargeFont
    int32_t factor;   // 1: the file itself
    int32_t cellWidth, cellHeight;
};
// The small and the large text font for a text scale. The driver keeps a
// code's glyph at code x glyph bytes within 16 bits, so a glyph of printable
// ASCII holds at most 516 bytes (rows padded to 32 bits): 6x12 grows to
// 24x48 at most, 12x24 to 24x48, and the large text of scales 3 and more is
// 6x12 five times (30x60).
FontChoice SmallTextFont(int32_t scale);
FontChoice LargeTextFont(int32_t scale);
std::string FontFileName(const FontChoice &font);

// Makes the folder if needed; writes every image a channel of width x height
// needs that is missing, damaged or stale; copies each font whose copy
// differs from fontSource's (when it has it); writes the enlarged fonts the
// channel's text scale needs. False, with a one-line reason, when a file
// cannot be written.
bool PrepareAssets(const char *assetFolder, const char *fontSource, int32_t width, int32_t height,
                   char *error, size_t capacity);
