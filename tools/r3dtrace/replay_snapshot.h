// The picture a replay holds after a call: the colour buffer of the context
// the call names, drawn up to that call (the renderer flushes what it has
// queued first), as a copy the caller keeps while the replay goes on.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "replay.h"

namespace r3dtrace {

struct Snapshot {
    uint32_t context; // the recording's handle
    int32_t width, height;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top first
};

// After call (just replayed; frame its frame when it was a frame mark, else
// null): at a frame mark the mark's frame, elsewhere the buffer being drawn
// on. False with why set when the call names no context the replay holds or
// its buffer cannot be read back.
bool TakeSnapshot(const Replay &replay, const r3d::tracefile::TraceCall &call,
                  const ReplayFrame *frame, Snapshot &snapshot, std::string &why);

} // namespace r3dtrace
