// PNG output through stb_image_write's callback writer, so that every chunk
// of bytes goes through a checked stream write.
#include "png_file.h"

#include <stb_image_write.h>

#include "system_reason.h"

namespace {

// Light compression, and every row with the Sub filter rather than the best
// of five tried row by row: the frames are written as fast as they are
// drawn, and the search costs more than the deflating for files hardly
// smaller (docs/demo-host.md, docs/performance.md). stb's own deflater takes
// a level; zlib's is set in stb_write.cpp.
constexpr int kCompressionLevel = 3;
constexpr int kSubFilter = 1;

// stb's level is a global: set once at start-up, before any writer thread
// runs, it is the same for every frame.
const bool kLevelSet = (stbi_write_png_compression_level = kCompressionLevel,
                        stbi_write_force_png_filter = kSubFilter, true);

struct CheckedStream {
    const OutputStream *stream;
    int failure; // the error number of the first failed write, or 0
};

void WriteChunk(void *context, void *data, int size) {
    CheckedStream *out = static_cast<CheckedStream *>(context);
    if (out->failure != 0 || size <= 0) return;
    out->failure = out->stream->write(out->stream->handle, data, static_cast<size_t>(size));
}

OutputStream Unwrapped(void *, OutputStream file) { return file; }

} // namespace

bool WritePngToStream(const OutputStream &stream, const RgbImage &image, std::string *reason) {
    CheckedStream out{&stream, 0};
    (void)kLevelSet;
    const int encoded = stbi_write_png_to_func(WriteChunk, &out, image.width, image.height, 3,
                                               image.pixels, image.width * 3);
    const int failure = FinishStream(stream, out.failure);
    if (failure != 0) {
        *reason = SystemReason(failure);
        return false;
    }
    if (encoded == 0) {
        *reason = "the PNG encoder ran out of memory";
        return false;
    }
    return true;
}

bool WritePngSafely(const std::string &path, const RgbImage &image, std::string *reason) {
    return WritePngSafelyThrough(path, image, StreamWrapper{nullptr, Unwrapped}, reason);
}

bool WritePngSafelyThrough(const std::string &path, const RgbImage &image,
                           const StreamWrapper &wrapper, std::string *reason) {
    const std::string partial = PartialName(path);
    FILE *file = CreatePartialFile(partial, reason);
    if (file == nullptr) return false;
    if (!WritePngToStream(wrapper.wrap(wrapper.context, StdioStream(file)), image, reason)) {
        DiscardPartialFile(partial);
        return false;
    }
    return PublishPartialFile(partial, path, reason);
}
