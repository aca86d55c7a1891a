// The JPEG screen. Wherever the decoder takes a DHT segment from (between
// header segments, after a scan's entropy-coded data, after junk it skips),
// the bytes 0xFF 0xC4 come right before it. So every such pair in the file is
// read as the decoder would read a DHT there: the segment length, then per
// table a class and id byte and sixteen code counts, counting bytes past the
// end as 0 as the decoder does. A table whose counts sum to more than 256 is
// refused. A valid file is never refused: its tables hold at most 256 codes,
// and the pair cannot occur inside entropy-coded data, where 0xFF is always
// followed by 0 or a marker.
#include "jpeg_screening.h"

#include <stdint.h>

namespace {

constexpr int kMarkerStart = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kHuffmanTables = 0xC4;
constexpr int32_t kMaxHuffmanCodes = 256;

int ByteOrZero(FILE *file) {
    int byte = fgetc(file);
    return byte == EOF ? 0 : byte;
}

// The decoder's own test: 0xFF, any further 0xFF, then SOI.
bool StartsLikeJpeg(FILE *file) {
    int byte = fgetc(file);
    if (byte != kMarkerStart) return false;
    while (byte == kMarkerStart)
        byte = fgetc(file);
    return byte == kStartOfImage;
}

// The DHT segment whose length field starts at the stream's position.
bool SegmentTablesFit(FILE *file) {
    int32_t length = (ByteOrZero(file) << 8 | ByteOrZero(file)) - 2;
    while (length > 0) {
        int classAndId = ByteOrZero(file);
        if ((classAndId >> 4) > 1 || (classAndId & 15) > 3) return true; // the decoder stops here
        int32_t codes = 0;
        for (int i = 0; i < 16; ++i)
            codes += ByteOrZero(file);
        if (codes > kMaxHuffmanCodes) return false;
        length -= 17 + codes;
        if (fseek(file, codes, SEEK_CUR) != 0) return true;
    }
    return true;
}

} // namespace

bool JpegTablesAreSound(FILE *file) {
    if (fseek(file, 0, SEEK_SET) != 0 || !StartsLikeJpeg(file)) return true;
    for (int byte = fgetc(file); byte != EOF;) {
        if (byte != kMarkerStart) {
            byte = fgetc(file);
            continue;
        }
        byte = fgetc(file);
        if (byte != kHuffmanTables) continue;
        long resume = ftell(file);
        if (resume < 0) return true;
        if (!SegmentTablesFit(file)) return false;
        if (fseek(file, resume, SEEK_SET) != 0) return true;
        byte = fgetc(file);
    }
    return true;
}
