// The host-service calls for the benchmarks, over the project's service
// implementation: MMmalloc, MMstrdup and VGCreateListItem count what they
// hand out. VGLoadImage makes a picture of the size its name gives
// ("256x128"), so the benchmarks load textures and backgrounds without image
// files; the row hand-over is the real loader's.
#include "counting_services.h"

#include <stdio.h>
#include <string.h>

#include "driver/bindings/host_services.h"
#include "platform/services/bit_service.h"
#include "platform/services/file_search.h"
#include "platform/services/image_loader.h"
#include "platform/services/memory.h"

namespace {

ServiceAllocations gAllocations{};
char gFoundPath[4096];

void *CountedAllocate(uint32_t size) {
    ++gAllocations.memoryBlocks;
    return ServiceAllocate(size);
}

// List entries are counted by VGCreateListItem itself.
const ListAllocator kListEntryAllocator = {ServiceAllocate, ServiceRelease};

// A pattern with black texels, so textures get their transparent-texel
// states, and colours that vary along both axes.
void MakeRow(int32_t width, int32_t row, uint8_t *rgb) {
    for (int32_t x = 0; x < width; ++x) {
        bool black = ((x / 8) + (row / 8)) % 5 == 0;
        rgb[3 * x + 0] = black ? 0 : static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
        rgb[3 * x + 1] = black ? 0 : static_cast<uint8_t>(row * 255 / 127);
        rgb[3 * x + 2] = black ? 0 : 128;
    }
}

} // namespace

extern "C" {

BENCH_SERVICES_API ServiceAllocations BenchServiceAllocations(void) { return gAllocations; }

HOSTSVC_API void *VGCreateListItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination,
                                   int32_t key) {
    ++gAllocations.listEntries;
    return ListCreateItem(list, entrySize, keyDestination, key, kListEntryAllocator);
}
HOSTSVC_API void *VGFindListItem(KeyedList *list, int32_t key) { return ListFindItem(list, key); }
HOSTSVC_API void *VGDeleteListItem(KeyedList *list, int32_t key) {
    return ListDeleteItem(list, key, kListEntryAllocator);
}
HOSTSVC_API void *VGFirstListItem(KeyedList *list) { return ListFirstItem(list); }
HOSTSVC_API void *VGNextListItem(KeyedList *list) { return ListNextItem(list); }
HOSTSVC_API void VGDeleteList(KeyedList *list) { ListDeleteAll(list, kListEntryAllocator); }

HOSTSVC_API int32_t VGLoadImage(Channel *channel, const char **nameRef, ImageDesc *image,
                                VGRowCallback storeRow) {
    int32_t width = 0;
    int32_t height = 0;
    if (nameRef == nullptr || *nameRef == nullptr || image == nullptr ||
        sscanf(*nameRef, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
        width > 4096 || height > 4096)
        return ImageFileNotFound;
    uint32_t pitch = 4u * static_cast<uint32_t>(width);
    void *pixels = MMmalloc(pitch * static_cast<uint32_t>(height));
    if (pixels == nullptr) return ImageNoMemory;
    image->pixels = pixels;
    image->pitch = static_cast<int32_t>(pitch);
    image->width = width;
    image->height = height;
    static uint8_t rgb[3 * 4096];
    for (int32_t row = 0; row < height; ++row) {
        MakeRow(width, row, rgb);
        storeRow(channel, image, row, rgb, width);
    }
    return ImageServiceOk;
}

HOSTSVC_API int32_t VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image) {
    return ScaleBitmap(width, height, image);
}

HOSTSVC_API void *MMmalloc(uint32_t size) { return CountedAllocate(size); }
HOSTSVC_API void MMfree(void *block) { ServiceRelease(block); }
HOSTSVC_API char *MMstrdup(const char *text) { return ServiceDuplicateWith(text, CountedAllocate); }
HOSTSVC_API void *MMmemcpy(void *destination, const void *source, uint32_t count) {
    return count == 0 ? destination : memcpy(destination, source, count);
}

HOSTSVC_API int32_t VMBitCount(uint32_t value) { return BitCount(value); }
HOSTSVC_API int32_t VMLSB(uint32_t value) { return LowestSetBit(value); }
HOSTSVC_API int32_t VMMSB(uint32_t value) { return HighestSetBit(value); }

HOSTSVC_API const char *VFFindFile(const char *name) {
    return SearchFolders(name, gFoundPath, sizeof gFoundPath);
}

} // extern "C"
