// LoadImageFile: the host's image loader. The name leads to a file through
// the host's file search; the decoded image goes to the caller as a pixel
// block of the requested 4-byte format and then as 3-byte rows, which the
// caller's callback stores.
#include "image_loader.h"

#include "image_decoder.h"

int32_t LoadImageFile(Channel *channel, const char **nameRef, ImageDesc *image,
                      VGRowCallback storeRow) {
    if (nameRef == nullptr || *nameRef == nullptr || image == nullptr || storeRow == nullptr) {
        return ImageBadRequest;
    }
    if (image->bytesPerPixel != 4) return ImageBadRequest;

    const char *path = VFFindFile(*nameRef);
    if (path == nullptr) return ImageFileNotFound;

    DecodedImage decoded = {};
    int32_t result = DecodeImageFile(path, &decoded);
    if (result != ImageServiceOk) return result;

    // Both sides are at most ImageMaxSide, so neither product can overflow.
    uint32_t width = static_cast<uint32_t>(decoded.width);
    uint32_t height = static_cast<uint32_t>(decoded.height);
    uint32_t pitch = width * 4;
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
