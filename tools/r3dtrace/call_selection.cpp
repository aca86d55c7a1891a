// Reading --calls and --frames (call_selection.h).
#include "call_selection.h"

namespace r3dtrace {

bool ParseSelection(const CommandSpec &spec, const ParsedOptions &parsed,
                    CallSelection *selection) {
    return RangeOption(spec, parsed, "--calls", UINT64_MAX, &selection->calls) &&
           RangeOption(spec, parsed, "--frames", UINT32_MAX, &selection->frames);
}

} // namespace r3dtrace
