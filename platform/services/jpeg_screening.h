// A pass over a JPEG file before it reaches the decoder, refusing what the
// decoder of Debian's stb_image (2.27) does not check itself: Huffman tables
// it would overflow, and scans whose decoding would outlast the time a load
// may take.
#pragma once

#include <stdint.h>
#include <stdio.h>

// The decoder's work on one JPEG, bounded. It decodes every scan over all
// the blocks of the components the scan names, also when the scan holds no
// data (the missing bits read as zeros), so a small file that repeats an
// empty scan costs the image's blocks again and again, thousands of times
// within 64 KB, far past what a load may take (the reproducer's figures:
// docs/performance.md). An ordinary progressive file has about ten scans, a
// sequential one one per component; the bounds leave room for the most
// elaborate encoders' scripts. With the memory budget keeping the frame to
// about 4.8 million pixels, ten full-colour scans of the largest frame visit
// about a million blocks.
inline constexpr uint32_t JpegMostScans = 128;
inline constexpr uint64_t JpegMostScanBlocks = uint64_t{1} << 21;

// False when the stream is a JPEG holding a Huffman table (DHT) with more
// than 256 codes: 2.27 writes such a table past the end of its arrays. True
// for anything else, files that are not JPEG at all included. The stream is
// read from its start and left at an unspecified position.
bool JpegTablesAreSound(FILE *file);

// False when the stream is a JPEG whose frame the decoder would read and
// whose scans number more than JpegMostScans, or together make the decoder
// visit more than JpegMostScanBlocks 8 x 8 blocks. True for anything else,
// files that are not JPEG included. The stream is read from its start and
// left at an unspecified position.
bool JpegScanWorkFits(FILE *file);
