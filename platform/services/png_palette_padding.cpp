// The palette padding of paletted PNGs. The decoder reads a PNG chunk by
// chunk, each a length, a type, the data and a checksum, from the start to
// the end chunk, and reads every chunk it accepts exactly to its end, so
// following the same chunks here keeps step with it: each chunk's header
// (and the image header's data) is read ahead, changed where it must be,
// and handed out before the rest of the chunk passes.
#include "png_palette_padding.h"

#include <string.h>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kChunkHeaderBytes = 8;
constexpr uint32_t kImageHeaderBytes = 13;
constexpr uint32_t kChecksumBytes = 4;
constexpr uint32_t kEntryBytes = 3;
constexpr uint32_t kMostEntries = 256;
constexpr uint32_t kLongestChunk = 0x7FFFFFFFu;
constexpr uint32_t kRefusedLength = 0xFFFFFFFFu; // beyond any palette's entries
constexpr uint8_t kPalettedColourType = 3;

uint32_t Read32BE(const uint8_t *at) {
    return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}
void Put32BE(uint8_t *at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

bool IsType(const uint8_t *header, const char *type) { return memcmp(header + 4, type, 4) == 0; }

// The next chunk's header read ahead, and what follows it decided.
void StartChunk(PngPalettePadding *padding, FILE *file) {
    uint8_t *header = padding->pending;
    padding->pendingAt = 0;
    padding->pendingCount = static_cast<uint32_t>(fread(header, 1, kChunkHeaderBytes, file));
    if (padding->pendingCount < kChunkHeaderBytes) {
        padding->followsChunks = false; // the file ends here
        return;
    }
    uint32_t length = Read32BE(header);
    padding->dataLeft = length;
    padding->paddingLeft = 0;
    padding->checksumLeft = kChecksumBytes;
    if (IsType(header, "IEND")) {
        padding->followsChunks = false; // the decoder reads no chunk after it
        padding->dataLeft = padding->checksumLeft = 0;
    } else if (length > kLongestChunk) {
        padding->ended = true; // after the header
        padding->dataLeft = padding->checksumLeft = 0;
    } else if (IsType(header, "IHDR") && length == kImageHeaderBytes && !padding->headerSeen) {
        padding->pendingCount +=
            static_cast<uint32_t>(fread(header + kChunkHeaderBytes, 1, kImageHeaderBytes, file));
        padding->dataLeft = 0;
        padding->headerSeen = true;
        padding->paletted = padding->pendingCount == kChunkHeaderBytes + kImageHeaderBytes &&
                            header[kChunkHeaderBytes + 9] == kPalettedColourType;
    } else if (padding->paletted && IsType(header, "PLTE") && length % kEntryBytes == 0 &&
               length <= kMostEntries * kEntryBytes) {
        // The decoder refuses an empty palette later, and a full one needs
        // nothing.
        padding->paletteEntries = length / kEntryBytes;
        if (length > 0) {
            padding->paddingLeft = kMostEntries * kEntryBytes - length;
            Put32BE(header, kMostEntries * kEntryBytes);
        }
    } else if (padding->paletted && IsType(header, "tRNS") && padding->paletteEntries > 0 &&
               length > padding->paletteEntries) {
        Put32BE(header, kRefusedLength);
    }
}

} // namespace

void StartPngPalettePadding(PngPalettePadding *padding, FILE *file) {
    *padding = PngPalettePadding{};
    uint8_t signature[sizeof kSignature] = {};
    size_t got = fread(signature, 1, sizeof signature, file);
    padding->followsChunks = got == sizeof signature && memcmp(signature, kSignature, got) == 0;
    padding->dataLeft = padding->followsChunks ? sizeof kSignature : 0;
    fseek(file, 0, SEEK_SET);
}

size_t ReadPadded(PngPalettePadding *padding, FILE *file, uint8_t *data, size_t size) {
    size_t given = 0;
    while (given < size) {
        size_t wanted = size - given;
        if (padding->pendingAt < padding->pendingCount) {
            size_t count = padding->pendingCount - padding->pendingAt;
            if (count > wanted) count = wanted;
            memcpy(data + given, padding->pending + padding->pendingAt, count);
            padding->pendingAt += static_cast<uint32_t>(count);
            given += count;
        } else if (padding->ended) {
            break;
        } else if (padding->dataLeft > 0 || padding->paddingLeft > 0 || padding->checksumLeft > 0) {
            if (padding->dataLeft == 0 && padding->paddingLeft > 0) {
                size_t count = padding->paddingLeft < wanted ? padding->paddingLeft : wanted;
                memset(data + given, 0, count);
                padding->paddingLeft -= static_cast<uint32_t>(count);
                given += count;
                continue;
            }
            uint32_t *left = padding->dataLeft > 0 ? &padding->dataLeft : &padding->checksumLeft;
            size_t count = *left < wanted ? *left : wanted;
            size_t got = fread(data + given, 1, count, file);
            *left -= static_cast<uint32_t>(got);
            given += got;
            if (got < count) break; // the file ends here
        } else if (!padding->followsChunks) {
            given += fread(data + given, 1, wanted, file);
            break;
        } else {
            StartChunk(padding, file);
        }
    }
    return given;
}

void SkipPadded(PngPalettePadding *padding, FILE *file, uint32_t count) {
    // Chunk data and whatever follows the chunks are passed over in the
    // file; the rest is read and dropped.
    while (count > 0) {
        bool inFile =
            padding->pendingAt == padding->pendingCount && !padding->ended &&
            (padding->dataLeft > 0 ||
             (!padding->followsChunks && padding->paddingLeft == 0 && padding->checksumLeft == 0));
        if (inFile) {
            uint32_t step =
                padding->followsChunks && padding->dataLeft < count ? padding->dataLeft : count;
            if (padding->followsChunks) padding->dataLeft -= step;
            fseek(file, step, SEEK_CUR);
            count -= step;
            continue;
        }
        uint8_t dropped[64];
        size_t step =
            ReadPadded(padding, file, dropped, count < sizeof dropped ? count : sizeof dropped);
        if (step == 0) return;
        count -= static_cast<uint32_t>(step);
    }
}
