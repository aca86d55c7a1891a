// The host services as a test double: the project's real keyed lists and
// file search, with memory that counts live blocks and with failure
// injection for the Nth MMmalloc, MMstrdup and VGCreateListItem. The image
// loader and resampler answer what the test says.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostsvc.h"

// Fails the call numbered `at` (1 = the first after Arm), and with
// `forever` every call after it too.
struct FailurePlan {
    int32_t at = 0; // 0: never
    bool forever = false;
    int32_t calls = 0;
    int32_t failures = 0;

    void Arm(int32_t number, bool always = false) {
        at = number;
        forever = always;
        calls = 0;
        failures = 0;
    }
    bool ShouldFail() {
        ++calls;
        bool fail = at != 0 && (calls == at || (forever && calls > at));
        if (fail) ++failures;
        return fail;
    }
};

struct FakeServices {
    FailurePlan malloc;
    FailurePlan strdup;
    FailurePlan createListItem;

    // Live blocks of the memory service (list entries and nodes included).
    std::map<void *, uint32_t> live;
    uint64_t allocations = 0;

    // File search (VFFindFile and VFOpenFile alike): names the test maps to
    // paths first, then the real search over the folders set with
    // VFSetSearchFolders.
    std::map<std::string, std::string> files;
    bool useRealSearch = true;
    std::vector<std::string> searched;

    std::function<int32_t(Channel *, const char **, ImageDesc *, VGRowCallback)> loadImage;
    std::function<int32_t(int32_t, int32_t, ImageDesc *)> scaleBitmap;
    int32_t loadImageCalls = 0;
    int32_t scaleBitmapCalls = 0;
    int32_t findListItemCalls = 0; // lookups by key, in any list

    void Reset();
    size_t LiveBlocks() const { return live.size(); }
};

FakeServices &Services();

// A block from the tracked memory without passing the failure plan: for
// doubles that stand in for the loader.
void *TrackedAllocate(uint32_t size);
void TrackedRelease(void *block);
