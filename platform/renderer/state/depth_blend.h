// The values of the depth function (code 4) and of the blend factors (codes
// 5 and 6), as the state calls check them and the pixel stage reads them.
#pragma once

#include <stdint.h>

namespace r3d {

// Depth function (code 4): a mask of the outcomes that pass, comparing the
// fragment's depth with the stored one.
enum DepthOutcome : uint32_t {
    kDepthFarther = 1,
    kDepthSame = 2,
    kDepthNearer = 4,
};

// Blend factors (codes 5 and 6).
enum BlendFactor : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSourceColour = 2,
    kBlendInverseSourceColour = 3,
    kBlendSourceAlpha = 4,
    kBlendInverseSourceAlpha = 5,
    kBlendDestinationColour = 6,
    kBlendInverseDestinationColour = 7,
    kBlendFactorCount = 8,
};

} // namespace r3d
