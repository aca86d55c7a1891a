// Replaying a trace through Mesa's llvmpipe (OSMesa, OpenGL 1.x fixed
// function), for side-by-side work with the renderer: every recorded call
// that succeeded is translated into the GL calls that draw the same thing
// under the renderer's rules (docs/renderer.md), in window pixels with y
// down. Pulled one frame at a time, like Replay, so the two can be compared
// frame by frame. Results are not checked: Mesa is not the renderer.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "trace_reader.h"
#include "replay.h"
#include "replay_budget.h"

namespace r3dtrace {

struct MesaFrame {
    uint32_t frame; // the trace's frame number of the mark
    uint64_t callIndex;
    uint32_t context; // the recording's handle
    bool readBack;
    int32_t width, height;
    const uint8_t *rgba; // 4 bytes a pixel, rows top first; valid until the next step
};

struct MesaState; // the GL side, kept out of this header

struct MesaReplay {
    r3d::tracefile::TraceReader reader;
    std::unique_ptr<MesaState> state;
    uint64_t calls = 0;
    bool stopped = false;
    r3d::tracefile::ReadError error{};
    bool failed = false;   // reading stopped at error
    bool glFailed = false; // Mesa could not make a context
    std::string glProblem;
    // Set budget.limits before StartMesaReplay; a trace asking for more
    // stops the replay with budget.exceeded.
    ReplayBudget budget;
    MesaReplay();
    ~MesaReplay();
};

// False when the bytes are not a trace (error set) or no OSMesa context
// can be made (glProblem set).
bool StartMesaReplay(MesaReplay &replay, const std::vector<uint8_t> &bytes);
StepResult MesaReplayToFrame(MesaReplay &replay, MesaFrame *frame);
void EndMesaReplay(MesaReplay &replay);
// The GL_RENDERER string of the Mesa driver in use ("llvmpipe (LLVM ...)").
std::string MesaRendererText(MesaReplay &replay);

} // namespace r3dtrace
