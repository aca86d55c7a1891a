// A call as one line of text, every code named: state codes, bits,
// primitives, vertex formats, blend factors, depth functions, colours,
// results.
#pragma once

#include <string>

#include "trace_reader.h"

namespace r3dtrace {

// "R3dSetState(context=1, code=draw-colour, value=rgba(255,0,0,255)) -> ok"
std::string CallText(const r3d::tracefile::TraceReader &reader, const r3d::tracefile::Call &call);
const char *StateCodeName(int64_t code); // null for a code the renderer lacks
std::string BitsText(uint64_t bits);

} // namespace r3dtrace
