// Traces built call by call in a test, for what no recording can make: a
// record that claims another size than its context, contexts and textures
// larger than a replay allows, a frame hash that does not match.
#pragma once

#include <stdint.h>
#include <string.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "r3d.h"
#include "trace_format.h"
#include "trace_hash.h"
#include "trace_writer.h"

namespace r3d_test {

namespace tf = r3d::tracefile;

struct CraftedTrace {
    std::vector<uint8_t> bytes;

    CraftedTrace() : bytes(tf::kHeaderSize, 0) {
        memcpy(bytes.data(), tf::kMagic, sizeof tf::kMagic);
        bytes[8] = static_cast<uint8_t>(tf::kVersion);
    }
    // A data block numbered id (blocks run 1, 2, 3 ...).
    CraftedTrace &Blob(uint32_t id, const std::vector<uint8_t> &data) {
        std::vector<uint8_t> body;
        Put(body, id, 4);
        body.insert(body.end(), data.begin(), data.end());
        Put(bytes, body.size(), 4);
        bytes.push_back(static_cast<uint8_t>(tf::CallKind::Blob));
        bytes.insert(bytes.end(), body.begin(), body.end());
        Put(bytes,
            tf::RecordCheck(static_cast<uint8_t>(tf::CallKind::Blob), body.data(), body.size()), 4);
        return *this;
    }
    void Write(const std::string &path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // A call from its record, fields named as the list of calls names them;
    // those left out are 0.
    template <typename Fields> CraftedTrace &Record(const Fields &fields) {
        tf::EncodeCall(tf::ToCall(fields), bytes);
        return *this;
    }

    // The common calls.
    CraftedTrace &Create(int64_t handle, int64_t width, int64_t height,
                         int64_t option = R3dDoubleBuffered) {
        return Record(tf::record::CreateRC{
            .option = option, .width = width, .height = height, .result = handle});
    }
    CraftedTrace &Delete(int64_t handle) { return Record(tf::record::DeleteRC{.context = handle}); }
    CraftedTrace &Swap(int64_t handle, int64_t width, int64_t height, uint64_t hash) {
        return Record(tf::record::SwapBuffers{.context = handle,
                                              .which = 4,
                                              .width = width,
                                              .height = height,
                                              .frame = static_cast<int64_t>(hash)});
    }
    CraftedTrace &NewTexture(int64_t context, int64_t handle, int64_t width, int64_t height) {
        return Record(tf::record::NewTexture{.context = context,
                                             .bitsPerPixel = R3dColourBitsPerPixel,
                                             .width = width,
                                             .height = height,
                                             .result = handle});
    }
    CraftedTrace &FreeTexture(int64_t context, int64_t handle) {
        return Record(tf::record::FreeTexture{.context = context, .texture = handle});
    }
    // A context the trace finds open, in a fresh context's state, with no
    // buffers described.
    CraftedTrace &Seen(int64_t handle, int64_t width, int64_t height) {
        return Record(tf::record::ContextSeen{.context = handle,
                                              .width = width,
                                              .height = height,
                                              .bufferOption = R3dDoubleBuffered,
                                              .depthFunction = R3dDepthLessEqual,
                                              .sourceBlend = R3dBlendSourceAlpha,
                                              .destinationBlend = R3dBlendInverseSourceAlpha,
                                              .drawColour = -1,
                                              .clearColour = 0xFF000000ll,
                                              .viewportRight = width,
                                              .viewportBottom = height});
    }

  private:
    static void Put(std::vector<uint8_t> &out, uint64_t value, size_t count) {
        for (size_t i = 0; i < count; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

// The hash a frame of width x height words all of one value has.
inline uint64_t FrameHashOf(int32_t width, int32_t height, uint32_t word) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), word);
    return tf::HashBytes(pixels.data(), pixels.size() * 4);
}

} // namespace r3d_test
