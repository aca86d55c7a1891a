// Row storing for image and texture loads. A negative row index r stands for
// row r + height - 1, as the host's loader numbers rows counted from the end.
#include "row_storing.h"

namespace r3ddrv {

int32_t transparentTexelSeen = 0;

namespace {

constexpr uint8_t kOpaque = 255;
constexpr uint8_t kTransparent = 0;

// The destination row, or null when the row lies outside the pixel block;
// *capacity becomes the number of pixels the row can take. The loader is the
// host's, so its indices and counts are checked before anything is written.
uint8_t *DestinationRow(ImageDesc *image, int32_t row, int32_t *capacity) {
    if (image == nullptr || image->pixels == nullptr) return nullptr;
    int64_t index = row < 0 ? static_cast<int64_t>(row) + image->height - 1 : row;
    if (index < 0 || index >= image->height || image->pitch <= 0) return nullptr;
    int32_t fits = image->pitch / 4;
    *capacity = image->width < fits ? image->width : fits;
    return static_cast<uint8_t *>(image->pixels) + index * image->pitch;
}

template <bool KeyBlack>
void StoreRow(ImageDesc *image, int32_t row, const uint8_t *source, int32_t count) {
    int32_t capacity = 0;
    uint8_t *destination = DestinationRow(image, row, &capacity);
    if (destination == nullptr || source == nullptr) return;
    if (count > capacity) count = capacity;
    for (int32_t i = 0; i < count; ++i, source += 3, destination += 4) {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = kOpaque;
        if (KeyBlack && source[0] == 0 && source[1] == 0 && source[2] == 0) {
            destination[3] = kTransparent;
            transparentTexelSeen = 1;
        }
    }
}

} // namespace

void StoreImageRow(void *, ImageDesc *image, int32_t row, const uint8_t *pixels, int32_t count) {
    StoreRow<false>(image, row, pixels, count);
}

void StoreTextureRow(void *, ImageDesc *image, int32_t row, const uint8_t *pixels, int32_t count) {
    StoreRow<true>(image, row, pixels, count);
}

} // namespace r3ddrv
