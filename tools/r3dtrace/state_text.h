// The render state of every live context of a trace, followed call by call:
// what the renderer is not asked for (depth function, blend factors,
// colours, texture, viewport, buffering) is taken from the calls that set it
// and succeeded, the bits from the replay's own context (R3dGetState), so
// the state command, diff-state and the report show a context as the replay
// holds it after any call.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "replay.h"
#include "trace_reader.h"

namespace r3dtrace {

struct TrackedContext {
    uint64_t madeAt; // the call that made it or first named it
    int32_t width, height;
    uint32_t bufferOption, bits, depthFunction, sourceBlend, destinationBlend;
    uint32_t drawColour, clearColour, alphaReference, texture;
    int32_t viewport[4]; // left, top, right, bottom
};

struct TrackedTexture {
    int64_t width, height;
    uint64_t madeAt;
};

struct StateTracker {
    // By the recording's handle; std::map so that contexts list in a stable
    // order, sorted by madeAt where it matters.
    std::map<uint32_t, TrackedContext> contexts;
    std::map<uint32_t, TrackedTexture> textures;
};

// Follows one call as the recording answered it.
void TrackCall(StateTracker &tracker, const r3d::tracefile::TraceCall &call);

struct StateField {
    const char *name;
    std::string text;     // as shown
    std::string compared; // what diff-state compares: handles left out
};

// A context's state as named fields; the bits and size are the replay's
// when it holds the context.
std::vector<StateField> ContextState(const StateTracker &tracker, uint32_t recorded,
                                     const Replay &replay);
// The live contexts, in the order they appeared.
std::vector<uint32_t> LiveContexts(const StateTracker &tracker);

} // namespace r3dtrace
