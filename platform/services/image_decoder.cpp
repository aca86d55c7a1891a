// The image decoder: stb_image built for hostile files. Only PNG, BMP, TGA
// and JPEG are compiled in, images wider or higher than ImageMaxSide are
// refused before any pixel memory is taken, and every block the decoder
// takes comes from MMmalloc (so the host's memory service, and any failure
// it injects, governs it) within the load's memory budget. The file is read
// through callbacks that notice when the decoder asks for bytes the file
// does not hold: stb_image fills those with zeros and may report success, so
// such a file counts as cut short. A JPEG whose scans pass the decode time
// bound is refused before the decoder runs (jpeg_screening.h), and a
// paletted PNG reaches it with its palette padded (png_palette_padding.h).
#include "image_decoder.h"

#include <stdio.h>
#include <string.h>

#include "hostsvc.h"
#include "image_budget.h"
#include "jpeg_screening.h"
#include "png_palette_padding.h"

namespace {

// ---------------------------------------------------------------- memory

bool gMemoryRefused = false;

// Each block carries its size in front, so that a reallocation knows how
// much to copy; 16 bytes keep the service's alignment.
constexpr size_t kBlockHeader = 16;

void *DecodeAllocate(size_t size) {
    if (size > UINT32_MAX - kBlockHeader || !ChargeBudget(size)) return nullptr;
    void *block = MMmalloc(static_cast<uint32_t>(size + kBlockHeader));
    if (block == nullptr) {
        ReleaseBudget(size);
        gMemoryRefused = true;
        return nullptr;
    }
    memcpy(block, &size, sizeof size);
    return static_cast<uint8_t *>(block) + kBlockHeader;
}

size_t SizeOfBlock(void *data) {
    size_t size;
    memcpy(&size, static_cast<uint8_t *>(data) - kBlockHeader, sizeof size);
    return size;
}

void DecodeRelease(void *data) {
    if (data == nullptr) return;
    ReleaseBudget(SizeOfBlock(data));
    MMfree(static_cast<uint8_t *>(data) - kBlockHeader);
}

// Like realloc: on failure the old block stays valid and the decoder frees it.
void *DecodeReallocate(void *data, size_t size) {
    if (data == nullptr) return DecodeAllocate(size);
    size_t oldSize = SizeOfBlock(data);
    void *grown = DecodeAllocate(size);
    if (grown == nullptr) return nullptr;
    memcpy(grown, data, oldSize < size ? oldSize : size);
    DecodeRelease(data);
    return grown;
}

} // namespace

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS ImageMaxSide
#define STBI_MALLOC(size) DecodeAllocate(size)
#define STBI_REALLOC(block, size) DecodeReallocate(block, size)
#define STBI_FREE(block) DecodeRelease(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

// ---------------------------------------------------------------- reading

struct FileReader {
    FILE *file;
    PngPalettePadding padding; // what the decoder reads of the file
    const char *staging;       // the decoder's own refill buffer, from its first read
    bool atEnd;                // the file has given its last byte; a seek does not undo it
    bool readPastEnd;
};

// The decoder refills its staging buffer, where a short read at the end of
// the file is normal, and reads runs of pixels straight into its own
// buffers, where a short read means the file ends early. A read that gets
// nothing at all means the same, whichever buffer it was for.
int ReadFile(void *user, char *data, int size) {
    FileReader *reader = static_cast<FileReader *>(user);
    if (reader->staging == nullptr) reader->staging = data;
    if (size <= 0) return 0;
    size_t got = ReadPadded(&reader->padding, reader->file, reinterpret_cast<uint8_t *>(data),
                            static_cast<size_t>(size));
    if (got < static_cast<size_t>(size)) reader->atEnd = true;
    if (got == 0 || (got < static_cast<size_t>(size) && data != reader->staging)) {
        reader->readPastEnd = true;
    }
    return static_cast<int>(got);
}

void SkipFile(void *user, int count) {
    FileReader *reader = static_cast<FileReader *>(user);
    if (count > 0) SkipPadded(&reader->padding, reader->file, static_cast<uint32_t>(count));
}

// Not feof: a skip seeks, and a seek clears the stream's end flag, after
// which the decoder would wait for data forever.
int AtEndOfFile(void *user) { return static_cast<FileReader *>(user)->atEnd ? 1 : 0; }

const stbi_io_callbacks kFileCallbacks = {ReadFile, SkipFile, AtEndOfFile};

// ---------------------------------------------------------------- results

// The decoder's reasons that name a file it recognises but does not handle.
const char *const kUnsupportedReasons[] = {
    "unknown image type", "BMP RLE", "BMP JPEG/PNG", "unknown BMP", "only 8-bit", "unsupported",
};

bool IsUnsupported(const char *reason) {
    if (reason == nullptr) return false;
    for (const char *unsupported : kUnsupportedReasons) {
        if (strcmp(reason, unsupported) == 0) return true;
    }
    return false;
}

int32_t FailureCode() {
    if (gMemoryRefused) return ImageNoMemory;
    const char *reason = stbi_failure_reason();
    if (BudgetWasPassed() || (reason != nullptr && strcmp(reason, "too large") == 0)) {
        return ImageTooLarge;
    }
    return IsUnsupported(reason) ? ImageFormatUnsupported : ImageFileCorrupt;
}

} // namespace

int32_t DecodeImageFile(FILE *file, DecodedImage *image) {
    // Scans beyond the bound would outlast the time a load may take; like a
    // load beyond the memory budget, the file is too large to decode.
    if (!JpegScanWorkFits(file)) return ImageTooLarge;
    if (fseek(file, 0, SEEK_SET) != 0) return ImageFileCorrupt;
    gMemoryRefused = false;
    stbi__g_failure_reason = nullptr; // no reason left over from an earlier file
    FileReader reader = {file, {}, nullptr, false, false};
    StartPngPalettePadding(&reader.padding, file);
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc *rgb =
        stbi_load_from_callbacks(&kFileCallbacks, &reader, &width, &height, &channels, 3);

    if (rgb == nullptr) return FailureCode();
    if (reader.readPastEnd) {
        stbi_image_free(rgb);
        return ImageFileCorrupt;
    }
    if (width < 1 || height < 1 || width > ImageMaxSide || height > ImageMaxSide) {
        stbi_image_free(rgb);
        return ImageTooLarge;
    }
    image->rgb = rgb;
    image->width = width;
    image->height = height;
    return ImageServiceOk;
}

void ReleaseDecodedImage(DecodedImage *image) {
    stbi_image_free(image->rgb);
    image->rgb = nullptr;
}
