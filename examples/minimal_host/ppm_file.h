/* Writing a frame as a binary PPM (P6), a format any image viewer reads. */
#ifndef MINIMAL_HOST_PPM_FILE_H
#define MINIMAL_HOST_PPM_FILE_H

#include "rgb_frame.h"

/* 1 when the whole file was written. */
int WritePpmFile(const char *path, const RgbFrame *frame);

#endif
