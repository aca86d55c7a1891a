// The one translation unit that holds stb_image_write's code (PNG, BMP, TGA
// and JPEG encoders). The frames and the procedural images both use it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
