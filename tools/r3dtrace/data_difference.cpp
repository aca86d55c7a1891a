// The first differing byte of two data blocks, the element it lies in, and
// that element's field and value in each block.
#include "data_difference.h"

#include <stdio.h>
#include <string.h>

#include "data_decode.h"
#include "row_bytes.h"
#include "r3d.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// Finds the first byte at which two blocks of one call part and puts it in words.
// FindDataDifference scans for that byte and settles which 1 or 4 bytes to show; its result then
// goes to DataDifferenceText, which prints one block's raw value, and to DataElementText, which
// decodes the element in both blocks. The finding and the decoding each switch on call.kind and
// divide the byte offset by a vertex size, a row size or a width. Each divisor is tested first, so
// a zero or negative one leaves the text empty.
std::string Position(const char *what, size_t index, size_t width) {
    // Width 0 asks for a plain running number, as vertices and rows need; otherwise index 7 in a
    // width of 4 becomes (3, 1), column first.
    if (width == 0) return std::string(what) + " " + std::to_string(index);
    return std::string(what) + " (" + std::to_string(index % width) + ", " +
           std::to_string(index / width) + ")";
}

// Builds the word low byte first, whatever the host's byte order. Bytes past the block's end count
// as zero, so a block ending in 01 02 gives 0x00000201.
uint32_t Word(const tf::BlobView &block, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < block.size; ++i)
        value |= static_cast<uint32_t>(block.bytes[at + i]) << (8 * i);
    return value;
}

std::string Number(const char *format, double value) {
    char text[48];
    snprintf(text, sizeof text, format, value);
    return text;
}

std::string FloatText(uint32_t word) {
    float value;
    // Copying the bits keeps them exact and avoids reading an integer through a float pointer.
    memcpy(&value, &word, sizeof value);
    // Nine significant digits are enough to tell two different finite floats apart.
    return Number("%.9g", value);
}

// PackedColour: red in the low byte.
std::string ColourText(uint32_t word) {
    char text[48];
    snprintf(text, sizeof text, "rgba(%u,%u,%u,%u)", word & 0xFF, (word >> 8) & 0xFF,
             (word >> 16) & 0xFF, word >> 24);
    return text;
}

std::string Both(const std::string &a, const std::string &b) { return ": A " + a + ", B " + b; }

std::string VertexText(const tf::Call &call, size_t byte, const tf::BlobView &a,
                       const tf::BlobView &b) {
    const int64_t format = call.values[tf::primitive::kFormat];
    const int32_t size = tf::VertexBytes(format);
    if (size <= 0) return "";
    // Each field is four bytes wide. With 28-byte vertices, byte 41 lies in vertex 1 at offset 13,
    // which is field index 3, and its word starts at byte 40.
    const size_t vertex = byte / static_cast<size_t>(size);
    const size_t index = byte % static_cast<size_t>(size) / 4;
    const VertexFields fields = VertexFieldsOf(format);
    // Guards the lookup in names; a format without fields, whose count is 0, leaves here too.
    if (index >= static_cast<size_t>(fields.count)) return "";
    const char *name = fields.names[index];
    const size_t at = vertex * static_cast<size_t>(size) + index * 4;
    // The whole field is read from both blocks, since the differing byte may lie anywhere inside
    // it.
    const uint32_t x = Word(a, at), y = Word(b, at);
    std::string text = "vertex " + std::to_string(vertex) + ", field " + name;
    // Format 0 holds 16.16 integers.
    if (format == R3dFormatOverlay)
        return text + Both(Number("%.9g", static_cast<int32_t>(x) / 65536.0),
                           Number("%.9g", static_cast<int32_t>(y) / 65536.0));
    return text + Both(FloatText(x), FloatText(y));
}

std::string BitmapText(const tf::Call &call, size_t byte, const tf::BlobView &a,
                       const tf::BlobView &b) {
    const int64_t width = call.values[tf::bitmap::kWidth];
    const int64_t bits = call.values[tf::bitmap::kBitsPerPixel];
    const int64_t row = tf::RowBytesUsed(width, bits);
    if (row <= 0) return "";
    const size_t y = byte / static_cast<size_t>(row), inRow = byte % static_cast<size_t>(row);
    const std::string where = "row " + std::to_string(y) + ", column ";
    if (bits == R3dMaskBitsPerPixel) {
        // Rows of bits, the most significant first: the first bit that differs.
        const uint8_t x = a.bytes[byte], z = b.bytes[byte], differ = x ^ z;
        // Bit 7 is the leftmost pixel, so the search runs downwards and stops at bit 0 at the
        // latest. For 0xF0 against 0xD0 the difference is 0x20, bit 5; in byte 2 of the row that
        // is column 2 * 8 + 2 = 18.
        int bit = 7;
        while (bit > 0 && (differ & (1u << bit)) == 0)
            bit -= 1;
        const size_t column = inRow * 8 + static_cast<size_t>(7 - bit);
        return where + std::to_string(column) +
               Both((x >> bit) & 1 ? "set" : "clear", (z >> bit) & 1 ? "set" : "clear");
    }
    // A 32-bit pixel starts at a multiple of four, so clearing the two low bits finds its first
    // byte.
    const size_t at = byte & ~size_t{3};
    return where + std::to_string(inRow / 4) +
           Both(ColourText(Word(a, at)), ColourText(Word(b, at)));
}

} // namespace

std::string DataElementText(const tf::Call &call, uint8_t field, const DataDifference &difference,
                            const tf::BlobView &a, const tf::BlobView &b) {
    // BitmapText indexes both blocks with this byte directly, so the test has to precede the
    // switch.
    if (difference.byte >= a.size || difference.byte >= b.size) return "";
    const size_t at = difference.byte & ~size_t{3};
    switch (call.kind) {
    case tf::CallKind::Primitive: return VertexText(call, difference.byte, a, b);
    case tf::CallKind::Bitmap: return BitmapText(call, difference.byte, a, b);
    case tf::CallKind::LoadTexture: {
        const int64_t width = call.values[tf::load_texture::kWidth];
        if (width <= 0) return "";
        return Position("texel", at / 4, static_cast<size_t>(width)) +
               Both(ColourText(Word(a, at)), ColourText(Word(b, at)));
    }
    case tf::CallKind::ContextSeen: {
        const int64_t width = call.values[tf::context_seen::kWidth];
        if (width <= 0) return "";
        const std::string where =
            Position(field == tf::context_seen::kDepthBuffer ? "depth" : "pixel", at / 4,
                     static_cast<size_t>(width));
        // Colour and depth buffers share one call kind, so the field decides how the word is read:
        // depth as a float, colour as hex.
        if (field == tf::context_seen::kDepthBuffer)
            return where + Both(FloatText(Word(a, at)), FloatText(Word(b, at)));
        // The colour buffers hold 0x00RRGGBB words.
        char x[16], y[16];
        snprintf(x, sizeof x, "0x%06x", Word(a, at) & 0xFFFFFFu);
        snprintf(y, sizeof y, "0x%06x", Word(b, at) & 0xFFFFFFu);
        return where + Both(x, y);
    }
    default: return "";
    }
}

DataDifference FindDataDifference(const tf::Call &call, const tf::BlobView &a,
                                  const tf::BlobView &b) {
    const int64_t *v = call.values;
    // Four bytes is the usual width; only a 1-bit bitmap or the end of the blocks narrows it to
    // one. The position stays empty for a kind without elements.
    DataDifference found{0, 0, 4, ""};
    // The scan stops at the shorter block's end, so neither block is read beyond its size.
    const size_t size = a.size < b.size ? a.size : b.size;
    while (found.byte < size && a.bytes[found.byte] == b.bytes[found.byte])
        found.byte += 1;
    switch (call.kind) {
    case tf::CallKind::Primitive: {
        const int32_t vertex = tf::VertexBytes(v[tf::primitive::kFormat]);
        if (vertex > 0) found.in = Position("vertex", found.byte / static_cast<size_t>(vertex), 0);
        break;
    }
    case tf::CallKind::Bitmap: {
        const int64_t width = v[tf::bitmap::kWidth];
        const int64_t bits = v[tf::bitmap::kBitsPerPixel];
        const bool oneBit = bits == R3dMaskBitsPerPixel;
        const int64_t row = tf::RowBytesUsed(width, bits);
        // A 1-bit row is bytes of eight pixels each: one byte is the value.
        if (oneBit) found.width = 1;
        if (row > 0) found.in = Position("row", found.byte / static_cast<size_t>(row), 0);
        break;
    }
    case tf::CallKind::LoadTexture: {
        const int64_t width = v[tf::load_texture::kWidth];
        if (width > 0) found.in = Position("texel", found.byte / 4, static_cast<size_t>(width));
        break;
    }
    case tf::CallKind::ContextSeen: {
        const int64_t width = v[tf::context_seen::kWidth];
        if (width > 0) found.in = Position("pixel", found.byte / 4, static_cast<size_t>(width));
        break;
    }
    default: break;
    }
    // A word is shown from its aligned start. If it would run past the common size, only the
    // differing byte is shown: with 10 bytes and a difference at 9, the word at 8 would need 12,
    // so at becomes 9 and width 1.
    found.at = found.width == 4 ? found.byte & ~size_t{3} : found.byte;
    if (found.at + found.width > size) {
        found.at = found.byte;
        found.width = 1;
    }
    return found;
}

std::string DataDifferenceText(const tf::Call &call, uint8_t field,
                               const DataDifference &difference, const tf::BlobView &block) {
    const tf::CallLayout *layout = tf::LayoutOf(call.kind);
    uint32_t value = 0;
    // No bounds test is made here: block has to be one of the two compared, and they have to
    // differ within their common size.
    for (size_t i = 0; i < difference.width; ++i)
        value |= static_cast<uint32_t>(block.bytes[difference.at + i]) << (8 * i);
    char number[16];
    snprintf(number, sizeof number, difference.width == 4 ? "0x%08x" : "0x%02x", value);
    std::string text = std::string(layout != nullptr ? layout->fields[field].name : "data") +
                       " differs from byte " + std::to_string(difference.byte);
    if (!difference.in.empty()) text += " (" + difference.in + ")";
    // The word may start up to three bytes before the differing byte, so its own offset is given
    // as well.
    text += difference.width == 4 ? ", its word at byte " + std::to_string(difference.at) : "";
    return text + ": " + number;
}

} // namespace r3dtrace
