// The host-service calls as the driver finds them: VGL lists, VMM memory,
// VMU bits and VFU search (VFFindFile, VFOpenFile), over the service's own implementation, counting
// what they hand out. The image calls live in image_service.cpp.
#include <string.h>

#include "hostsvc.h"
#include "bit_service.h"
#include "file_search.h"
#include "memory.h"
#include "service_counts.h"

namespace {
// VFFindFile's answer: valid until the next search.
char gFoundPath[4096];
// Calls arrive one at a time on the host's thread.
ServiceCounts gCounts{};

void *CountedAllocate(uint32_t size) {
    ++gCounts.memoryBlocks;
    return ServiceAllocate(size);
}
} // namespace

ServiceCounts ServiceCountsSoFar() { return gCounts; }

extern "C" {

HOSTSVC_API void *VGCreateListItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination,
                                   int32_t key) {
    ++gCounts.listEntries;
    return ListCreateItem(list, entrySize, keyDestination, key, kServiceAllocator);
}
HOSTSVC_API void *VGFindListItem(KeyedList *list, int32_t key) { return ListFindItem(list, key); }
HOSTSVC_API void *VGDeleteListItem(KeyedList *list, int32_t key) {
    return ListDeleteItem(list, key, kServiceAllocator);
}
HOSTSVC_API void *VGFirstListItem(KeyedList *list) { return ListFirstItem(list); }
HOSTSVC_API void *VGNextListItem(KeyedList *list) { return ListNextItem(list); }
HOSTSVC_API void VGDeleteList(KeyedList *list) { ListDeleteAll(list, kServiceAllocator); }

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
HOSTSVC_API intptr_t VFOpenFile(const char *name) { return OpenInFolders(name); }

} // extern "C"
