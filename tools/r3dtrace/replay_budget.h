// What one replay may hold at once, so that a crafted trace cannot make a
// command allocate without bound: the pixels of the contexts it has open
// together and the texels of its live textures. Both are taken from the
// trace's numbers and checked before the renderer (or Mesa) is asked for
// the memory; a trace that asks for more stops the replay with a message
// naming the call, the amount and the option that raises the limit.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>

namespace r3dtrace {

// Four 3840x2160 contexts open together (about 12 bytes a pixel in either
// renderer: two colour buffers and a depth buffer).
constexpr uint64_t kDefaultPixelLimit = uint64_t{1} << 25;
// Two 8192x8192 textures, the largest the renderer makes (4 bytes a texel).
constexpr uint64_t kDefaultTexelLimit = uint64_t{1} << 27;

struct ReplayLimits {
    uint64_t pixels = kDefaultPixelLimit; // of all contexts open at once
    uint64_t texels = kDefaultTexelLimit; // of all live textures
};

struct ReplayBudget {
    ReplayLimits limits;
    // By the recording's handle: what each live context or texture holds.
    std::unordered_map<uint32_t, uint64_t> contexts, textures;
    uint64_t pixels = 0, texels = 0;
    bool exceeded = false;
    std::string problem; // set with exceeded
};

// Accounts a context of width x height made under the recording's handle
// (in place of any context the handle names now); false, with the problem
// set, when the live contexts would then hold more pixels than allowed.
// Sizes the renderer refuses (a side outside 1 to 16384) allocate nothing
// and count nothing.
bool TakeContext(ReplayBudget &budget, uint64_t callIndex, uint32_t recorded, int64_t width,
                 int64_t height);
void ReleaseContext(ReplayBudget &budget, uint32_t recorded);
// The same for a texture; only sizes the renderer makes (powers of two up
// to 8192) count.
bool TakeTexture(ReplayBudget &budget, uint64_t callIndex, uint32_t recorded, int64_t width,
                 int64_t height);
void ReleaseTexture(ReplayBudget &budget, uint32_t recorded);
void ClearBudget(ReplayBudget &budget);

enum class LimitOption { NotOne, Taken, Bad };
// --max-pixels N or --max-texels N at argv[at] (at moved past its value):
// Bad after a line on standard error for a value that is not a whole number
// of at least 1.
LimitOption ParseLimitOption(const char *command, int argc, char **argv, int &at,
                             ReplayLimits &limits);
// The line on standard error for a replay the budget stopped.
void ReportOverBudget(const char *command, const char *path, const ReplayBudget &budget);

} // namespace r3dtrace
