// The host's frame numbers of a trace's calls: each frame mark's kind (a
// swap or a read-back), its context, and the host frame it belongs to,
// counted from 0 as the demo host numbers its frame_NNNN.png files, so a
// replayed frame's file names the host frame it re-draws.
//
// A context's frames are what is drawn up to and including each of its
// swaps. A read-back of a double-buffered context reads the frame its next
// swap presents (the demo reads before it presents); of a single-buffered
// one, the frame it presented last (the demo reads after it presents), its
// first frame before any swap.
//
// A context made while no other is open carries on the count where the
// last one closed stopped: a host that changes buffering makes its context
// anew, and its frames go on. A context made beside an open one (a second
// window) counts from 0, and its frames' names then carry its handle.
#pragma once

#include <stdint.h>

#include <map>
#include <set>
#include <string>

#include "trace_format.h"

namespace r3dtrace {

enum class MarkKind : uint8_t { None, Swap, ReadBack };

// Where one call stands among the host's frames.
struct CallFrame {
    MarkKind mark;    // None for a call that is no frame mark
    uint32_t context; // the context the call names; 0 for none
    uint32_t frame;   // the host's frame number
    // Marks of the same kind, context and frame before this one: a second
    // read-back of one frame is 1, so its file does not take the first's.
    uint32_t repeat;
};

// The numbering so far; one per pass over a trace, fed every call in order.
struct FrameNumbering {
    struct ContextFrames {
        uint32_t first = 0; // the frame number of its first frame
        uint32_t swaps = 0;
        bool singleBuffered = false;
        uint32_t readFrame = 0; // the frame of the last read-back
        uint32_t reads = 0;     // read-backs of that frame
    };
    std::map<uint32_t, ContextFrames> contexts;
    std::set<uint32_t> open;
    uint32_t closedAt = 0; // the next frame of the context closed last
    uint32_t current = 0;  // the frame of the last call naming a known context
    size_t mostOpen = 0;   // the most contexts open at once
};

CallFrame NumberCall(FrameNumbering &numbering, const r3d::tracefile::Call &call);
// "swap" or "read-back" (the words of a replay's frames.txt); "call" for None.
const char *MarkKindName(MarkKind kind);
// frame_0001_swap.png, frame_0001_read.png; frame_0001_c65_read.png when
// contexts of the trace are open at once (65 the recording's handle); a
// repeated mark adds its count from 2: frame_0000_read_2.png.
std::string FrameFileName(const CallFrame &mark, bool severalContexts);

} // namespace r3dtrace
