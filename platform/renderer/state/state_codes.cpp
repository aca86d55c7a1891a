// State bits and value codes. Every bit of codes 1 and 2 is kept, known or
// not, so that the two words of R3dGetState give the state back exactly.
#include "state_codes.h"

#include "api/context.h"
#include "api/context_lifecycle.h"
#include "pixels/texture.h"
#include "r3d.h"

namespace r3d {

// A refused depth, blend or unknown code returns before anything is stored, so the earlier state
// stands; a refused texture handle does not.
int32_t SetState(Context &context, uint16_t code, uint32_t value) {
    RenderState &state = context.state;
    switch (code) {
    case R3dEnableBits: state.bits |= value; return R3dOk;
    case R3dDisableBits: state.bits &= ~value; return R3dOk;
    case R3dBufferOption: return SetBufferOption(context, value);
    case R3dDepthFunction:
        // Any mix of the three outcome bits passes, 0 included: with bits 1, 2 and 4 the limit is
        // 7, so 5 is stored and 8 refused.
        if (value > (R3dDepthFarther | R3dDepthSame | R3dDepthNearer)) return R3dErrorArgument;
        state.depthFunction = value;
        return R3dOk;
    case R3dSourceBlend:
    case R3dDestinationBlend:
        if (value > R3dBlendInverseDestinationColour) return R3dErrorArgument;
        (code == R3dSourceBlend ? state.sourceBlend : state.destinationBlend) = value;
        return R3dOk;
    case R3dDrawColour: state.drawColour = value; return R3dOk;
    case R3dClearColour: state.clearColour = value; return R3dOk;
    case R3dAlphaReference: state.alphaReference = value; return R3dOk;
    case R3dTextureHandle:
        // Handle 0 skips the lookup and unbinds. An unknown handle also unbinds, besides returning
        // the error, so the previous texture is not kept.
        if (value != 0 && FindTexture(value) == nullptr) {
            state.texture = 0;
            return R3dErrorTexture;
        }
        state.texture = value;
        return R3dOk;
    // The cast keeps negative edges: 0xFFFFFFFF is stored as -1. Each edge is set alone, without
    // comparing it with its opposite.
    case R3dViewportLeft: state.viewportLeft = static_cast<int32_t>(value); return R3dOk;
    case R3dViewportTop: state.viewportTop = static_cast<int32_t>(value); return R3dOk;
    case R3dViewportRight: state.viewportRight = static_cast<int32_t>(value); return R3dOk;
    case R3dViewportBottom: state.viewportBottom = static_cast<int32_t>(value); return R3dOk;
    default: return R3dErrorArgument;
    }
}

// With bits 0x5 the words are 0x5 and 0xFFFFFFFA; any other selector gives 0.
uint32_t GetState(const Context &context, int32_t which) {
    if (which == R3dEnableBits) return context.state.bits;
    if (which == R3dDisableBits) return ~context.state.bits;
    return 0;
}

} // namespace r3d
