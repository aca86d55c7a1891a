// Showing data blocks by their use (data_decode.h). Every length read from
// a call is checked against the block before a byte of it is read.
#include "data_decode.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

#include "code_names.h"
#include "r3d.h"
#include "row_bytes.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

constexpr const char *kIndent = "    ";

// Puts a little-endian word together byte by byte, so neither the host's byte order nor the
// alignment of the block matters. The bytes 00 00 80 3f give 3f800000, which is 1.0 as a float.
// The caller must have checked that four bytes are there.
uint32_t WordAt(const uint8_t *bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// mingw's stdio here is its own C99 one (libstdc++ asks for it), which the
// checks must be told of: %zu and %lld are not Microsoft's.
#ifdef __MINGW_PRINTF_FORMAT
#define R3DTRACE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define R3DTRACE_PRINTF_FORMAT printf
#endif
// Declared apart from its definition to carry the format attribute, which GCC does not accept on a
// function definition. With it the compiler checks the arguments against the format.
void Append(std::string &out, const char *format, ...)
    __attribute__((format(R3DTRACE_PRINTF_FORMAT, 2, 3)));
void Append(std::string &out, const char *format, ...) {
    // One call adds at most 255 characters and cuts off the rest. Vertex lines and rows can be
    // longer, so they are built from many small calls.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    out += text;
}

// The shortest text that reads back as the same float.
void AppendFloat(std::string &out, float value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end it returns marks how much to append.
    out.append(text, end.ptr);
}

const char *FormatName(int64_t format) {
    const char *name = CodeName(CodeSet::VertexFormat, format);
    return name != nullptr ? name : "?";
}

void Vertices(const tf::Call &call, int64_t id, tf::BlobView blob, std::string &out) {
    const int64_t format = call.values[tf::primitive::kFormat];
    const VertexFields fields = VertexFieldsOf(format);
    const int32_t size = tf::VertexBytes(format);
    // The loop below reads one word for each field, so the size of a vertex must match the number
    // of names exactly. The test also keeps a size of zero away from the division that follows.
    if (fields.count == 0 || size != fields.count * 4) {
        Append(out, "%sdata #%lld: %zu bytes; no vertex format %lld to read them by\n", kIndent,
               static_cast<long long>(id), blob.size, static_cast<long long>(format));
        return;
    }
    // Only whole vertices are read. A format with both w, u, v and a colour has ten fields and 40
    // bytes, so a block of 100 bytes shows 2 vertices and leaves 20 bytes, which are mentioned
    // after them.
    const size_t vertices = blob.size / static_cast<size_t>(size);
    Append(out, "%sdata #%lld: %zu vertices of %s, %d bytes each\n", kIndent,
           static_cast<long long>(id), vertices, FormatName(format), size);
    for (size_t i = 0; i < vertices; ++i) {
        const uint8_t *vertex = blob.bytes + i * static_cast<size_t>(size);
        Append(out, "%svertex %zu:", kIndent, i);
        for (int f = 0; f < fields.count; ++f) {
            const uint32_t word = WordAt(vertex + f * 4);
            Append(out, " %s=", fields.names[f]);
            if (format == R3dFormatOverlay) {
                // 16.16 integers: exact in a double, and %.17g keeps them so.
                Append(out, "%.17g", static_cast<int32_t>(word) / 65536.0);
            } else {
                float value;
                // Copying the bits is the defined way to read the word as a float; a pointer cast
                // would break the aliasing rules.
                memcpy(&value, &word, sizeof value);
                AppendFloat(out, value);
            }
        }
        out += '\n';
    }
    const size_t left = blob.size % static_cast<size_t>(size);
    if (left != 0) Append(out, "%s(%zu bytes left after the last whole vertex)\n", kIndent, left);
    const int64_t count = call.values[tf::primitive::kCount];
    // The number of vertices comes from the block, not from the call, so a false count in the call
    // cannot lead the loop outside the block. It is only reported here.
    if (count != static_cast<int64_t>(vertices) || left != 0)
        Append(out, "%s(the call names %lld vertices: %lld bytes)\n", kIndent,
               static_cast<long long>(count), static_cast<long long>(count) * size);
}

// height rows of width pixels of bits (1 or 32) each, rowBytes bytes a row
// in the block.
void Rows(const char *what, int64_t id, tf::BlobView blob, int64_t width, int64_t height,
          int64_t bits, std::string &out) {
    const int64_t rowBytes = tf::RowBytesUsed(width, bits);
    // Sizes that give no row length are refused here, and so is a negative height, which would
    // become huge in the unsigned comparisons below.
    if (rowBytes < 0 || height < 0) {
        Append(out, "%s%s #%lld: %zu bytes; no rows of %lld pixels of %lld bits to read them by\n",
               kIndent, what, static_cast<long long>(id), blob.size, static_cast<long long>(width),
               static_cast<long long>(bits));
        return;
    }
    // Rows of no bytes (width 0) show nothing.
    const uint64_t whole = rowBytes == 0 ? 0 : blob.size / static_cast<uint64_t>(rowBytes);
    // The smaller of what the block holds and what the call describes. With rows of 16 bytes, a
    // height of 10 and a block of 100 bytes, 6 rows are shown and the note at the end says 100 of
    // 160 bytes.
    const uint64_t rows =
        whole < static_cast<uint64_t>(height) ? whole : static_cast<uint64_t>(height);
    Append(out, "%s%s #%lld: %lld rows of %lld %s\n", kIndent, what, static_cast<long long>(id),
           static_cast<long long>(height), static_cast<long long>(width),
           bits == 1 ? "bits, most significant first, set as #" : "32-bit words in hex");
    for (uint64_t row = 0; row < rows; ++row) {
        const uint8_t *bytes = blob.bytes + row * static_cast<uint64_t>(rowBytes);
        Append(out, "%srow %llu: ", kIndent, static_cast<unsigned long long>(row));
        if (bits == 1) {
            // Pixel 0 is the top bit of the first byte, and pixel 9 is bit 6 of the second. A byte
            // a0 is shown as #.#.....
            for (int64_t x = 0; x < width; ++x)
                out += (bytes[x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
        } else {
            for (int64_t x = 0; x < width; ++x)
                Append(out, x == 0 ? "%08x" : " %08x", WordAt(bytes + x * 4));
        }
        out += '\n';
    }
    const uint64_t described = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
    if (blob.size < described)
        Append(out, "%s(the block ends after %llu whole rows of %lld: %zu of %llu bytes)\n",
               kIndent, static_cast<unsigned long long>(rows), static_cast<long long>(height),
               blob.size, static_cast<unsigned long long>(described));
    else if (blob.size > described)
        Append(out, "%s(%llu bytes after the last row)\n", kIndent,
               static_cast<unsigned long long>(blob.size - described));
}

} // namespace

// The names stand in the order of the words in a vertex, as Vertices pairs name f with word f. An
// unknown format gives a count of 0, by which Vertices knows that it cannot read the block.
VertexFields VertexFieldsOf(int64_t format) {
    VertexFields fields{{}, 0};
    if (tf::VertexBytes(format) == 0) return fields;
    for (const char *name : {"x", "y", "z"})
        fields.names[fields.count++] = name;
    // A format's code is the sum of what a vertex carries beside its
    // position: 4 w, u and v; 2 a colour with alpha (r3d.h).
    if ((format & 4) != 0)
        for (const char *name : {"w", "u", "v"})
            fields.names[fields.count++] = name;
    if ((format & 2) != 0)
        for (const char *name : {"r", "g", "b", "a"})
            fields.names[fields.count++] = name;
    return fields;
}

// The field matters only for ContextSeen, which has several blocks; for the other kinds the label
// depends on the call alone.
const char *DataLabel(const tf::Call &call, uint8_t field) {
    switch (call.kind) {
    case tf::CallKind::Bitmap:
        return call.values[tf::bitmap::kBitsPerPixel] == R3dMaskBitsPerPixel ? "bits" : "pixels";
    case tf::CallKind::LoadTexture: return "texels";
    case tf::CallKind::ContextSeen:
        return field == tf::context_seen::kDrawBuffer    ? "draw buffer"
               : field == tf::context_seen::kShownBuffer ? "shown buffer"
                                                         : "depth buffer";
    default: return "data";
    }
}

// Picks the reader for a block by the kind of its call and appends the lines to out. Sizes and
// formats come from the call's other values, and Vertices and Rows hold them against the block's
// real size.
void DecodeData(const tf::Call &call, uint8_t field, int64_t id, tf::BlobView blob,
                std::string &out) {
    const int64_t *v = call.values;
    const char *label = DataLabel(call, field);
    switch (call.kind) {
    case tf::CallKind::Primitive: Vertices(call, id, blob, out); return;
    case tf::CallKind::Bitmap:
        // A bitmap brings its own number of bits, so a mask is drawn as dots and hashes; textures
        // and context buffers are read with the fixed colour depth.
        Rows(label, id, blob, v[tf::bitmap::kWidth], v[tf::bitmap::kHeight],
             v[tf::bitmap::kBitsPerPixel], out);
        return;
    case tf::CallKind::LoadTexture:
        Rows(label, id, blob, v[tf::load_texture::kWidth], v[tf::load_texture::kHeight],
             R3dColourBitsPerPixel, out);
        return;
    case tf::CallKind::ContextSeen:
        Rows(label, id, blob, v[tf::context_seen::kWidth], v[tf::context_seen::kHeight],
             R3dColourBitsPerPixel, out);
        return;
    default:
        // Data of other kinds is named with its size only, since nothing here tells how to read
        // it.
        Append(out, "%s%s #%lld: %zu bytes\n", kIndent, label, static_cast<long long>(id),
               blob.size);
        return;
    }
}

} // namespace r3dtrace
