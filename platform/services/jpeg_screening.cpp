// The JPEG screen: walks SOI, the marker segments and the entropy-coded data
// after each SOS (which may be followed by more tables in progressive files)
// until EOI, and counts the codes of every Huffman table.
#include "jpeg_screening.h"

#include <stdint.h>

namespace {

constexpr int kMarkerStart = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;
constexpr int kHuffmanTables = 0xC4;
constexpr int kMaxHuffmanCodes = 256;

bool IsStandalone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == kStartOfImage;
}

// The marker after the entropy-coded data of a scan: 0xFF followed by a byte
// that is neither a stuffed 0 nor a restart marker. EOF when the file ends.
int MarkerAfterScan(FILE *file) {
    for (int byte = fgetc(file); byte != EOF;) {
        if (byte != kMarkerStart) {
            byte = fgetc(file);
            continue;
        }
        int next = fgetc(file);
        while (next == kMarkerStart)
            next = fgetc(file);
        if (next == EOF) return EOF;
        if (next != 0 && !(next >= 0xD0 && next <= 0xD7)) return next;
        byte = fgetc(file);
    }
    return EOF;
}

// The tables of one DHT segment; false when one has too many codes.
bool TablesFit(FILE *file, int32_t length) {
    while (length >= 17) {
        if (fgetc(file) == EOF) return true;
        int32_t codes = 0;
        for (int i = 0; i < 16; ++i) {
            int count = fgetc(file);
            if (count == EOF) return true;
            codes += count;
        }
        if (codes > kMaxHuffmanCodes) return false;
        length -= 17 + codes;
        if (length < 0) return true; // the decoder reports the short segment itself
        if (fseek(file, codes, SEEK_CUR) != 0) return true;
    }
    return true;
}

} // namespace

bool JpegTablesAreSound(FILE *file) {
    if (fgetc(file) != kMarkerStart || fgetc(file) != kStartOfImage) return true;
    int marker = kStartOfImage;
    for (;;) {
        if (marker == kStartOfScan) {
            marker = MarkerAfterScan(file);
        } else {
            int byte = fgetc(file);
            if (byte != kMarkerStart) return true; // not where a marker belongs: the decoder's call
            do {
                byte = fgetc(file);
            } while (byte == kMarkerStart);
            marker = byte;
        }
        if (marker == EOF || marker == kEndOfImage) return true;
        if (IsStandalone(marker)) continue;

        int high = fgetc(file);
        int low = fgetc(file);
        if (high == EOF || low == EOF) return true;
        int32_t length = (high << 8 | low) - 2;
        if (length < 0) return true;
        if (marker == kHuffmanTables) {
            long start = ftell(file);
            if (!TablesFit(file, length)) return false;
            if (start < 0 || fseek(file, start + length, SEEK_SET) != 0) return true;
        } else if (fseek(file, length, SEEK_CUR) != 0) {
            return true;
        }
    }
}
