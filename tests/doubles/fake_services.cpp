// The host-service double: tracked memory, injected failures, the real
// keyed lists and file search, scripted image calls.
#include "fake_services.h"

#include <stdlib.h>
#include <string.h>

#include "bit_service.h"
#include "file_search.h"
#include "keyed_list.h"
#include "memory.h"

namespace {

// One instance holds the whole double's state. Tests script it through Services(), and the service
// functions below read it afresh on each call, so a hook, file mapping or failure plan set in
// mid-test applies from the next call.
FakeServices gServices;
// Shared result buffer of VFFindFile: a later lookup may overwrite the path an earlier one
// returned.
char gFoundPath[4096];

// List code allocates past MMmalloc, so its blocks count as live but never advance the malloc
// failure plan.
const ListAllocator kTrackedAllocator = {TrackedAllocate, TrackedRelease};

} // namespace

void *TrackedAllocate(uint32_t size) {
    // A request for 0 bytes still allocates one, which gives it an address of its own to track;
    // the recorded size stays 0.
    void *block = calloc(1, size == 0 ? 1 : size);
    if (block != nullptr) {
        gServices.live[block] = size;
        ++gServices.allocations;
    }
    return block;
}

void TrackedRelease(void *block) {
    if (block == nullptr) return;
    auto found = gServices.live.find(block);
    if (found == gServices.live.end()) {
        // A block the memory service never gave out, or one released twice.
        abort();
    }
    gServices.live.erase(found);
    free(block);
}

void FakeServices::Reset() {
    // Blocks still live belong to the test that made them; a reset only
    // forgets the counters, not the ownership.
    std::map<void *, uint32_t> keep = std::move(live);
    *this = FakeServices{};
    // The assignment above emptied the map along with the hooks, plans and counters, so the saved
    // blocks go back in afterwards. Without them, releasing an older block would abort.
    live = std::move(keep);
}

FakeServices &Services() { return gServices; }

extern "C" {

void *VGCreateListItem(KeyedList *list, int32_t entrySize, int32_t *keyDestination, int32_t key) {
    // The plan is asked before the list is touched, so an injected failure leaves the list as it
    // was. After Arm(2) the first call creates an item and the second returns null.
    if (gServices.createListItem.ShouldFail()) return nullptr;
    return ListCreateItem(list, entrySize, keyDestination, key, kTrackedAllocator);
}
void *VGFindListItem(KeyedList *list, int32_t key) {
    ++gServices.findListItemCalls;
    return ListFindItem(list, key);
}
void *VGDeleteListItem(KeyedList *list, int32_t key) {
    // Must be the allocator that created the item, because TrackedRelease aborts on a block it
    // does not know.
    return ListDeleteItem(list, key, kTrackedAllocator);
}
void *VGFirstListItem(KeyedList *list) { return ListFirstItem(list); }
void *VGNextListItem(KeyedList *list) { return ListNextItem(list); }
void VGDeleteList(KeyedList *list) { ListDeleteAll(list, kTrackedAllocator); }

int32_t VGLoadImage(Channel *channel, const char **nameRef, ImageDesc *image,
                    VGRowCallback storeRow) {
    ++gServices.loadImageCalls;
    if (!gServices.loadImage) return 0x1001; // nothing scripted: the file is not found
    return gServices.loadImage(channel, nameRef, image, storeRow);
}

int32_t VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image) {
    ++gServices.scaleBitmapCalls;
    if (!gServices.scaleBitmap) return 1;
    return gServices.scaleBitmap(width, height, image);
}

void *MMmalloc(uint32_t size) {
    // A call that fails here adds neither a live block nor an allocation to the counts.
    if (gServices.malloc.ShouldFail()) return nullptr;
    return TrackedAllocate(size);
}

void MMfree(void *block) { TrackedRelease(block); }

char *MMstrdup(const char *text) {
    if (gServices.strdup.ShouldFail()) return nullptr;
    // Allocating through TrackedAllocate keeps the two plans apart: a duplicated string does not
    // use up a call of the malloc plan.
    return ServiceDuplicateWith(text, TrackedAllocate);
}

void *MMmemcpy(void *destination, const void *source, uint32_t count) {
    // memcpy requires valid pointers even for zero bytes, so an empty copy skips it.
    return count == 0 ? destination : memcpy(destination, source, count);
}

int32_t VMBitCount(uint32_t value) { return BitCount(value); }
int32_t VMLSB(uint32_t value) { return LowestSetBit(value); }
int32_t VMMSB(uint32_t value) { return HighestSetBit(value); }

const char *VFFindFile(const char *name) {
    // Logged before any lookup, so failed searches appear too; a null name is recorded as an empty
    // string.
    gServices.searched.push_back(name != nullptr ? name : "");
    if (name != nullptr) {
        auto mapped = gServices.files.find(name);
        if (mapped != gServices.files.end()) {
            strncpy(gFoundPath, mapped->second.c_str(), sizeof gFoundPath - 1);
            return gFoundPath;
        }
    }
    if (!gServices.useRealSearch) return nullptr;
    return SearchFolders(name, gFoundPath, sizeof gFoundPath);
}

// The same names as VFFindFile: a mapped name opens its path as it is.
intptr_t VFOpenFile(const char *name) {
    gServices.searched.push_back(name != nullptr ? name : "");
    if (name != nullptr) {
        auto mapped = gServices.files.find(name);
        // A mapped name ends the search here: if its path cannot be opened, the folders are not
        // tried.
        if (mapped != gServices.files.end()) return OpenFileForReading(mapped->second.c_str());
    }
    if (!gServices.useRealSearch) return kNoFileHandle;
    return OpenInFolders(name);
}

} // extern "C"
