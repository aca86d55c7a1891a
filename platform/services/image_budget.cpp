// The one memory budget of an image load and its count of live bytes. The
// loader and the resampler run one at a time, as the driver calls them, so
// one count serves both.
#include "image_budget.h"
#include "hostsvc.h"

namespace {

uint32_t gBudget = DefaultImageMemoryBudget;
uint64_t gLive = 0;
bool gPassed = false;

} // namespace

void SetImageMemoryBudget(uint32_t bytes) {
    gBudget = bytes != 0 ? bytes : DefaultImageMemoryBudget;
}

uint32_t ImageMemoryBudget() { return gBudget; }

void StartBudget() {
    gLive = 0;
    gPassed = false;
}

bool ChargeBudget(uint64_t bytes) {
    if (bytes > gBudget || gLive > gBudget - bytes) {
        gPassed = true;
        return false;
    }
    gLive += bytes;
    return true;
}

void ReleaseBudget(uint64_t bytes) { gLive = bytes < gLive ? gLive - bytes : 0; }

uint64_t BudgetBytesLive() { return gLive; }

bool BudgetWasPassed() { return gPassed; }
