// A pass over a TGA or BMP file before it reaches the decoder, refusing a
// file too short to hold the pixels its header declares. The decoder takes
// the whole image's memory and fills every pixel before it finds out.
#pragma once

#include <stdio.h>

// False when the stream is a TGA or BMP of a variant the decoder reads, with
// sides of 1..ImageMaxSide, that ends before the fewest bytes its declared
// pixels can be stored in: for an uncompressed image the header, palette and
// every pixel (the padding after the last BMP row aside); for a run-length
// TGA one packet of a count byte and a pixel for every 128 pixels. The
// decoder reads at least that much of any file it decodes, so a file refused
// here is one it would fill past the end of its data. True for anything
// else. The stream is read from its start and left at an unspecified
// position.
bool PixelDataCanBeWhole(FILE *file);
