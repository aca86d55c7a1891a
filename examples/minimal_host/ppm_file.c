/* A P6 file is a short text header and the RGB bytes, top row first: just
 * what RgbFrame holds. */
#include "ppm_file.h"

#include <stdio.h>

int WritePpmFile(const char *path, const RgbFrame *frame) {
    const size_t bytes = (size_t)frame->width * (size_t)frame->height * 3u;
    int ok;
    FILE *file = fopen(path, "wb");
    if (file == NULL) return 0;
    ok = fprintf(file, "P6\n%d %d\n255\n", (int)frame->width, (int)frame->height) > 0 &&
         fwrite(frame->pixels, 1, bytes, file) == bytes;
    return fclose(file) == 0 && ok;
}
