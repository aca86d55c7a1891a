// The memory budget of one image load: the decoder's working memory, the
// pixel block the loader hands the caller and, for a texture, the
// resampler's new block and working memory, counted together while they are
// live and checked before each of their allocations. A load that would pass
// it is refused as too large (ImageTooLarge).
#pragma once

#include <stdint.h>

// The host sets it with VGSetImageMemoryBudget, and DefaultImageMemoryBudget
// is what 0 restores (both in hostsvc.h). The default keeps a load of any
// file of at most 64 KB, as a background or as a texture, within the cost
// goal for small files (docs/image-loading.md; its figures in
// docs/performance.md; scripts/image-costs measures it): the resampler's
// time grows with the source's pixels, so the largest texture source is a
// little under 2048 x 2048, and the largest background about 2190 x 2190.

void SetImageMemoryBudget(uint32_t bytes); // as VGSetImageMemoryBudget
uint32_t ImageMemoryBudget();

// The live bytes of the load under way. StartBudget begins a load (or a
// resample) with nothing counted; Charge counts a block about to be taken
// and answers false, counting nothing, when the budget would be passed;
// Release gives a counted block's bytes back. BudgetWasPassed tells whether
// a charge was refused since the start.
void StartBudget();
bool ChargeBudget(uint64_t bytes);
void ReleaseBudget(uint64_t bytes);
uint64_t BudgetBytesLive();
bool BudgetWasPassed();
