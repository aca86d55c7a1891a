// PNG output through stb_image_write's callback writer, so that every chunk
// of bytes goes through a checked fwrite.
#include "png_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <system_error>

#include <stb_image_write.h>

namespace {

// Light compression, and every row with the Sub filter rather than the best
// of five tried row by row: the frames are written as fast as they are
// drawn, and the search costs more than the deflating for files 3 % smaller
// (docs/demo-host.md). stb's own deflater takes a level; zlib's is set in
// stb_write.cpp.
constexpr int kCompressionLevel = 3;
constexpr int kSubFilter = 1;

// stb's level is a global: set once at start-up, before any writer thread
// runs, it is the same for every frame.
const bool kLevelSet = (stbi_write_png_compression_level = kCompressionLevel,
                        stbi_write_force_png_filter = kSubFilter, true);

struct CheckedFile {
    FILE *file;
    int failure; // the errno of the first failed write, or 0
};

void WriteChunk(void *context, void *data, int size) {
    CheckedFile *out = static_cast<CheckedFile *>(context);
    if (out->failure != 0 || size <= 0) return;
    errno = 0;
    if (fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size))
        out->failure = errno != 0 ? errno : EIO;
}

std::string SystemReason(int number) {
    std::string text = std::generic_category().message(number);
    return text.empty() ? "error " + std::to_string(number) : text;
}

} // namespace

std::string PartialName(const std::string &path) { return path + ".part"; }

bool WritePngFile(const std::string &path, const RgbImage &image, std::string *reason) {
    errno = 0;
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *reason = SystemReason(errno != 0 ? errno : EIO);
        return false;
    }
    CheckedFile out{file, 0};
    (void)kLevelSet;
    const int encoded = stbi_write_png_to_func(WriteChunk, &out, image.width, image.height, 3,
                                               image.pixels, image.width * 3);
    errno = 0;
    if (out.failure == 0 && fflush(file) != 0) out.failure = errno != 0 ? errno : EIO;
    errno = 0;
    if (fclose(file) != 0 && out.failure == 0) out.failure = errno != 0 ? errno : EIO;
    if (encoded == 0 && out.failure == 0) {
        *reason = "the PNG encoder ran out of memory";
        return false;
    }
    if (out.failure != 0) {
        *reason = SystemReason(out.failure);
        return false;
    }
    return true;
}

bool WritePngSafely(const std::string &path, const RgbImage &image, std::string *reason) {
    namespace fs = std::filesystem;
    const std::string partial = PartialName(path);
    std::error_code failure;
    if (!WritePngFile(partial, image, reason)) {
        fs::remove(partial, failure);
        return false;
    }
    fs::rename(partial, path, failure);
    if (failure) {
        *reason = failure.message();
        fs::remove(partial, failure);
        return false;
    }
    return true;
}
