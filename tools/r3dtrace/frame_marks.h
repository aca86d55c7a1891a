// The host's frame numbers of a trace's calls: each frame mark's kind (a
// swap or a read-back), its context, and the frame of that context it
// belongs to, counted from 0 as the demo host numbers its frame_NNNN.png
// files, so a replayed frame's file names the host frame it re-draws.
//
// A context's frame N is what is drawn after its N-th swap (its swaps
// counted from 0) up to and including swap N. A read-back of a
// double-buffered context reads the frame the next swap presents (the
// demo reads before it presents); of a single-buffered one, the frame last
// presented (the demo reads after it presents), frame 0 before any swap.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

#include "trace_format.h"

namespace r3dtrace {

enum class MarkKind : uint8_t { None, Swap, ReadBack };

// Where one call stands among its context's frames.
struct CallFrame {
    MarkKind mark;    // None for a call that is no frame mark
    uint32_t context; // the context the call names; 0 for none
    uint32_t frame;   // the host's frame number of that context
    // Marks of the same kind, context and frame before this one: a second
    // read-back of one frame is 1, so its file does not take the first's.
    uint32_t repeat;
};

// The numbering so far; one per pass over a trace, fed every call in order.
struct FrameNumbering {
    struct ContextFrames {
        uint32_t swaps = 0;
        bool singleBuffered = false;
        uint32_t readFrame = 0; // the frame of the last read-back
        uint32_t reads = 0;     // read-backs of that frame
    };
    std::map<uint32_t, ContextFrames> contexts;
    uint32_t current = 0; // the frame of the last call naming a known context
};

CallFrame NumberCall(FrameNumbering &numbering, const r3d::tracefile::Call &call);
// "swap" or "read-back" (the words of a replay's frames.txt); "call" for None.
const char *MarkKindName(MarkKind kind);
// frame_0001_swap.png, frame_0001_read.png; frame_0001_c65_read.png when
// the trace has several contexts (65 the recording's handle); a repeated
// mark adds its count from 2: frame_0000_read_2.png.
std::string FrameFileName(const CallFrame &mark, bool severalContexts);

} // namespace r3dtrace
