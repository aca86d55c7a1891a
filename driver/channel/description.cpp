// Description: the driver's name and the colour depths it offers, before any
// channel exists.
#include "r3ddrv.h"

#include "hostsvc.h"

namespace r3ddrv {

namespace {
constexpr int32_t kModeCount = 4;
constexpr int32_t kModeDepths[kModeCount] = {8, 16, 24, 32};
constexpr int32_t kCapabilities = 0x83;
} // namespace

} // namespace r3ddrv

int32_t Description(DriverDescription *description) {
    using namespace r3ddrv;
    // Both blocks are made before either is handed over, so a failed
    // allocation leaves the record untouched and nothing leaked.
    char *name = MMstrdup("Intel 3DR");
    DisplayModeEntry *modes =
        static_cast<DisplayModeEntry *>(MMmalloc(kModeCount * sizeof(DisplayModeEntry)));
    if (name == nullptr || modes == nullptr) {
        MMfree(name);
        MMfree(modes);
        return ResultNoMemory;
    }
    for (int32_t i = 0; i < kModeCount; ++i) {
        modes[i].modeValueA = 0;
        modes[i].modeValueB = 0;
        modes[i].bitsPerPixel = kModeDepths[i];
    }
    description->name = name;
    description->capabilities = kCapabilities;
    description->modeCount = kModeCount;
    description->modes = modes;
    return ResultOk;
}
