// A call's data block shown by its use, for dump --data: a vertex array as
// rows of its format's fields by name, a bitmap's rows as bits (1-bit) or
// pixels (32-bit), texels and a context's buffers as hex words. Only the
// block's bytes are read: a block shorter or longer than the call
// describes is shown as far as it goes, with a line saying what is missing
// or left over.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "trace_reader.h"

namespace r3dtrace {

// The fields of one vertex of a format, in the order it holds them (r3d.h):
// x y z, then w u v with a texture, then r g b a with a colour; the count
// is 0 for a code the renderer lacks.
struct VertexFields {
    const char *names[10];
    int count;
};
VertexFields VertexFieldsOf(int64_t format);

// What a call's data field holds, as its lines name it: "data" (vertices),
// "bits" or "pixels" (a bitmap's), "texels", "draw buffer" ...
const char *DataLabel(const r3d::tracefile::Call &call, uint8_t field);

// Appends the lines showing field's block (number id) of call to out, each
// starting with four blanks and ending with a newline.
void DecodeData(const r3d::tracefile::Call &call, uint8_t field, int64_t id,
                r3d::tracefile::BlobView blob, std::string &out);

} // namespace r3dtrace
