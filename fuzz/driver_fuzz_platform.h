// The channel the driver-level fuzz targets work on, opened once over the
// real host services, and the file through which each input reaches the
// driver: written into a folder of its own that the file search looks in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "r3ddrv.h"

inline constexpr const char *FuzzImageName = "fuzz.img";
inline constexpr const char *FuzzFontName = "fuzz.bdf";

Channel *FuzzChannel();
void WriteFuzzFile(const char *name, const uint8_t *data, size_t size);
