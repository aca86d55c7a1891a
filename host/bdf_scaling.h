// Larger text for larger frames: a BDF font enlarged by a whole factor, every
// glyph pixel becoming a factor x factor block and every metric multiplied,
// so that the driver loads it as any other BDF font.
#pragma once

#include <stdint.h>

#include <string>

// The BDF text of font enlarged by factor (2 to 16). False, with the line at
// fault, when a glyph's bitmap does not match its BBX or a number is bad.
bool ScaleBdfFont(const std::string &font, int32_t factor, std::string *scaled,
                  std::string *problem);
