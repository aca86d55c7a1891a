// LoadImageFile: the host's image loader. The name leads to a file through
// the host's file search, opened by the search itself (VFOpenFile) so that
// the file checked is the file read; the decoded image goes to the caller as a pixel
// block of the requested 4-byte format and then as 3-byte rows, which the
// caller's callback stores. The whole load, and for a texture the resample
// that follows it, is held to one memory budget (image_budget.h), judged from
// the file's header before the decoder runs and then before every block.
#include "image_loader.h"

#include <stdio.h>

#include "file_search.h"
#include "image_budget.h"
#include "image_decoder.h"
#include "image_header.h"
#include "jpeg_screening.h"
#include "pixel_data_screening.h"

namespace {

constexpr uint64_t kPixelBytes = 4;   // the caller's format
constexpr uint64_t kDecodedBytes = 3; // the decoder's rows

// The largest power of two not above side (1..ImageMaxSide), as the driver
// sizes a texture.
int64_t PowerOfTwoBelow(int64_t side) {
    int64_t power = 1;
    while (power * 2 <= side)
        power *= 2;
    return power;
}

// What a file of these sides needs at the least, or ImageServiceOk when it
// may be decoded: a texture whose resampled size passes the caller's
// largest sides, and an image whose decoded rows and pixel block together
// (or, for a texture, whose pixel block and resample) pass the budget, are
// too large before a block is taken.
int32_t JudgeDeclaredSize(const DeclaredSize &size, const TextureRequest &texture) {
    if (size.width < 1 || size.height < 1) return ImageServiceOk; // the decoder's answer
    if (size.width > ImageMaxSide || size.height > ImageMaxSide) return ImageTooLarge;
    uint64_t pixels = static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
    uint64_t need = pixels * (kDecodedBytes + kPixelBytes);
    if (texture.width > 0 && texture.height > 0) {
        int64_t width = PowerOfTwoBelow(size.width);
        int64_t height = PowerOfTwoBelow(size.height);
        if (width > texture.width || height > texture.height) return ImageTooLarge;
        uint64_t resample =
            pixels * kPixelBytes +
            ResampleMemoryBytes(static_cast<int32_t>(size.width), static_cast<int32_t>(size.height),
                                static_cast<int32_t>(width), static_cast<int32_t>(height));
        if (resample > need) need = resample;
    }
    return need > ImageMemoryBudget() ? ImageTooLarge : ImageServiceOk;
}

// The declared sides of the file, judged; a file whose header tells nothing
// is left to the decoder. *pixelBlock becomes the block the declared sides
// need, which the decoder leaves room for.
int32_t JudgeFile(FILE *file, const TextureRequest &texture, uint64_t *pixelBlock) {
    *pixelBlock = 0;
    DeclaredSize size = {};
    if (!ReadDeclaredSize(file, &size)) return ImageServiceOk;
    int32_t judged = JudgeDeclaredSize(size, texture);
    if (judged == ImageServiceOk && size.width >= 1 && size.height >= 1) {
        *pixelBlock =
            static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) * kPixelBytes;
    }
    return judged;
}

// The file screened, judged and decoded. A JPEG whose Huffman tables the
// decoder would overflow, and a TGA or BMP too short for the pixels it
// declares, are corrupt before anything else; then the header's sides are
// judged; only then does the decoder run. The pixel block is reserved in the
// budget first: it is taken while the decoded rows are still live, so the
// decoder may use only what it leaves. The file is closed at the end.
int32_t ReadFile(FILE *file, const TextureRequest &texture, DecodedImage *decoded) {
    int32_t result = ImageFileCorrupt;
    uint64_t pixelBlock = 0;
    if (JpegTablesAreSound(file) && PixelDataCanBeWhole(file)) {
        result = JudgeFile(file, texture, &pixelBlock);
    }
    if (result == ImageServiceOk) {
        StartBudget();
        result = ChargeBudget(pixelBlock) ? DecodeImageFile(file, decoded) : ImageTooLarge;
        ReleaseBudget(pixelBlock);
    }
    fclose(file);
    return result;
}

} // namespace

int32_t LoadImageFile(Channel *channel, const char **nameRef, ImageDesc *image,
                      VGRowCallback storeRow) {
    if (nameRef == nullptr || *nameRef == nullptr || image == nullptr || storeRow == nullptr) {
        return ImageBadRequest;
    }
    if (image->bytesPerPixel != 4) return ImageBadRequest;

    FILE *file = OpenStreamOnHandle(VFOpenFile(*nameRef));
    if (file == nullptr) return ImageFileNotFound;

    const TextureRequest texture = {image->width, image->height};
    DecodedImage decoded = {};
    int32_t result = ReadFile(file, texture, &decoded);
    if (result != ImageServiceOk) return result;

    // Both sides are at most ImageMaxSide, so neither product can overflow.
    uint32_t width = static_cast<uint32_t>(decoded.width);
    uint32_t height = static_cast<uint32_t>(decoded.height);
    uint32_t pitch = width * 4;
    if (!ChargeBudget(uint64_t{pitch} * height)) {
        ReleaseDecodedImage(&decoded);
        return ImageTooLarge;
    }
    void *pixels = MMmalloc(pitch * height);
    if (pixels == nullptr) {
        ReleaseDecodedImage(&decoded);
        return ImageNoMemory;
    }

    image->pixels = pixels;
    image->pitch = static_cast<int32_t>(pitch);
    image->width = decoded.width;
    image->height = decoded.height;
    const uint8_t *row = decoded.rgb;
    for (int32_t r = 0; r < decoded.height; ++r, row += width * 3) {
        storeRow(channel, image, r, row, decoded.width);
    }
    ReleaseDecodedImage(&decoded);
    return ImageServiceOk;
}
