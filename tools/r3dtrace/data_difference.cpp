// The first differing byte of two data blocks and the element it lies in.
#include "data_difference.h"

#include <stdio.h>

#include "row_bytes.h"
#include "r3d.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

std::string Position(const char *what, size_t index, size_t width) {
    if (width == 0) return std::string(what) + " " + std::to_string(index);
    return std::string(what) + " (" + std::to_string(index % width) + ", " +
           std::to_string(index / width) + ")";
}

} // namespace

DataDifference FindDataDifference(const tf::Call &call, const tf::BlobView &a,
                                  const tf::BlobView &b) {
    const int64_t *v = call.values;
    DataDifference found{0, 0, 4, ""};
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
    for (size_t i = 0; i < difference.width; ++i)
        value |= static_cast<uint32_t>(block.bytes[difference.at + i]) << (8 * i);
    char number[16];
    snprintf(number, sizeof number, difference.width == 4 ? "0x%08x" : "0x%02x", value);
    std::string text = std::string(layout != nullptr ? layout->fields[field].name : "data") +
                       " differs from byte " + std::to_string(difference.byte);
    if (!difference.in.empty()) text += " (" + difference.in + ")";
    text += difference.width == 4 ? ", its word at byte " + std::to_string(difference.at) : "";
    return text + ": " + number;
}

} // namespace r3dtrace
