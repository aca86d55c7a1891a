// A pass over a JPEG file before it reaches the decoder, refusing what the
// decoder of Debian's stb_image (2.27) does not check itself.
#pragma once

#include <stdio.h>

// False when the stream is a JPEG holding a Huffman table (DHT) with more
// than 256 codes: 2.27 writes such a table past the end of its arrays. True
// for anything else, files that are not JPEG at all included. The stream is
// read from its start and left at an unspecified position.
bool JpegTablesAreSound(FILE *file);
