// The JPEG screens.
//
// Tables: wherever the decoder takes a DHT segment from (between
// header segments, after a scan's entropy-coded data, after junk it skips),
// the bytes 0xFF 0xC4 come right before it. So every such pair in the file is
// read as the decoder would read a DHT there: the segment length, then per
// table a class and id byte and sixteen code counts, counting bytes past the
// end as 0 as the decoder does. A table whose counts sum to more than 256 is
// refused. A valid file is never refused: its tables hold at most 256 codes,
// and the pair cannot occur inside entropy-coded data, where 0xFF is always
// followed by 0 or a marker.
//
// Scans: the frame is found by walking the segments before it as the
// decoder walks them; past the frame, every SOS marker the decoder acts on,
// whether it meets it between segments, at the end of a scan's data or
// after bytes it skips, is the bytes 0xFF 0xDA in the file, and it reads
// the file once, from start to end. So counting those pairs after the frame
// counts at least the scans it decodes, and each is charged the blocks the
// decoder visits for the components its header names. A valid file holds
// the pair only at its scans (its frame, and any thumbnail in a segment
// before it, lie before the count starts).
#include "jpeg_screening.h"

namespace {

constexpr int kMarkerStart = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kHuffmanTables = 0xC4;
constexpr int32_t kMaxHuffmanCodes = 256;
constexpr int kStartOfScan = 0xDA;
constexpr int kRestartInterval = 0xDD;
constexpr int kQuantisationTables = 0xDB;
constexpr int kComment = 0xFE;
constexpr int kFirstApplication = 0xE0;
constexpr int kLastApplication = 0xEF;
constexpr int kMostComponents = 4;
constexpr int64_t kBlockSide = 8;

struct FrameComponent {
    int id;
    int64_t across; // blocks of the component in one MCU, across and down
    int64_t down;
    int64_t blocksWide; // blocks the component's own samples cover
    int64_t blocksHigh;
};

// The frame as the decoder lays it out: its MCU grid and each component's
// share of it.
struct Frame {
    int components;
    FrameComponent component[kMostComponents];
    int64_t mcusWide;
    int64_t mcusHigh;
};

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

// The next marker as the decoder reads one: 0xFF, any fill bytes of 0xFF,
// then the code. Between segments the decoder also skips other bytes until
// a 0xFF; -1 at the end of the file or, without skipping, at any other byte.
int NextMarker(FILE *file, bool skipOtherBytes) {
    for (;;) {
        int byte = fgetc(file);
        if (byte == EOF) return -1;
        if (byte == kMarkerStart) {
            while (byte == kMarkerStart)
                byte = fgetc(file);
            return byte == EOF ? -1 : byte;
        }
        if (!skipOtherBytes) return -1;
    }
}

int32_t ReadLength(FILE *file) {
    int high = fgetc(file);
    int low = fgetc(file);
    return high == EOF || low == EOF ? -1 : high << 8 | low;
}

// A segment before the frame, passed over as the decoder passes over the
// segments it accepts there; false for one it refuses.
bool SkipSegment(FILE *file, int marker) {
    int32_t length = ReadLength(file);
    if (marker == kRestartInterval) return length == 4 && fseek(file, 2, SEEK_CUR) == 0;
    bool known = marker == kQuantisationTables || marker == kHuffmanTables || marker == kComment ||
                 (marker >= kFirstApplication && marker <= kLastApplication);
    return known && length >= 2 && fseek(file, length - 2, SEEK_CUR) == 0;
}

int64_t CeilDivide(int64_t value, int64_t by) { return (value + by - 1) / by; }

// The frame header (baseline, extended or progressive), checked as the
// decoder checks it; false for a frame it refuses.
bool ReadFrameHeader(FILE *file, Frame *frame) {
    int32_t length = ReadLength(file);
    int precision = fgetc(file);
    int32_t height = ReadLength(file);
    int32_t width = ReadLength(file);
    int components = fgetc(file);
    if (length < 11 || precision != 8 || height < 1 || width < 1) return false;
    if (components != 1 && components != 3 && components != 4) return false;
    if (length != 8 + 3 * components) return false;
    int across[kMostComponents], down[kMostComponents];
    int mostAcross = 1, mostDown = 1;
    for (int i = 0; i < components; ++i) {
        frame->component[i].id = fgetc(file);
        int sampling = fgetc(file);
        int table = fgetc(file);
        if (sampling == EOF || table == EOF || table > 3) return false;
        across[i] = sampling >> 4;
        down[i] = sampling & 15;
        if (across[i] < 1 || across[i] > 4 || down[i] < 1 || down[i] > 4) return false;
        if (across[i] > mostAcross) mostAcross = across[i];
        if (down[i] > mostDown) mostDown = down[i];
    }
    frame->components = components;
    frame->mcusWide = CeilDivide(width, kBlockSide * mostAcross);
    frame->mcusHigh = CeilDivide(height, kBlockSide * mostDown);
    for (int i = 0; i < components; ++i) {
        if (mostAcross % across[i] != 0 || mostDown % down[i] != 0) return false;
        FrameComponent &component = frame->component[i];
        component.across = across[i];
        component.down = down[i];
        component.blocksWide = CeilDivide(CeilDivide(width * across[i], mostAcross), kBlockSide);
        component.blocksHigh = CeilDivide(CeilDivide(height * down[i], mostDown), kBlockSide);
    }
    return true;
}

// From the start of the file to the end of the frame header, as the
// decoder reads it; false when it would not read a frame.
bool ReadFrame(FILE *file, Frame *frame) {
    if (fseek(file, 0, SEEK_SET) != 0 || !StartsLikeJpeg(file)) return false;
    int marker = NextMarker(file, false);
    for (;;) {
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) return ReadFrameHeader(file, frame);
        if (marker < 0 || !SkipSegment(file, marker)) return false;
        marker = NextMarker(file, true);
    }
}

// The blocks the decoder visits for the scan whose header starts at the
// stream's position: for one component its own blocks, for several the MCU
// grid with each component's blocks in every MCU. 0 for a header the
// decoder refuses, where its decoding ends.
int64_t ScanBlocks(FILE *file, const Frame &frame) {
    int32_t length = ByteOrZero(file) << 8 | ByteOrZero(file);
    int count = ByteOrZero(file);
    if (count < 1 || count > frame.components || length != 6 + 2 * count) return 0;
    int64_t blocks = 0;
    for (int i = 0; i < count; ++i) {
        int id = ByteOrZero(file);
        int tables = ByteOrZero(file);
        if ((tables >> 4) > 3 || (tables & 15) > 3) return 0;
        const FrameComponent *named = nullptr;
        for (int c = 0; c < frame.components && named == nullptr; ++c)
            if (frame.component[c].id == id) named = &frame.component[c];
        if (named == nullptr) return 0;
        blocks += count == 1 ? named->blocksWide * named->blocksHigh
                             : frame.mcusWide * frame.mcusHigh * named->across * named->down;
    }
    return blocks;
}

} // namespace

bool JpegScanWorkFits(FILE *file) {
    Frame frame = {};
    if (!ReadFrame(file, &frame)) return true;
    uint32_t scans = 0;
    uint64_t blocks = 0;
    for (int previous = 0, byte = fgetc(file); byte != EOF; previous = byte, byte = fgetc(file)) {
        if (previous != kMarkerStart || byte != kStartOfScan) continue;
        if (++scans > JpegMostScans) return false;
        long resume = ftell(file);
        if (resume < 0) return true;
        blocks += static_cast<uint64_t>(ScanBlocks(file, frame));
        if (blocks > JpegMostScanBlocks) return false;
        if (fseek(file, resume, SEEK_SET) != 0) return true;
    }
    return true;
}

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
