/* hostsvc.h as a C99 caller compiles it with nothing before it (or, on
 * Windows, after windows.h): the list, image, memory, bit and file calls
 * and the image codes, under -std=c99 -pedantic -Wall -Werror on each
 * target. The include path holds its folder and r3ddrv.h's, which it names. */
#if defined(_WIN32) && !defined(HEADER_CHECK_ALONE)
#include <windows.h>
#endif
#include "hostsvc.h"

#include <string.h>

#define CHECK_NAME(line) hostsvcHeaderCheck##line
#define CHECK_LINE(line) CHECK_NAME(line)
#define CHECK(condition) typedef char CHECK_LINE(__LINE__)[(condition) ? 1 : -1]

/* The image codes pass through the driver's LoadImage unchanged, so none
 * may read as one of its own result codes. */
CHECK((int32_t)ImageFileNotFound > (int32_t)ResultNoSuchImage &&
      (int32_t)ImageFileNotFound > (int32_t)ResultNoFrameBuffer);
CHECK((int32_t)ImageServiceOk == (int32_t)ResultOk);
/* A row of ImageMaxSide 4-byte pixels times ImageMaxSide rows fits 31 bits. */
CHECK((int64_t)ImageMaxSide *ImageMaxSide * 4 < ((int64_t)1 << 31));

typedef struct Entry {
    int32_t key;
    int32_t value;
} Entry;

static void StoreRow(void *loader, ImageDesc *image, int32_t row, const uint8_t *pixels,
                     int32_t count) {
    (void)loader;
    (void)image;
    (void)row;
    (void)pixels;
    (void)count;
}

static int32_t UseEveryCall(Channel *channel, KeyedList *list) {
    static const char *const folders[1] = {"assets"};
    const char *name = "checker.bmp";
    ImageDesc image;
    int32_t key = 0;
    int32_t result;
    Entry *entry;
    char *copy;
    intptr_t file;
    if (VFSetSearchFolders(folders, 1) != 0) return ImageNoMemory;
    if (VFFindFile(name) == 0) return ImageFileNotFound;
    file = VFOpenFile(name);
    (void)file;
    VGSetImageMemoryBudget(DefaultImageMemoryBudget);
    memset(&image, 0, sizeof image);
    result = VGLoadImage(channel, &name, &image, StoreRow);
    if (result == ImageServiceOk) result = VGScaleBitmap(4, 4, &image);
    MMfree(image.pixels);
    entry = (Entry *)VGCreateListItem(list, sizeof(Entry), &key, 0);
    if (entry == 0) return ImageNoMemory;
    entry->value = VMBitCount(0xF0u) + VMLSB(0xF0u) + VMMSB(0xF0u);
    if (VGFindListItem(list, key) != entry || VGFirstListItem(list) != entry)
        return ImageBadRequest;
    while (VGNextListItem(list) != 0) {
    }
    MMfree(VGDeleteListItem(list, key));
    copy = MMstrdup(name);
    if (copy != 0) MMmemcpy(copy, "c", 1);
    MMfree(copy);
    MMfree(MMmalloc(16));
    VGDeleteList(list);
    return result;
}

/* Referenced so that the function above is compiled and checked. */
int32_t (*const hostsvcHeaderCheck)(Channel *, KeyedList *) = UseEveryCall;
