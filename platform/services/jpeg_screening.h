// A pass over a JPEG file's marker segments before it reaches the decoder,
// refusing what the decoder of Debian's stb_image (2.27) does not check.
#pragma once

#include <stdio.h>

// False when the stream is a JPEG whose structure the decoder would mishandle:
// a Huffman table (DHT) with more than 256 codes, which 2.27 writes past its
// tables. True for anything else, including files that are not JPEG at all or
// end early: those are left to the decoder. The stream is read from its
// current position and left wherever the pass stopped.
bool JpegTablesAreSound(FILE *file);
