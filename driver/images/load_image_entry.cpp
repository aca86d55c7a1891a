// LoadImageEntry: a background image decoded by the host's loader into a
// 32-bit pixel array that the new image entry owns.
#include "entry_loads.h"

#include "reload_rule.h"
#include "row_storing.h"

namespace r3ddrv {

int32_t LoadImageEntry(Channel *channel, int32_t id, const char **nameRef,
                       const ImageAttributes *attributes) {
    int32_t result = ResultOk;
    ImageEntry *entry = static_cast<ImageEntry *>(
        StartEntryLoad(channel, id, nameRef, attributes, kImageList, &result));
    if (entry == nullptr) return result;

    // An image is decoded straight into its entry, which keeps the pixels.
    RequestChannelFormat(channel, &entry->image);
    int32_t loaded = ReadNewEntry(channel, id, nameRef, &entry->image, StoreImageRow, kImageList);
    if (loaded != 0) return loaded;

    FinishEntryLoad(entry, id, nameRef, attributes, kImageList);
    return ResultOk;
}

} // namespace r3ddrv
