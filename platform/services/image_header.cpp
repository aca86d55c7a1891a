// The declared sides of PNG, JPEG, BMP and TGA files. Each format is told as
// the decoder tells it (PNG and BMP by their signatures, JPEG by its start
// marker, TGA by the fields the decoder tests, tried last), so a file is
// never measured as a format the decoder would not take it for.
#include "image_header.h"

#include <string.h>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kProbeBytes = 32;

uint32_t Read16LE(const uint8_t *at) { return at[0] | at[1] << 8; }
uint32_t Read32LE(const uint8_t *at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
uint32_t Read32BE(const uint8_t *at) {
    return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

bool PngSize(const uint8_t *header, DeclaredSize *size) {
    if (memcmp(header, kPngSignature, sizeof kPngSignature) != 0) return false;
    if (memcmp(header + 12, "IHDR", 4) != 0) return false;
    size->width = Read32BE(header + 16);
    size->height = Read32BE(header + 20);
    return true;
}

bool BmpSize(const uint8_t *header, DeclaredSize *size) {
    if (header[0] != 'B' || header[1] != 'M') return false;
    uint32_t infoSize = Read32LE(header + 14);
    if (infoSize == 12) {
        size->width = Read16LE(header + 18);
        size->height = Read16LE(header + 20);
    } else if (infoSize == 40 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        size->width = static_cast<int32_t>(Read32LE(header + 18));
        int64_t height = static_cast<int32_t>(Read32LE(header + 22));
        size->height = height < 0 ? -height : height;
    } else {
        return false;
    }
    return true;
}

bool IsTgaDepth(uint32_t bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool TgaSize(const uint8_t *header, DeclaredSize *size) {
    uint32_t colourMapType = header[1];
    uint32_t imageType = header[2];
    uint32_t pixelBits = header[16];
    if (colourMapType > 1 || !IsTgaDepth(pixelBits)) return false;
    if (colourMapType == 1) {
        if (imageType != 1 && imageType != 9) return false;
        if (!IsTgaDepth(header[7]) || (pixelBits != 8 && pixelBits != 16)) return false;
    } else if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11) {
        return false;
    }
    size->width = Read16LE(header + 12);
    size->height = Read16LE(header + 14);
    return size->width >= 1 && size->height >= 1;
}

// The frame header of a JPEG: markers are walked from the start, each
// segment skipped by its length, up to the first frame the decoder reads.
bool JpegSize(FILE *file, DeclaredSize *size) {
    if (fseek(file, 2, SEEK_SET) != 0) return false;
    for (;;) {
        int byte = fgetc(file);
        if (byte != 0xFF) return false;
        int marker;
        do {
            marker = fgetc(file);
        } while (marker == 0xFF);
        if (marker == EOF || marker == 0xD9 || marker == 0xDA) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        uint8_t length[2];
        if (fread(length, 1, 2, file) != 2) return false;
        long segment = (length[0] << 8 | length[1]) - 2;
        if (segment < 0) return false;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            uint8_t frame[5];
            if (fread(frame, 1, sizeof frame, file) != sizeof frame || frame[0] != 8) return false;
            size->height = frame[1] << 8 | frame[2];
            size->width = frame[3] << 8 | frame[4];
            return true;
        }
        if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            return false; // a frame the decoder does not read
        }
        if (fseek(file, segment, SEEK_CUR) != 0) return false;
    }
}

} // namespace

bool ReadDeclaredSize(FILE *file, DeclaredSize *size) {
    uint8_t header[kProbeBytes] = {};
    if (fseek(file, 0, SEEK_SET) != 0) return false;
    size_t got = fread(header, 1, sizeof header, file);
    if (got < 2) return false;
    if (header[0] == 0xFF && header[1] == 0xD8) return JpegSize(file, size);
    if (got < sizeof header) return false;
    return PngSize(header, size) || BmpSize(header, size) || TgaSize(header, size);
}
