// The names the tool shows for the rendering library's codes, one table per
// set of r3d.h's values (docs/renderer.md's words), made once here; a test
// reads r3d.h and holds every enumerator of each set to a name.
#pragma once

#include <stdint.h>

namespace r3dtrace {

enum class CodeSet : uint8_t {
    Result,          // R3dResult
    StateCode,       // R3dStateCode
    StateBit,        // the R3dBit* bits, one at a time
    DepthFunction,   // every mask of R3dDepth* outcomes, 0 to 7
    Blend,           // R3dBlend*
    Primitive,       // R3dPrimitiveKind
    VertexFormat,    // R3dVertexFormat
    BufferOption,    // R3dBufferOptionValue
    ClearMask,       // R3dClearMask and its sum
    BufferSelection, // R3dBufferSelection
};

// Null for a value the set lacks.
const char *CodeName(CodeSet set, int64_t value);

} // namespace r3dtrace
