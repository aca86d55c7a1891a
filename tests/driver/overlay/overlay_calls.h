// Expected rendering calls of the overlay: the drawing bracket around every
// two-dimensional drawing, and the vertices of a format-0 primitive.
#pragma once

#include <array>
#include <string.h>
#include <vector>

#include "platform_log.h"

inline std::vector<PlatformCall> BracketBegin(int64_t context) {
    return {Call("R3dGetState", {context, 1}),        Call("R3dGetState", {context, 2}),
            Call("R3dSetState", {context, 2, 0x400}), Call("R3dSetState", {context, 2, 1}),
            Call("R3dSetState", {context, 2, 2}),     Call("R3dSetState", {context, 2, 0x4000}),
            Call("R3dSetState", {context, 2, 8})};
}

inline std::vector<PlatformCall> BracketEnd(int64_t context) {
    return {Call("R3dSetState", {context, 1, Recorder().stateWord1}),
            Call("R3dSetState", {context, 2, Recorder().stateWord2})};
}

inline std::vector<PlatformCall> Joined(std::initializer_list<std::vector<PlatformCall>> parts) {
    std::vector<PlatformCall> all;
    for (const std::vector<PlatformCall> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

using FixedVertex = std::array<int32_t, 3>;

// The vertices a format-0 primitive was handed, as x, y, z words.
inline std::vector<FixedVertex> VerticesOf(const PlatformCall &primitive) {
    std::vector<FixedVertex> vertices(primitive.data.size() / 12);
    if (!vertices.empty()) memcpy(vertices.data(), primitive.data.data(), vertices.size() * 12);
    return vertices;
}

inline FixedVertex Fixed(int64_t x, int64_t y) {
    return {static_cast<int32_t>(static_cast<uint32_t>(x) << 16),
            static_cast<int32_t>(static_cast<uint32_t>(y) << 16), 0};
}
