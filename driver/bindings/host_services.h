// The host's service libraries as the driver calls them: keyed lists, image
// loading and resampling (VGL), memory (VMM), bit counts (VMU) and the file
// search (VFU).
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(HOSTSVC_BUILD) && defined(_WIN32)
#define HOSTSVC_API __declspec(dllexport)
#elif defined(HOSTSVC_BUILD)
#define HOSTSVC_API __attribute__((visibility("default")))
#else
#define HOSTSVC_API
#endif

typedef void (*VGRowCallback)(void *loader, ImageDesc *image, int32_t row, const uint8_t *pixels,
                              int32_t count);

HOSTSVC_API void *VGCreateListItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination,
                                   int32_t key);
HOSTSVC_API void *VGFindListItem(KeyedList *list, int32_t key);
HOSTSVC_API void *VGDeleteListItem(KeyedList *list, int32_t key); /* caller MMfree's it */
HOSTSVC_API void *VGFirstListItem(KeyedList *list);
HOSTSVC_API void *VGNextListItem(KeyedList *list);
HOSTSVC_API void VGDeleteList(KeyedList *list);
HOSTSVC_API int32_t VGLoadImage(Channel *channel, const char **nameRef, ImageDesc *image,
                                VGRowCallback storeRow);
HOSTSVC_API int32_t VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image);
HOSTSVC_API void *MMmalloc(uint32_t size);
HOSTSVC_API void MMfree(void *block);
HOSTSVC_API char *MMstrdup(const char *text);
HOSTSVC_API void *MMmemcpy(void *destination, const void *source, uint32_t count);
HOSTSVC_API int32_t VMBitCount(uint32_t value);
HOSTSVC_API int32_t VMLSB(uint32_t value);
HOSTSVC_API int32_t VMMSB(uint32_t value);
HOSTSVC_API const char *VFFindFile(const char *name);

#ifdef __cplusplus
}
#endif
