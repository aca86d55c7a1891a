// The memory service's allocator, shared by the list service so that list
// entries are blocks MMfree releases whole.
#pragma once

#include <stdint.h>

#include "keyed_list.h"

void *ServiceAllocate(uint32_t size); // zero-filled; null on failure
void ServiceRelease(void *block);
extern const ListAllocator kServiceAllocator;
char *ServiceDuplicate(const char *text);
char *ServiceDuplicateWith(const char *text, void *(*allocate)(uint32_t size));
