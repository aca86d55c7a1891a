// The driver's and the image loader's answers to a failed image or font
// load, in words for the user (the code goes beside them in hex).
#pragma once

#include <stdint.h>

// present: whether the file is in the asset folder, which tells "not found"
// from "found but unusable" where the code alone does not.
const char *ImageLoadReason(int32_t result, bool present);
const char *FontLoadReason(int32_t result, bool present);
