// The hand-built image files of the loader tests. The JPEG encoder is the
// plainest that is still real: a floating-point DCT, one flat quantisation
// table, and Huffman tables that give every symbol a code of the same length.
#include "crafted_images.h"

#include <math.h>

#include <array>

namespace {

using Bytes = std::vector<uint8_t>;

// Only the low 16 bits are written, high byte first; Put32BE relies on this when it passes its
// whole value for the lower half.
void Put16BE(Bytes &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
void Put32BE(Bytes &out, uint32_t value) {
    Put16BE(out, value >> 16);
    Put16BE(out, value);
}

// The length field counts its own two bytes but not the marker, so an empty payload gives length 2
// and a payload must not exceed 65,533 bytes.
void Segment(Bytes &out, uint8_t marker, const Bytes &payload) {
    out.push_back(0xFF);
    out.push_back(marker);
    Put16BE(out, static_cast<uint32_t>(payload.size() + 2));
    out.insert(out.end(), payload.begin(), payload.end());
}

// ---------------------------------------------------------------- JPEG

constexpr double kPi = 3.14159265358979323846;
// Blocks divides by this step and ProgressiveJpeg writes it into the quantisation table; the two
// must agree for the decoder to restore the coefficients' scale.
constexpr int kQuantiser = 2;
// When all codes of a table have one length, JPEG numbers them 0, 1, 2 in symbol order, so a
// symbol's code is its position in the list. 12 of 16 codes, and 162 of 256, also leave the
// all-ones code unused, as JPEG requires.
constexpr int kDcCodeBits = 4; // 12 DC symbols
constexpr int kAcCodeBits = 8; // 162 AC symbols

// The AC symbols: end of band, sixteen zeros, and every run with every size.
std::vector<uint8_t> AcSymbols() {
    std::vector<uint8_t> symbols = {0x00, 0xF0};
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size)
            symbols.push_back(static_cast<uint8_t>(run << 4 | size));
    return symbols;
}

// The table segment: DC table 0 and AC table 0, every code of one length.
Bytes HuffmanTables(const std::vector<uint8_t> &acSymbols) {
    // Each table is an identifier byte (0x00 here, 0x10 for the AC table below), sixteen counts of
    // codes by length, then the symbols in code order.
    Bytes payload = {0x00};
    for (int length = 1; length <= 16; ++length)
        payload.push_back(length == kDcCodeBits ? 12 : 0);
    for (uint8_t size = 0; size < 12; ++size)
        payload.push_back(size);
    payload.push_back(0x10);
    for (int length = 1; length <= 16; ++length)
        payload.push_back(length == kAcCodeBits ? static_cast<uint8_t>(acSymbols.size()) : 0);
    payload.insert(payload.end(), acSymbols.begin(), acSymbols.end());
    return payload;
}

// The zigzag order: position i of the stream holds coefficient kZigzag[i]
// (row * 8 + column).
std::array<int, 64> Zigzag() {
    std::array<int, 64> order{};
    int i = 0;
    // Walks the 15 diagonals of constant row + column, upwards on even sums and downwards on odd
    // ones: 0, then 1, 8, then 16, 9, 2. Diagonals past the seventh also run through places
    // outside the grid, which the range check drops.
    for (int sum = 0; sum < 15; ++sum) {
        for (int step = 0; step <= sum; ++step) {
            int row = sum % 2 == 0 ? sum - step : step;
            int column = sum - row;
            if (row < 8 && column < 8) order[i++] = row * 8 + column;
        }
    }
    return order;
}

// Packs bits into bytes, highest bit first, appending to a buffer it does not own. Finish must be
// called before anything else is appended, or the last partial byte is lost.
struct BitWriter {
    Bytes *out;
    uint32_t buffer = 0;
    int count = 0;
    void Put(uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            buffer = buffer << 1 | ((bits >> i) & 1);
            if (++count == 8) {
                out->push_back(static_cast<uint8_t>(buffer));
                // A 0xFF byte in scan data is followed by a zero so that the decoder does not take
                // it for the start of a marker.
                if ((buffer & 0xFF) == 0xFF) out->push_back(0);
                buffer = 0;
                count = 0;
            }
        }
    }
    // Pads the last byte with ones; Put resets the count at eight, which ends the loop. On a byte
    // boundary nothing is written.
    void Finish() {
        while (count != 0)
            Put(1, 1);
    }
};

// The number of bits in the absolute value: 0 gives 0, 1 gives 1, and both 5 and -5 give 3.
int MagnitudeBits(int value) {
    int magnitude = value < 0 ? -value : value;
    int bits = 0;
    while (magnitude > 0) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

// A value's size category and its bits, as JPEG codes differences and
// coefficients.
void PutValue(BitWriter &bits, int value, int size) {
    if (size == 0) return;
    // Negative values are offset so that their first bit is 0: with size 3, 5 is written as 101
    // and -5 as -5 + 8 - 1 = 2, or 010.
    uint32_t code =
        value >= 0 ? static_cast<uint32_t>(value) : static_cast<uint32_t>(value + (1 << size) - 1);
    bits.Put(code, size);
}

using Block = std::array<int, 64>; // quantised, in zigzag order

// Every 8 x 8 block of each component, in rows of blocks.
std::vector<std::vector<Block>> Blocks(int32_t width, int32_t height, int components,
                                       const std::function<uint32_t(int32_t, int32_t)> &colour) {
    const std::array<int, 64> zigzag = Zigzag();
    // Partial blocks count as whole ones: a width of 9 takes two blocks across.
    int32_t across = (width + 7) / 8, down = (height + 7) / 8;
    std::vector<std::vector<Block>> blocks(components, std::vector<Block>(across * down));
    for (int32_t by = 0; by < down; ++by) {
        for (int32_t bx = 0; bx < across; ++bx) {
            double samples[3][64];
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // Past the right or bottom edge the last pixel is repeated, so colour is asked
                    // only for positions inside the picture.
                    int32_t px = bx * 8 + x < width ? bx * 8 + x : width - 1;
                    int32_t py = by * 8 + y < height ? by * 8 + y : height - 1;
                    uint32_t c = colour(px, py);
                    double r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                    // Luma is shifted down by 128 to centre it on zero; the two colour differences
                    // below are centred already.
                    samples[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
                    samples[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
                    samples[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
                }
            }
            for (int comp = 0; comp < components; ++comp) {
                Block &block = blocks[comp][by * across + bx];
                // Coefficients are stored in stream order, so a scan's start and end index the
                // block directly.
                for (int i = 0; i < 64; ++i) {
                    int v = zigzag[i] / 8, u = zigzag[i] % 8;
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += samples[comp][y * 8 + x] * cos((2 * x + 1) * u * kPi / 16) *
                                   cos((2 * y + 1) * v * kPi / 16);
                    double cu = u == 0 ? sqrt(0.5) : 1, cv = v == 0 ? sqrt(0.5) : 1;
                    // The cosine sum is scaled as JPEG defines it, then quantised. A flat white
                    // block has luma samples of 127: 64 * 127 * 0.5 / 4 = 1016, stored as 508.
                    block[i] = static_cast<int>(lround(sum * cu * cv / 4 / kQuantiser));
                }
            }
        }
    }
    return blocks;
}

struct ScanScript {
    int component; // -1: every component (DC scans)
    int start, end;
    // Successive approximation: low is the number of low bits this scan leaves out, high the
    // number the previous scan of the same coefficients left out, or 0 for a first scan.
    int high, low;
};

Bytes ScanHeader(const ScanScript &scan, int components) {
    Bytes payload;
    int count = scan.component < 0 ? components : 1;
    payload.push_back(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) {
        // Component identifiers count from 1, matching the frame header; the zero after each
        // selects DC table 0 and AC table 0.
        payload.push_back(static_cast<uint8_t>((scan.component < 0 ? i : scan.component) + 1));
        payload.push_back(0x00);
    }
    payload.push_back(static_cast<uint8_t>(scan.start));
    payload.push_back(static_cast<uint8_t>(scan.end));
    payload.push_back(static_cast<uint8_t>(scan.high << 4 | scan.low));
    return payload;
}

void AcBand(BitWriter &bits, const Block &block, int start, int end,
            const std::vector<uint8_t> &acSymbols) {
    // Sends a symbol's position in the list as its code, which holds only while HuffmanTables was
    // given the same list.
    auto symbol = [&](uint8_t value) {
        for (size_t i = 0; i < acSymbols.size(); ++i)
            if (acSymbols[i] == value) bits.Put(static_cast<uint32_t>(i), kAcCodeBits);
    };
    int run = 0;
    for (int k = start; k <= end; ++k) {
        if (block[k] == 0) {
            ++run;
            continue;
        }
        // A symbol can carry at most 15 zeros, so longer runs first send 0xF0 for sixteen each. A
        // run of 20 before a value of size 3 becomes 0xF0, then 0x43.
        for (; run > 15; run -= 16)
            symbol(0xF0);
        int size = MagnitudeBits(block[k]);
        symbol(static_cast<uint8_t>(run << 4 | size));
        PutValue(bits, block[k], size);
        run = 0;
    }
    // Trailing zeros need no run symbols. A band whose last coefficient is not zero gets no end
    // symbol, as the decoder has already reached the band's end.
    if (run > 0) symbol(0x00); // the end of this block's band
}

} // namespace

std::vector<uint8_t> ProgressiveJpeg(int32_t width, int32_t height,
                                     const std::function<uint32_t(int32_t, int32_t)> &colour) {
    constexpr int kComponents = 3;
    const std::vector<uint8_t> acSymbols = AcSymbols();
    const std::vector<std::vector<Block>> blocks = Blocks(width, height, kComponents, colour);
    // The order matters: the first scan sends the DC values without their lowest bit, and the last
    // one supplies it. The AC bands between are sent at full precision.
    const ScanScript script[kProgressiveJpegScans] = {
        {-1, 0, 0, 0, 1}, {0, 1, 2, 0, 0},  {0, 3, 5, 0, 0}, {0, 6, 14, 0, 0}, {0, 15, 63, 0, 0},
        {1, 1, 5, 0, 0},  {1, 6, 63, 0, 0}, {2, 1, 5, 0, 0}, {2, 6, 63, 0, 0}, {-1, 0, 0, 1, 0},
    };

    Bytes out = {0xFF, 0xD8};
    Bytes quantisation = {0x00};
    quantisation.insert(quantisation.end(), 64, kQuantiser);
    Segment(out, 0xDB, quantisation);
    Bytes frame = {8};
    Put16BE(frame, static_cast<uint32_t>(height));
    Put16BE(frame, static_cast<uint32_t>(width));
    frame.push_back(kComponents);
    for (int comp = 0; comp < kComponents; ++comp)
        frame.insert(frame.end(), {static_cast<uint8_t>(comp + 1), 0x11, 0x00});
    Segment(out, 0xC2, frame);
    Segment(out, 0xC4, HuffmanTables(acSymbols));

    for (const ScanScript &scan : script) {
        Segment(out, 0xDA, ScanHeader(scan, kComponents));
        // Each scan starts with an empty writer on a byte boundary, and Finish pads it out before
        // the next marker.
        BitWriter bits{&out};
        if (scan.component < 0) {
            int predicted[kComponents] = {};
            for (size_t b = 0; b < blocks[0].size(); ++b) {
                for (int comp = 0; comp < kComponents; ++comp) {
                    int dc = blocks[comp][b][0];
                    if (scan.high == 0) {
                        int value = dc >> scan.low; // an arithmetic shift, as JPEG asks
                        // Only the change from the component's previous block is sent. A first DC
                        // of 508 becomes 254, size 8, so the code 1000 is followed by 11111110.
                        int size = MagnitudeBits(value - predicted[comp]);
                        bits.Put(static_cast<uint32_t>(size), kDcCodeBits);
                        PutValue(bits, value - predicted[comp], size);
                        // The shifted value is kept, not dc, because the decoder adds up the
                        // shifted differences.
                        predicted[comp] = value;
                    } else {
                        // The refinement bit is sent bare, without a code. It also works for
                        // negatives: -5 went out as -3, and -3 * 2 + 1 is -5 again.
                        bits.Put(static_cast<uint32_t>(dc & 1), 1);
                    }
                }
            }
        } else {
            // Without subsampling each component has the same grid of blocks, so a scan of one
            // component covers them all in stored order.
            for (const Block &block : blocks[scan.component])
                AcBand(bits, block, scan.start, scan.end, acSymbols);
        }
        bits.Finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<uint8_t> JpegOfEmptyScans(const EmptyScans &layout) {
    Bytes out = {0xFF, 0xD8};
    // A decoder skips these pairs by the comment's length, while a plain search for marker bytes
    // finds them. One segment has room for 32,766 pairs.
    if (layout.scanMarkersBeforeFrame > 0) {
        Bytes comment;
        for (int32_t i = 0; i < layout.scanMarkersBeforeFrame; ++i)
            comment.insert(comment.end(), {0xFF, 0xDA});
        Segment(out, 0xFE, comment);
    }
    Bytes quantisation = {0x00};
    quantisation.insert(quantisation.end(), 64, 1);
    Segment(out, 0xDB, quantisation);
    Bytes frame = {8};
    Put16BE(frame, static_cast<uint32_t>(layout.height));
    Put16BE(frame, static_cast<uint32_t>(layout.width));
    frame.push_back(static_cast<uint8_t>(layout.components));
    for (int32_t comp = 0; comp < layout.components; ++comp)
        frame.insert(frame.end(), {static_cast<uint8_t>(comp + 1),
                                   comp == 0 ? layout.lumaSampling : uint8_t{0x11}, 0x00});
    Segment(out, layout.progressive ? 0xC2 : 0xC0, frame);
    // One code each, of one bit: zero bits decode as a zero difference and
    // an end of block.
    Bytes tables = {0x00, 1};
    tables.insert(tables.end(), 15, 0);
    tables.push_back(0x00);
    tables.push_back(0x10);
    tables.push_back(1);
    tables.insert(tables.end(), 15, 0);
    tables.push_back(0x00);
    Segment(out, 0xC4, tables);
    for (int32_t s = 0; s < layout.scans; ++s) {
        // Scans that are not interleaved take the components in turn: with three, the fourth scan
        // names the first again. A progressive DC scan must end at coefficient 0, a baseline scan
        // at 63.
        ScanScript scan = {layout.interleaved ? -1 : s % layout.components, 0,
                           layout.progressive ? 0 : 63, 0, 0};
        // No data follows the header, so the next marker comes at once.
        Segment(out, 0xDA, ScanHeader(scan, layout.components));
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<uint8_t> JpegOfZeroBitScan(int32_t dataBytes) {
    Bytes out = {0xFF, 0xD8};
    Bytes quantisation = {0x00};
    quantisation.insert(quantisation.end(), 64, 1);
    Segment(out, 0xDB, quantisation);
    Segment(out, 0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0x00});
    // DC: the code 0 (one bit) for 15 bits of difference; AC: the code of
    // nine zero bits for run 0 and 15 bits of value.
    Bytes tables = {0x00, 1};
    tables.insert(tables.end(), 15, 0);
    // 0x0F is the DC table's only symbol; 0x10 already opens the AC table, whose counts are eight
    // zeros, a one for length 9 and seven more zeros.
    tables.insert(tables.end(), {0x0F, 0x10});
    tables.insert(tables.end(), 8, 0);
    tables.push_back(1);
    tables.insert(tables.end(), 7, 0);
    tables.push_back(0x0F);
    Segment(out, 0xC4, tables);
    Segment(out, 0xDA, ScanHeader({0, 0, 63, 0, 0}, 1));
    // The DC difference takes 1 + 15 bits, or 2 bytes, and each of the 63 AC coefficients 9 + 15
    // bits, or 3 bytes: 191 bytes for the block. Zero bytes need no stuffing.
    out.insert(out.end(), static_cast<size_t>(dataBytes), 0x00);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// ---------------------------------------------------------------- PNG

namespace {

uint32_t Crc(const uint8_t *data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Works a bit at a time, lowest first: the subtraction makes a mask of all ones when the
        // low bit is set and zero otherwise, so the polynomial is applied only then.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length, hence the offset of 4. The type must have four characters.
void Chunk(Bytes &out, const char *type, const Bytes &data) {
    size_t start = out.size();
    Put32BE(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32BE(out, Crc(&out[start + 4], 4 + data.size()));
}

// A zlib stream of stored blocks.
Bytes Stored(const Bytes &data) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty data still gets a final block. 70,000 bytes make
    // blocks of 65,535 and 4,465, and only the second carries the final flag.
    do {
        size_t count = data.size() - at < 65535 ? data.size() - at : 65535;
        out.push_back(at + count == data.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(count));
        out.push_back(static_cast<uint8_t>(count >> 8));
        // A stored block repeats its length with the bits inverted, both low byte first; a decoder
        // rejects the block if they disagree.
        out.push_back(static_cast<uint8_t>(~count));
        out.push_back(static_cast<uint8_t>(~count >> 8));
        out.insert(out.end(), data.begin() + at, data.begin() + at + count);
        at += count;
    } while (at < data.size());
    // The Adler-32 checksum of the uncompressed data, which ends the stream high byte first,
    // unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32BE(out, b << 16 | a);
    return out;
}

} // namespace

std::vector<uint8_t> PalettedPng(int32_t width, int32_t height,
                                 const std::vector<uint32_t> &palette,
                                 const std::vector<uint8_t> &indices,
                                 uint32_t transparencyEntries) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32BE(header, static_cast<uint32_t>(width));
    Put32BE(header, static_cast<uint32_t>(height));
    // Eight bits per index, colour type 3 for a palette, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Bytes entries;
    for (uint32_t colour : palette)
        entries.insert(entries.end(),
                       {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                        static_cast<uint8_t>(colour)});
    Chunk(out, "PLTE", entries);
    // PNG wants this chunk after the palette and before the image data. Each listed entry gets
    // alpha 0x80; palette entries beyond the count stay opaque.
    if (transparencyEntries > 0) Chunk(out, "tRNS", Bytes(transparencyEntries, 0x80));
    Bytes rows;
    for (int32_t y = 0; y < height; ++y) {
        rows.push_back(0); // no filter
        // The indices must hold at least width * height bytes. With the filter byte, each row
        // takes width + 1 bytes in the stream.
        rows.insert(rows.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    }
    Chunk(out, "IDAT", Stored(rows));
    Chunk(out, "IEND", {});
    return out;
}
