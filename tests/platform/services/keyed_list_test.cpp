// The list service's keyed lists: chosen keys, lookups, deletion during a
// walk, one position per list, and releasing what is left.
#include <gtest/gtest.h>

#include <set>
#include <stdlib.h>

#include "bit_service.h"
#include "keyed_list.h"

namespace {

// Blocks handed out minus blocks released, shared by all the list tests. It is never reset, so a
// block leaked in one test also upsets the zero checks of those that run after it.
int gLive = 0;
void *CountedAllocate(uint32_t size) {
    ++gLive;
    return calloc(1, size);
}
void CountedRelease(void *block) {
    // A null block was never counted as live, so releasing one must leave the balance alone.
    if (block != nullptr) --gLive;
    free(block);
}
const ListAllocator kCounted = {CountedAllocate, CountedRelease};

void *Add(KeyedList *list, int32_t key) { return ListCreateItem(list, 8, nullptr, key, kCounted); }
// ListDeleteItem hands the entry's block back to its caller, who has to release it.
void Remove(KeyedList *list, int32_t key) { CountedRelease(ListDeleteItem(list, key, kCounted)); }

} // namespace

TEST(KeyedList, ZeroHeaderIsEmptyAndEntriesAreFoundByKey) {
    KeyedList list{};
    EXPECT_EQ(ListFirstItem(&list), nullptr);
    EXPECT_EQ(ListFindItem(&list, 3), nullptr);
    void *three = Add(&list, 3);
    void *minusOne = Add(&list, -1);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(ListFindItem(&list, 3), three);
    EXPECT_EQ(ListFindItem(&list, -1), minusOne);
    EXPECT_EQ(Add(&list, 3), nullptr) << "keys are unique";
    ListDeleteAll(&list, kCounted);
    EXPECT_EQ(gLive, 0);
    EXPECT_EQ(list.word[0], nullptr);
}

TEST(KeyedList, KeyZeroWithDestinationGetsAKeyNoOtherEntryHolds) {
    KeyedList list{};
    Add(&list, 1);
    Add(&list, 7);
    std::set<int32_t> keys = {1, 7};
    for (int i = 0; i < 20; ++i) {
        int32_t key = 0;
        ASSERT_NE(ListCreateItem(&list, 4, &key, 0, kCounted), nullptr);
        EXPECT_NE(key, 0);
        // insert reports false for a key already in the set, so a clash with 1, 7 or an earlier
        // generated key fails here.
        EXPECT_TRUE(keys.insert(key).second) << key;
    }
    ListDeleteAll(&list, kCounted);
    EXPECT_EQ(gLive, 0);
}

TEST(KeyedList, WalkGoesOnAfterTheCurrentEntryIsDeleted) {
    KeyedList list{};
    for (int32_t key = 1; key <= 9; ++key) Add(&list, key);
    std::vector<int32_t> seen;
    for (void *entry = ListFirstItem(&list); entry != nullptr; entry = ListNextItem(&list)) {
        int32_t key = 0;
        // The key is recovered by looking up each candidate and comparing pointers. These lookups
        // run in mid-walk, so they must not move the list's position.
        for (int32_t k = 1; k <= 9; ++k)
            if (ListFindItem(&list, k) == entry) key = k;
        seen.push_back(key);
        // The current entry goes before ListNextItem is called: with key 1 deleted, the next step
        // must still reach 2.
        Remove(&list, key);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ListCount(&list), 0);
    EXPECT_EQ(gLive, 0);
}

TEST(KeyedList, EachListKeepsItsOwnPosition) {
    KeyedList a{}, b{};
    void *a1 = Add(&a, 1), *a2 = Add(&a, 2);
    void *b1 = Add(&b, 1);
    EXPECT_EQ(ListFirstItem(&a), a1);
    EXPECT_EQ(ListFirstItem(&b), b1);
    // Running off the end of b must leave a's position on its first entry.
    EXPECT_EQ(ListNextItem(&b), nullptr);
    EXPECT_EQ(ListNextItem(&a), a2);
    ListDeleteAll(&a, kCounted);
    ListDeleteAll(&b, kCounted);
    EXPECT_EQ(gLive, 0);
}

TEST(KeyedList, FailedAllocationAddsNothing) {
    // Allowance n: the allocator gives n blocks, then refuses. A creation
    // needs the node array (first in an empty list) and the entry block.
    static int allowance;
    // A static local needs no capture, which lets the lambda convert to a plain function pointer.
    const ListAllocator limited = {[](uint32_t size) -> void * {
                                       if (allowance <= 0) return nullptr;
                                       --allowance;
                                       return CountedAllocate(size);
                                   },
                                   CountedRelease};
    // With 0 the node array is refused; with 1 it is granted and the entry block is refused.
    for (int allowed = 0; allowed < 2; ++allowed) {
        KeyedList list{};
        allowance = allowed;
        EXPECT_EQ(ListCreateItem(&list, 8, nullptr, 5, limited), nullptr);
        EXPECT_EQ(ListCount(&list), 0);
        EXPECT_EQ(ListFindItem(&list, 5), nullptr);
        // Releases any node array left by the failed creation, so the balance returns to zero.
        ListDeleteAll(&list, kCounted);
        EXPECT_EQ(gLive, 0) << "allowance " << allowed;
    }
}

TEST(BitService, CountsAndPositions) {
    EXPECT_EQ(BitCount(0xFF), 8);
    EXPECT_EQ(BitCount(0x00FF0000), 8);
    EXPECT_EQ(LowestSetBit(0xFF00), 8);
    // 100 is 64 + 32 + 4, so its top bit is 6.
    EXPECT_EQ(HighestSetBit(100), 6);
    EXPECT_EQ(HighestSetBit(128), 7);
    // Position 0 is a valid answer, so -1 marks no set bit.
    EXPECT_EQ(LowestSetBit(0), -1);
    EXPECT_EQ(HighestSetBit(0), -1);
}
