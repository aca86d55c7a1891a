// Reading --calls and --frames (call_selection.h).
#include "call_selection.h"

namespace r3dtrace {

// Reads the two ranges in turn, --calls up to 64 bits and --frames up to 32; a malformed --calls
// leaves --frames unread.
bool ParseSelection(const CommandInfo &info, const ParsedOptions &parsed,
                    CallSelection *selection) {
    return RangeOption(info, parsed, "--calls", UINT64_MAX, &selection->calls) &&
           RangeOption(info, parsed, "--frames", UINT32_MAX, &selection->frames);
}

} // namespace r3dtrace
