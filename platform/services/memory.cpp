// The memory behind MMmalloc and the list entries: zero-filled blocks.
#include "memory.h"

#include <stdlib.h>
#include <string.h>


// A size of 0 still asks for one byte, so a null result means failure, not an empty request.
void *ServiceAllocate(uint32_t size) { return calloc(1, size == 0 ? 1 : size); }
void ServiceRelease(void *block) { free(block); }
const ListAllocator kServiceAllocator = {ServiceAllocate, ServiceRelease};


char *ServiceDuplicateWith(const char *text, void *(*allocate)(uint32_t)) {
    if (text == nullptr) return nullptr;
    size_t length = strlen(text);
    // The terminator must fit the 32-bit size too: 4294967295 characters plus one would wrap to a
    // request for 0 bytes.
    if (length >= UINT32_MAX) return nullptr;
    char *copy = static_cast<char *>(allocate(static_cast<uint32_t>(length + 1)));
    // Copying length + 1 bytes brings the terminator along.
    if (copy != nullptr) memcpy(copy, text, length + 1);
    return copy;
}

char *ServiceDuplicate(const char *text) { return ServiceDuplicateWith(text, ServiceAllocate); }
