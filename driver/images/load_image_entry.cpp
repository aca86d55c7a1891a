// LoadImageEntry: a background image decoded by the host's loader into a
// 32-bit pixel array that the new image entry owns.
#include "entry_loads.h"

#include <string.h>

#include "image_attributes.h"
#include "image_store.h"
#include "row_storing.h"
#include "driver/bindings/host_services.h"
#include "driver/core/ascii_names.h"
#include "driver/core/state_access.h"

namespace r3ddrv {

int32_t LoadImageEntry(Channel *channel, int32_t id, const char **nameRef,
                       const ImageAttributes *attributes) {
    ChannelState *state = StateOf(channel);

    ImageEntry *existing = static_cast<ImageEntry *>(VGFindListItem(&state->images, id));
    if (existing != nullptr) {
        if (SameNameIgnoringCase(existing->name, *nameRef)) {
            ApplyImageAttributes(existing, attributes);
            return ResultOk;
        }
        UnloadImage(channel, id);
    }

    ImageEntry *entry = static_cast<ImageEntry *>(
        VGCreateListItem(&state->images, sizeof(ImageEntry), nullptr, id));
    if (entry == nullptr) return ResultNoMemory;
    memset(entry, 0, sizeof *entry);

    RequestChannelFormat(channel, &entry->image);

    int32_t loaded = VGLoadImage(channel, nameRef, &entry->image, StoreImageRow);
    if (loaded != 0) {
        MMfree(VGDeleteListItem(&state->images, id));
        return loaded;
    }

    entry->id = id;
    // A failed copy leaves the entry without a name: the image stays usable
    // and the next load under the id reads the file again.
    entry->name = MMstrdup(*nameRef);
    ApplyImageAttributes(entry, attributes);
    return ResultOk;
}

} // namespace r3ddrv
