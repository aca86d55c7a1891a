// Keyed lists of the host services: entries in creation order, found by int
// key, walked with one position per list. The entry blocks come from the
// allocator the caller names, so the memory service can release them whole.
#pragma once

#include <stdint.h>

#include "r3ddrv.h"

struct ListAllocator {
    void *(*allocate)(uint32_t size); // zero-filled block or null
    void (*release)(void *block);
};

void *ListCreateItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination, int32_t key,
                     const ListAllocator &allocator);
void *ListFindItem(const KeyedList *list, int32_t key);
void *ListDeleteItem(KeyedList *list, int32_t key, const ListAllocator &allocator);
void *ListFirstItem(KeyedList *list);
void *ListNextItem(KeyedList *list);
void ListDeleteAll(KeyedList *list, const ListAllocator &allocator);
int32_t ListCount(const KeyedList *list);
