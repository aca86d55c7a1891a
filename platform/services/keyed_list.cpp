// Keyed lists: the header's three words hold the node array, the count and
// the walk position (the index of the next entry to hand out). Deleting an
// entry before the position moves the position back with it, so a walk goes
// on with the entry after a deleted current one.
#include "keyed_list.h"

#include <string.h>

namespace {

struct Node {
    int32_t key;
    void *entry;
};

Node *NodesOf(const KeyedList *list) { return static_cast<Node *>(list->word[0]); }
uintptr_t CountOf(const KeyedList *list) { return reinterpret_cast<uintptr_t>(list->word[1]); }
uintptr_t PositionOf(const KeyedList *list) { return reinterpret_cast<uintptr_t>(list->word[2]); }
void SetCount(KeyedList *list, uintptr_t count) { list->word[1] = reinterpret_cast<void *>(count); }
void SetPosition(KeyedList *list, uintptr_t position) {
    list->word[2] = reinterpret_cast<void *>(position);
}

// Capacity is the count rounded up to a power of two (at least 4), so it
// needs no word of its own.
uintptr_t CapacityFor(uintptr_t count) {
    uintptr_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}

intptr_t IndexOf(const KeyedList *list, int32_t key) {
    const Node *nodes = NodesOf(list);
    uintptr_t count = CountOf(list);
    for (uintptr_t i = 0; i < count; ++i) {
        if (nodes[i].key == key) return static_cast<intptr_t>(i);
    }
    return -1;
}

int32_t UnusedKey(const KeyedList *list) {
    int32_t highest = 0;
    const Node *nodes = NodesOf(list);
    for (uintptr_t i = 0; i < CountOf(list); ++i) {
        if (nodes[i].key > highest) highest = nodes[i].key;
    }
    if (highest < INT32_MAX) return highest + 1;
    for (int32_t key = 1; key < INT32_MAX; ++key) {
        if (IndexOf(list, key) < 0) return key;
    }
    return 0;
}

bool Grow(KeyedList *list, const ListAllocator &allocator) {
    // The array always holds at least CapacityFor(count) nodes; it is full
    // only when it is missing or the count has reached that capacity.
    uintptr_t count = CountOf(list);
    if (count != 0 && count < CapacityFor(count)) return true;
    uintptr_t capacity = count == 0 ? 4 : count * 2;
    if (capacity > UINT32_MAX / sizeof(Node)) return false;
    Node *nodes = static_cast<Node *>(allocator.allocate(static_cast<uint32_t>(capacity * sizeof(Node))));
    if (nodes == nullptr) return false;
    if (count != 0) memcpy(nodes, NodesOf(list), count * sizeof(Node));
    if (NodesOf(list) != nullptr) allocator.release(NodesOf(list));
    list->word[0] = nodes;
    return true;
}

} // namespace

void *ListCreateItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination, int32_t key,
                     const ListAllocator &allocator) {
    if (entrySize < 0) return nullptr;
    if (key == 0 && keyDestination != nullptr) {
        key = UnusedKey(list);
        if (key == 0) return nullptr;
    } else if (IndexOf(list, key) >= 0) {
        return nullptr; // keys are unique
    }
    if (!Grow(list, allocator)) return nullptr;
    void *entry = allocator.allocate(static_cast<uint32_t>(entrySize > 0 ? entrySize : 1));
    if (entry == nullptr) return nullptr;
    uintptr_t count = CountOf(list);
    NodesOf(list)[count] = Node{key, entry};
    SetCount(list, count + 1);
    if (keyDestination != nullptr) *keyDestination = key;
    return entry;
}

void *ListFindItem(const KeyedList *list, int32_t key) {
    intptr_t index = IndexOf(list, key);
    return index < 0 ? nullptr : NodesOf(list)[index].entry;
}

void *ListDeleteItem(KeyedList *list, int32_t key, const ListAllocator &allocator) {
    intptr_t index = IndexOf(list, key);
    if (index < 0) return nullptr;
    Node *nodes = NodesOf(list);
    void *entry = nodes[index].entry;
    uintptr_t count = CountOf(list) - 1;
    memmove(nodes + index, nodes + index + 1, (count - static_cast<uintptr_t>(index)) * sizeof(Node));
    SetCount(list, count);
    if (static_cast<uintptr_t>(index) < PositionOf(list)) SetPosition(list, PositionOf(list) - 1);
    if (count == 0) {
        allocator.release(nodes);
        list->word[0] = nullptr;
        SetPosition(list, 0);
    }
    return entry;
}

void *ListFirstItem(KeyedList *list) {
    SetPosition(list, 0);
    return ListNextItem(list);
}

void *ListNextItem(KeyedList *list) {
    uintptr_t position = PositionOf(list);
    if (position >= CountOf(list)) return nullptr;
    SetPosition(list, position + 1);
    return NodesOf(list)[position].entry;
}

void ListDeleteAll(KeyedList *list, const ListAllocator &allocator) {
    Node *nodes = NodesOf(list);
    for (uintptr_t i = 0; i < CountOf(list); ++i) allocator.release(nodes[i].entry);
    if (nodes != nullptr) allocator.release(nodes);
    memset(list, 0, sizeof *list);
}

int32_t ListCount(const KeyedList *list) { return static_cast<int32_t>(CountOf(list)); }
