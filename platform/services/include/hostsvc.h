/* hostsvc.h: the host services, for callers written in C99 or C++: keyed
 * lists, image loading and resampling (VGL), memory (VMM), bit counts (VMU)
 * and the file search (VFU).
 *
 * Calls arrive one at a time on the host's thread. Every block the services
 * hand out (list entries, MMmalloc and MMstrdup blocks, loaded pixels) is
 * released whole by MMfree. The records (KeyedList, Channel, ImageDesc) are
 * those of r3ddrv.h. */
#ifndef HOSTSVC_H
#define HOSTSVC_H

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

/* The C calling convention, pinned on 32-bit Windows so that a caller
 * compiled with another default (stdcall: /Gz, -mrtd) still calls every
 * export and slot as they are built; empty elsewhere. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define HOSTSVC_CALL __cdecl
#else
#define HOSTSVC_CALL
#endif

/* ------------------------------------------------------------- images */

/* The results of VGLoadImage and VGScaleBitmap, and no others. The failure
 * codes lie from 0x1001 up, clear of the result codes of r3ddrv.h, so a
 * driver can hand them to its host unchanged. */
enum ImageServiceResult {
    ImageServiceOk = 0,
    ImageFileNotFound = 0x1001,      /* the search finds no such file, or it cannot be opened */
    ImageFormatUnsupported = 0x1002, /* not PNG, BMP, TGA or JPEG, or a variant not decoded */
    ImageFileCorrupt = 0x1003,       /* recognised but damaged or cut short */
    ImageTooLarge = 0x1004,          /* wider or higher than ImageMaxSide, beyond the memory budget,
                                        or a texture beyond the caller's largest sides */
    ImageNoMemory = 0x1005,          /* the memory service refused a block */
    ImageBadRequest = 0x1006 /* null arguments, a format other than 4 bytes per pixel, bad sizes */
};

/* The largest width and height either image call handles: a 4-byte pixel
 * row of this width times this many rows stays far below 2^31 bytes. */
enum { ImageMaxSide = 16384 };

/* The memory budget of one image load or resample, in bytes, until the host
 * sets another: a load of any file of at most 64 KB stays within the cost
 * goal for small files (docs/image-loading.md). */
#define DefaultImageMemoryBudget (UINT32_C(32) << 20)

/* Hands row `row` of the image being loaded (count red-green-blue pixels)
 * to the caller, which stores it into image->pixels. */
/* Kept by hand: the formatter would write "void(HOSTSVC_CALL *callback)". */
/* clang-format off */
typedef void (HOSTSVC_CALL *VGRowCallback)(void *loader, ImageDesc *image, int32_t row,
                                           const uint8_t *pixels, int32_t count);
/* clang-format on */

/* ------------------------------------------------------------- lists */

/* A new zero-filled entry of entrySize bytes under key, owned by the list;
 * key 0 with a keyDestination picks an unused key. The key is written to
 * *keyDestination (may be null). Null for a key in use, a negative size or
 * no memory. */
HOSTSVC_API void *HOSTSVC_CALL VGCreateListItem(KeyedList *list, int32_t entrySize,
                                                int32_t *keyDestination, int32_t key);
/* The entry under key, still the list's; null when there is none. */
HOSTSVC_API void *HOSTSVC_CALL VGFindListItem(KeyedList *list, int32_t key);
/* Takes the entry under key out of the list and hands it to the caller, who
 * MMfree's it; null when there is none. */
HOSTSVC_API void *HOSTSVC_CALL VGDeleteListItem(KeyedList *list, int32_t key);
/* The first entry in creation order, and the walk's position set to it;
 * null for an empty list. */
HOSTSVC_API void *HOSTSVC_CALL VGFirstListItem(KeyedList *list);
/* The entry after the walk's position, which moves on; null at the end. */
HOSTSVC_API void *HOSTSVC_CALL VGNextListItem(KeyedList *list);
/* Frees every entry and the list's own memory; the list is empty after. */
HOSTSVC_API void HOSTSVC_CALL VGDeleteList(KeyedList *list);

/* Finds *nameRef through the file search (VFOpenFile), decodes PNG, BMP, TGA
 * or JPEG within the memory budget, fills the descriptor (pixels: an MMmalloc
 * block the caller owns, pitch 4 x width) and hands every row to storeRow.
 * A descriptor handed in with width and height set asks for a texture of at
 * most those sides. An ImageServiceResult; on failure the descriptor is
 * untouched and nothing is left allocated. */
HOSTSVC_API int32_t HOSTSVC_CALL VGLoadImage(Channel *channel, const char **nameRef,
                                             ImageDesc *image, VGRowCallback storeRow);
/* Resamples the descriptor's 4-byte bitmap to width x height: on success the
 * old block is released and the descriptor holds the new one; on failure it
 * is left as it was. An ImageServiceResult. */
HOSTSVC_API int32_t HOSTSVC_CALL VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image);
/* The memory budget of every later load and resample, in bytes; 0 restores
 * DefaultImageMemoryBudget. */
HOSTSVC_API void HOSTSVC_CALL VGSetImageMemoryBudget(uint32_t bytes);

/* ------------------------------------------------------------- memory */

/* A zero-filled block of size bytes, the caller's, for MMfree; null when
 * memory runs out. */
HOSTSVC_API void *HOSTSVC_CALL MMmalloc(uint32_t size);
/* Releases a block of the services; null is ignored. */
HOSTSVC_API void HOSTSVC_CALL MMfree(void *block);
/* A copy of text in a block the caller MMfree's; null when memory runs out. */
HOSTSVC_API char *HOSTSVC_CALL MMstrdup(const char *text);
/* Copies count bytes (the two ranges must not overlap); returns destination. */
HOSTSVC_API void *HOSTSVC_CALL MMmemcpy(void *destination, const void *source, uint32_t count);

/* ------------------------------------------------------------- bits */

/* The number of set bits of value. */
HOSTSVC_API int32_t HOSTSVC_CALL VMBitCount(uint32_t value);
/* The position of the lowest set bit of value; -1 for 0. */
HOSTSVC_API int32_t HOSTSVC_CALL VMLSB(uint32_t value);
/* The position of the highest set bit of value; -1 for 0. */
HOSTSVC_API int32_t HOSTSVC_CALL VMMSB(uint32_t value);

/* ------------------------------------------------------------- files */

/* The search folders are an ordered list the host sets. Names are relative:
 * absolute names and ".." parts are refused, and a file whose real path (or
 * any of whose other names) lies outside the folder it was found in counts
 * as missing. */

/* Replaces the search folders (copied); count 0 clears them. 0 on success,
 * 1 when the copies cannot be made or a null list has a count above 0 (the
 * old folders are kept). */
HOSTSVC_API int32_t HOSTSVC_CALL VFSetSearchFolders(const char *const *folders, int32_t count);
/* The path (folder/name) of the first folder holding name, in the services'
 * storage until the next search; null when none does. */
HOSTSVC_API const char *HOSTSVC_CALL VFFindFile(const char *name);
/* The search of VFFindFile with the file opened for reading and checked
 * through its handle: a POSIX file descriptor or a Win32 HANDLE (no C
 * runtime's), which the caller closes with close() or CloseHandle(); -1 when
 * no folder holds the name. */
HOSTSVC_API intptr_t HOSTSVC_CALL VFOpenFile(const char *name);

#ifdef __cplusplus
}
#endif

#endif /* HOSTSVC_H */
