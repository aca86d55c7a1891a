// The TGA and BMP length screen. The header is read as the decoder reads it,
// and only the variants it decodes are judged: whatever else it refuses from
// the header (unknown types, bad depths, sides beyond ImageMaxSide) keeps
// the decoder's own answer. The bound for each variant is the least the
// decoder reads before its last pixel, so no file it decodes in full is
// refused.
#include "pixel_data_screening.h"

#include <stdint.h>
#include <stdlib.h>

#include "hostsvc.h"

namespace {

constexpr size_t kTgaHeaderBytes = 18;
constexpr int64_t kTgaPixelsPerPacket = 128;
constexpr size_t kBmpFileHeaderBytes = 14;
// Enough for a TGA header and a BMP one through its compression field.
constexpr size_t kHeaderProbeBytes = kBmpFileHeaderBytes + 20;
constexpr uint32_t kBmpMaskBytes = 12;

uint32_t Read16(const uint8_t *at) { return at[0] | at[1] << 8; }
uint32_t Read32(const uint8_t *at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool SidesAreJudged(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= ImageMaxSide && height <= ImageMaxSide;
}

// The bytes a pixel or a palette entry takes in a TGA: 15-bit colours are
// stored in two bytes.
int64_t TgaBytesFor(uint32_t bits) { return (bits + 7) / 8; }

bool IsTgaDepth(uint32_t bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The least a TGA the decoder takes can hold, or 0 when it does not take the
// file or leaves its sides to its own checks.
int64_t TgaLeastBytes(const uint8_t *header) {
    uint32_t idLength = header[0];
    uint32_t colourMapType = header[1];
    uint32_t imageType = header[2];
    uint32_t paletteStart = Read16(header + 3);
    uint32_t paletteLength = Read16(header + 5);
    uint32_t paletteBits = header[7];
    int64_t width = Read16(header + 12);
    int64_t height = Read16(header + 14);
    uint32_t pixelBits = header[16];

    bool indexed = colourMapType == 1;
    if (colourMapType > 1 || !IsTgaDepth(pixelBits) || !SidesAreJudged(width, height)) return 0;
    if (indexed) {
        if (imageType != 1 && imageType != 9) return 0;
        if (!IsTgaDepth(paletteBits) || (pixelBits != 8 && pixelBits != 16)) return 0;
    } else if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11) {
        return 0;
    }

    // The decoder skips the palette's first-entry field as bytes before the
    // palette, so that counts as well.
    int64_t dataStart = kTgaHeaderBytes + idLength;
    if (indexed) dataStart += paletteStart + int64_t{paletteLength} * TgaBytesFor(paletteBits);
    int64_t pixels = width * height;
    int64_t pixelBytes = TgaBytesFor(pixelBits);
    bool runLength = imageType >= 8;
    if (!runLength) return dataStart + pixels * pixelBytes;
    int64_t packets = (pixels + kTgaPixelsPerPacket - 1) / kTgaPixelsPerPacket;
    return dataStart + packets * (1 + pixelBytes);
}

// The bytes of one BMP row before its padding, for the depths the decoder
// reads; 0 for any other.
int64_t BmpRowBytes(uint32_t bits, int64_t width) {
    switch (bits) {
    case 1: return (width + 7) / 8;
    case 4: return (width + 1) / 2;
    case 8: return width;
    case 16: return 2 * width;
    case 24: return 3 * width;
    case 32: return 4 * width;
    default: return 0;
    }
}

// The least a BMP the decoder takes can hold, or 0 as for a TGA. The pixels
// start at the header's offset, or where the headers end when the offset
// points inside them (the decoder then reads on from further on, never from
// earlier).
int64_t BmpLeastBytes(const uint8_t *header) {
    if (header[0] != 'B' || header[1] != 'M') return 0;
    int32_t offset = static_cast<int32_t>(Read32(header + 10));
    uint32_t infoSize = Read32(header + 14);
    if (offset < 0) return 0;
    const uint8_t *info = header + kBmpFileHeaderBytes;
    int64_t width, height;
    uint32_t planes, bits, compression = 0;
    if (infoSize == 12) {
        width = Read16(info + 4);
        height = Read16(info + 6);
        planes = Read16(info + 8);
        bits = Read16(info + 10);
    } else if (infoSize == 40 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        width = Read32(info + 4);
        height = llabs(static_cast<int32_t>(Read32(info + 8)));
        planes = Read16(info + 12);
        bits = Read16(info + 14);
        compression = Read32(info + 16);
    } else {
        return 0;
    }
    bool bitFields = compression == 3;
    if (planes != 1 || (compression != 0 && !bitFields) || !SidesAreJudged(width, height)) return 0;
    if (bitFields && bits != 16 && bits != 32) return 0;
    int64_t rowBytes = BmpRowBytes(bits, width);
    if (rowBytes == 0) return 0;

    int64_t headersEnd = kBmpFileHeaderBytes + infoSize;
    if (bitFields && (infoSize == 40 || infoSize == 56)) headersEnd += kBmpMaskBytes;
    int64_t dataStart = offset > headersEnd ? offset : headersEnd;
    int64_t stride = (rowBytes + 3) / 4 * 4;
    return dataStart + (height - 1) * stride + rowBytes;
}

} // namespace

bool PixelDataCanBeWhole(FILE *file) {
    // Bytes past the end read as 0, as the decoder reads them.
    uint8_t header[kHeaderProbeBytes] = {};
    if (fseek(file, 0, SEEK_SET) != 0) return true;
    size_t got = fread(header, 1, sizeof header, file);
    if (got == 0 || fseek(file, 0, SEEK_END) != 0) return true;
    long fileBytes = ftell(file);
    if (fileBytes < 0) return true;

    // A TGA is what the decoder tries last: a BMP or PNG signature, or a
    // JPEG start, has a second byte above 1 and is never taken for one.
    int64_t least = BmpLeastBytes(header);
    if (least == 0) least = TgaLeastBytes(header);
    return fileBytes >= least;
}
