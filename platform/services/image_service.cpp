// The image calls of the host services as the driver finds them: VGLoadImage
// and VGScaleBitmap over the loader and resampler; and the host's setting of
// their memory budget.
#include "image_budget.h"
#include "image_loader.h"

extern "C" {

HOSTSVC_API int32_t VGLoadImage(Channel *channel, const char **nameRef, ImageDesc *image,
                                VGRowCallback storeRow) {
    return LoadImageFile(channel, nameRef, image, storeRow);
}

HOSTSVC_API int32_t VGScaleBitmap(int32_t width, int32_t height, ImageDesc *image) {
    return ScaleBitmap(width, height, image);
}

HOSTSVC_API void VGSetImageMemoryBudget(uint32_t bytes) { SetImageMemoryBudget(bytes); }

} // extern "C"
