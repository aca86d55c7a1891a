// The replay's limits on what a trace may make it allocate.
#include "replay_budget.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "r3d.h"

namespace r3dtrace {
namespace {

// Keeps the account of what a replay's live contexts and textures hold, and turns down a request
// that would take either total past its limit. A size first becomes an amount of pixels or texels,
// 0 for one the renderer refuses; Take books that amount under the recording's handle and Release
// gives it back. Each total must stay equal to the sum of its map's entries, so the two change
// together. The rest reads the options that set the limits and words the message for a stopped
// replay.
uint64_t ContextPixels(int64_t width, int64_t height) {
    // Tested before the casts, so that a negative side cannot turn into a huge unsigned one.
    if (width < 1 || height < 1 || width > R3dMaxFrameSide || height > R3dMaxFrameSide) return 0;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// A power of two has a single bit set, which side & (side - 1) clears: 256 & 255 is 0, but 384 &
// 383 is 256. Zero would pass that test too, hence the lower bound.
bool TextureSide(int64_t side) {
    return side >= 1 && side <= R3dMaxTextureSide && (side & (side - 1)) == 0;
}

uint64_t TextureTexels(int64_t width, int64_t height) {
    if (!TextureSide(width) || !TextureSide(height)) return 0;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// Accounts amount under the handle in place of what it held; false, with
// the problem, beyond the limit.
bool Take(ReplayBudget &budget, std::unordered_map<uint32_t, uint64_t> &held, uint64_t &total,
          uint64_t limit, uint32_t recorded, uint64_t amount, uint64_t callIndex, int64_t width,
          int64_t height, const char *what, const char *units, const char *option) {
    auto old = held.find(recorded);
    // A handle made again replaces its old amount: with a total of 500, 200 of it under this
    // handle, kept is 300.
    const uint64_t kept = total - (old != held.end() ? old->second : 0);
    // Subtracting keeps the sum from wrapping: with a limit of 1000 and 300 kept, 700 fits and 701
    // does not. The first test must stay first, or limit - amount could itself wrap.
    if (amount > limit || kept > limit - amount) {
        budget.exceeded = true;
        budget.problem = "call " + std::to_string(callIndex) + " asks for a " +
                         std::to_string(width) + "x" + std::to_string(height) + " " + what +
                         ", which would make " + std::to_string(kept + amount) + " " + units +
                         " live at once, more than the " + std::to_string(limit) + " allowed (" +
                         option + " N raises the limit)";
        return false;
    }
    total = kept + amount;
    // Zero amounts are not stored; an entry the handle had goes, its amount already being out of
    // the total.
    if (amount > 0)
        held[recorded] = amount;
    else if (old != held.end())
        held.erase(old);
    return true;
}

void Release(std::unordered_map<uint32_t, uint64_t> &held, uint64_t &total, uint32_t recorded) {
    auto found = held.find(recorded);
    // No error: a handle whose size counted as 0 was never entered.
    if (found == held.end()) return;
    total -= found->second;
    held.erase(found);
}

} // namespace

bool TakeContext(ReplayBudget &budget, uint64_t callIndex, uint32_t recorded, int64_t width,
                 int64_t height) {
    return Take(budget, budget.contexts, budget.pixels, budget.limits.pixels, recorded,
                ContextPixels(width, height), callIndex, width, height, "context", "pixels",
                "--max-pixels");
}

void ReleaseContext(ReplayBudget &budget, uint32_t recorded) {
    Release(budget.contexts, budget.pixels, recorded);
}

bool TakeTexture(ReplayBudget &budget, uint64_t callIndex, uint32_t recorded, int64_t width,
                 int64_t height) {
    return Take(budget, budget.textures, budget.texels, budget.limits.texels, recorded,
                TextureTexels(width, height), callIndex, width, height, "texture", "texels",
                "--max-texels");
}

void ReleaseTexture(ReplayBudget &budget, uint32_t recorded) {
    Release(budget.textures, budget.texels, recorded);
}

void ClearBudget(ReplayBudget &budget) {
    budget.contexts.clear();
    budget.textures.clear();
    budget.pixels = 0;
    budget.texels = 0;
}

LimitOption ParseLimitOption(const char *command, int argc, char **argv, int &at,
                             ReplayLimits &limits) {
    uint64_t *limit = strcmp(argv[at], "--max-pixels") == 0   ? &limits.pixels
                      : strcmp(argv[at], "--max-texels") == 0 ? &limits.texels
                                                              : nullptr;
    if (limit == nullptr || at + 1 >= argc) return LimitOption::NotOne;
    const char *option = argv[at];
    const char *text = argv[++at];
    char *end = nullptr;
    // strtoull skips leading spaces and takes a sign, so the first character must be a digit, and
    // end must reach the terminator, which turns down "12k".
    unsigned long long value = strtoull(text, &end, 10);
    // strtoull gives ULLONG_MAX for a number too large for it.
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || value < 1 || value == ULLONG_MAX) {
        fprintf(stderr, "r3dtrace %s: %s wants a whole number of at least 1, got %s\n", command,
                option, text);
        return LimitOption::Bad;
    }
    *limit = value;
    return LimitOption::Taken;
}

void ReportOverBudget(const char *command, const char *path, const ReplayBudget &budget) {
    fprintf(stderr, "r3dtrace %s: %s: replay stopped: %s\n", command, path, budget.problem.c_str());
}

} // namespace r3dtrace
