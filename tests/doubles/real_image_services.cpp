// The double's loadImage and scaleBitmap hooks over LoadImageFile and
// ScaleBitmap of the host-service stand-in.
#include "real_image_services.h"

#include "fake_services.h"
#include "image_loader.h"

void UseRealImageServices() {
    Services().loadImage = LoadImageFile;
    Services().scaleBitmap = ScaleBitmap;
}
