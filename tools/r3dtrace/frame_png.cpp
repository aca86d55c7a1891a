// PNG output through stb_image_write, at the demo host's compression level,
// so that a replayed frame's file can be compared with the recording's.
#include "frame_png.h"

#include <stdio.h>

#include <vector>

#include "frame_marks.h"
#include "stb_image_write.h"
#include "trace_input.h"

namespace r3dtrace {

// Names and writes a replay's image files. FrameFileNames passes over the whole trace once to
// number its marks, while MarkFileName and SnapshotFileName need only the call's index and
// context. WriteFramePng packs words into RGB bytes for the PNG library, and WriteDifferenceMask
// builds a black and white frame and writes it the same way.
std::unordered_map<uint64_t, std::string> FrameFileNames(const std::vector<uint8_t> &bytes) {
    namespace tf = r3d::tracefile;
    std::unordered_map<uint64_t, std::string> names;
    // Settled before the loop, so that the first name already follows the same pattern as the
    // last.
    const bool several = TraceContextCount(bytes) > 1;
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, bytes.data(), bytes.size(), &error)) return names;
    FrameNumbering numbering;
    tf::TraceCall call;
    // Any status but Call ends the loop, a read error included; the names gathered up to there are
    // kept.
    while (tf::NextCall(reader, &call, &error) == tf::ReadStatus::Call) {
        // Calls that are no marks are numbered too, because they open and close contexts and
        // change the buffering.
        const CallFrame where = NumberCall(numbering, call.call);
        if (where.mark != MarkKind::None) names[call.index] = FrameFileName(where, several);
    }
    return names;
}

std::string MarkFileName(uint64_t callIndex) {
    return "frame_call_" + std::to_string(callIndex) + ".png";
}

std::string SnapshotFileName(uint64_t callIndex, uint32_t context, bool severalContexts) {
    char name[64];
    if (severalContexts)
        snprintf(name, sizeof name, "call_%08llu_c%u.png",
                 static_cast<unsigned long long>(callIndex), context);
    else
        snprintf(name, sizeof name, "call_%08llu.png", static_cast<unsigned long long>(callIndex));
    return name;
}

bool WriteFramePng(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height) {
    // The factors are widened before multiplying, so the product is not formed in 32 bits.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    // This is a global of the library, so it stays in force for later writes as well.
    stbi_write_png_compression_level = 3;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

uint64_t WriteDifferenceMask(const std::string &path, const uint32_t *a, const uint32_t *b,
                             int32_t width, int32_t height, bool write) {
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> mask(count);
    uint64_t differing = 0;
    for (size_t i = 0; i < count; ++i) {
        // The top byte holds no colour and is masked off, so it cannot make a pixel differ.
        bool differs = (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        mask[i] = differs ? 0xFFFFFFu : 0;
        differing += differs;
    }
    // Equal frames leave no file; the count is returned whether or not one is written.
    if (write && differing > 0) WriteFramePng(path, mask.data(), width, height);
    return differing;
}

} // namespace r3dtrace
