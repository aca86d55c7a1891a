// Image files the loader tests build byte by byte, for what stb_image_write
// cannot make: progressive JPEGs, JPEG frames followed by many empty scans,
// and paletted PNGs with chosen palettes and indices.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

// A progressive JPEG of width x height pixels, full-colour with no
// subsampling (or grey), in the ten scans an ordinary encoder writes for
// colour: the DC coefficients at half precision, then bands of AC
// coefficients per component, then the DC's last bit. colour(x, y) is
// 0xRRGGBB.
std::vector<uint8_t> ProgressiveJpeg(int32_t width, int32_t height,
                                     const std::function<uint32_t(int32_t, int32_t)> &colour);
// The number of scans ProgressiveJpeg writes.
inline constexpr int32_t kProgressiveJpegScans = 10;

// The layout of a frame followed by scans that hold no data: each scan is
// decoded over all its blocks, the missing bits read as zeros.
struct EmptyScans {
    int32_t width = 8;
    int32_t height = 8;
    int32_t components = 1;      // 1 or 3
    uint8_t lumaSampling = 0x11; // the first component's across and down factors
    int32_t scans = 1;
    bool interleaved = false;           // each scan names every component, or one in turn
    bool progressive = false;           // DC scans of a progressive frame
    int32_t scanMarkersBeforeFrame = 0; // 0xFF 0xDA pairs inside a comment before the frame
};
std::vector<uint8_t> JpegOfEmptyScans(const EmptyScans &layout);

// An 8 x 8 grey baseline JPEG whose one scan holds dataBytes zero bytes.
// Its tables make the bits long: the DC difference and every AC
// coefficient have 15 magnitude bits, after a 1-bit and a 9-bit code. Four
// bytes end inside the second coefficient's magnitude, which the decoder
// reads on past the end marker as zeros; 192 or more hold the whole block.
std::vector<uint8_t> JpegOfZeroBitScan(int32_t dataBytes);

// An 8-bit paletted PNG: the palette (0xRRGGBB each), an optional
// transparency chunk of that many entries, and the rows of indices, stored
// uncompressed.
std::vector<uint8_t> PalettedPng(int32_t width, int32_t height,
                                 const std::vector<uint32_t> &palette,
                                 const std::vector<uint8_t> &indices,
                                 uint32_t transparencyEntries = 0);
