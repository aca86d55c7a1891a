// UnloadImage: the channel operation that releases an id from both lists.
#include "image_store.h"

#include "release_id.h"

namespace r3ddrv {

int32_t UnloadImage(Channel *channel, int32_t id) {
    ReleaseImageId(channel, id);
    return ResultOk;
}

} // namespace r3ddrv
