// The one translation unit that holds stb_image_write's code (PNG, BMP, TGA
// and JPEG encoders). The frames and the procedural images both use it.
// Where the target has zlib (Debian's zlib1g-dev), PNG data is deflated by
// zlib at its fastest level, several times quicker than stb's own deflater
// for files a little larger (docs/demo-host.md); elsewhere stb's is used.
#if defined(R3D_DEMO_ZLIB)
#include <stdlib.h>
#include <zlib.h>

static unsigned char *R3dDeflate(unsigned char *data, int length, int *outLength, int) {
    uLongf bound = compressBound(static_cast<uLong>(length));
    unsigned char *out = static_cast<unsigned char *>(malloc(bound));
    if (out == nullptr) return nullptr;
    if (compress2(out, &bound, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(bound);
    return out;
}
#define STBIW_ZLIB_COMPRESS R3dDeflate
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
