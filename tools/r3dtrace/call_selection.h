// The calls a command reads: --calls A-B by call index, --frames A-B by
// the host's frame numbers (frame_marks.h), both when both are given.
// replay and diff read the same two options through ParseSelection.
#pragma once

#include <stdint.h>

#include "frame_marks.h"
#include "options.h"

namespace r3dtrace {

struct CallSelection {
    Range calls;
    Range frames;
};

// The command's --calls and --frames (either may be missing from it); false
// after a line naming the malformed one.
bool ParseSelection(const CommandInfo &info, const ParsedOptions &parsed, CallSelection *selection);
inline bool Selected(const CallSelection &selection, uint64_t index, const CallFrame &frame) {
    return selection.calls.Holds(index) && selection.frames.Holds(frame.frame);
}
// No call from index on is selected: reading can stop.
inline bool PastSelection(const CallSelection &selection, uint64_t index) {
    return index > selection.calls.last;
}

} // namespace r3dtrace
