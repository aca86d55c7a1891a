// Reading the binary PPM (P6, 8-bit) frames the minimal host writes.
#pragma once

#include <string>

#include "image_compare.h"

// False for a missing file, another format or a file cut short.
bool ReadPpm(const std::string &path, Picture *picture, std::string *error);
