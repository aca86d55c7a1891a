// Where two data blocks of one size first part, told in the terms of the
// call that holds them (a vertex, a bitmap row, a texel, a buffer pixel),
// so that diff can name what differs when a call's other fields agree.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "trace_reader.h"

namespace r3dtrace {

struct DataDifference {
    size_t byte;    // the first differing byte
    size_t at;      // where the value shown starts: the byte, or its 32-bit word
    size_t width;   // bytes of the value shown: 1 or 4
    std::string in; // "vertex 2", "row 5", "texel (3, 1)", "pixel (0, 7)"
};

// The first difference of a and b (the same size, not the same bytes), data
// of call.
DataDifference FindDataDifference(const r3d::tracefile::Call &call,
                                  const r3d::tracefile::BlobView &a,
                                  const r3d::tracefile::BlobView &b);
// "data differs from byte 12 (vertex 1): 0x3f800000" with block's value.
std::string DataDifferenceText(const r3d::tracefile::Call &call, uint8_t field,
                               const DataDifference &difference,
                               const r3d::tracefile::BlobView &block);
// The element itself and both traces' values of it: "vertex 1, field z: A
// 0, B 0.5", "row 3, column 17: A set, B clear", "texel (3, 1): A
// rgba(...), B rgba(...)"; empty when the call's data has no elements.
std::string DataElementText(const r3d::tracefile::Call &call, uint8_t field,
                            const DataDifference &difference, const r3d::tracefile::BlobView &a,
                            const r3d::tracefile::BlobView &b);

} // namespace r3dtrace
