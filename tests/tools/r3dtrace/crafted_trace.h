// Traces built call by call in a test, for what no recording can make: a
// record that claims another size than its context, contexts and textures
// larger than a replay allows, a frame hash that does not match.
#pragma once

#include <stdint.h>
#include <string.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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
    // A call of kind with its fields in order; fields left out are 0.
    CraftedTrace &Call(tf::CallKind kind, std::initializer_list<int64_t> fields) {
        tf::Call call{};
        call.kind = kind;
        int i = 0;
        for (int64_t value : fields)
            call.values[i++] = value;
        tf::EncodeCall(call, bytes);
        return *this;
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

    // The common calls, fields in the order of docs/trace.md.
    CraftedTrace &Create(int64_t handle, int64_t width, int64_t height, int64_t option = 0) {
        return Call(tf::CallKind::CreateRC, {0, option, width, height, handle});
    }
    CraftedTrace &Delete(int64_t handle) { return Call(tf::CallKind::DeleteRC, {handle, 0}); }
    CraftedTrace &Swap(int64_t handle, int64_t width, int64_t height, uint64_t hash) {
        return Call(tf::CallKind::SwapBuffers,
                    {handle, 4, 0, width, height, static_cast<int64_t>(hash)});
    }
    CraftedTrace &NewTexture(int64_t context, int64_t handle, int64_t width, int64_t height) {
        return Call(tf::CallKind::NewTexture, {context, 0, 32, width, height, handle});
    }
    CraftedTrace &FreeTexture(int64_t context, int64_t handle) {
        return Call(tf::CallKind::FreeTexture, {context, handle, 0});
    }
    // A context the trace finds open, with no buffers described.
    CraftedTrace &Seen(int64_t handle, int64_t width, int64_t height) {
        return Call(tf::CallKind::ContextSeen, {handle, width, height, 0, 0, 6, 4, 5, -1,
                                                0xFF000000ll, 0, 0, 0, 0, width, height});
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
