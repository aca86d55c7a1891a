// The bytes of a paletted PNG as the decoder is given them: every palette
// padded to 256 black entries. stb_image (2.27) keeps the palette in an
// array it never clears and looks every pixel's index up in it without
// checking it against the palette's length, so an index past the palette
// read whatever its stack held before. Padded, such an index reads black,
// the same on every run; an index inside the palette reads as before.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Where the decoder is in the file's chunks. Bytes pass unchanged, apart
// from these: a palette chunk (PLTE) of 1 to 255 entries in a paletted
// image is given a length of 256 entries and its entries are followed by
// black ones, before its checksum, which the decoder does not check; a
// transparency chunk (tRNS) longer than the palette the file holds is given
// a length that the decoder refuses, as it refused the chunk before the
// padding; a chunk length beyond 2^31 - 1 (which PNG forbids, and which the
// decoder does not skip in step with the chunks) ends the bytes after its
// chunk's header. Other files pass unchanged.
struct PngPalettePadding {
    bool followsChunks;  // a PNG: its chunks are followed until its end chunk
    bool paletted;       // its header names a paletted image
    bool ended;          // nothing more is handed out
    uint8_t pending[21]; // a chunk's header (and for the image header its data)
    uint32_t pendingAt;
    uint32_t pendingCount;
    uint32_t dataLeft;    // of the current chunk, from the file
    uint32_t paddingLeft; // black entries' bytes after a palette's own
    uint32_t checksumLeft;
    uint32_t paletteEntries; // in the file's latest palette chunk
    bool headerSeen;
};

// Starts at the file's beginning (left there): a PNG by its signature is
// followed, anything else passes unchanged.
void StartPngPalettePadding(PngPalettePadding *padding, FILE *file);

// Up to size bytes of what the decoder is given from the file's position;
// fewer only where the file ends.
size_t ReadPadded(PngPalettePadding *padding, FILE *file, uint8_t *data, size_t size);

// Passes over count bytes of what the decoder is given.
void SkipPadded(PngPalettePadding *padding, FILE *file, uint32_t count);
