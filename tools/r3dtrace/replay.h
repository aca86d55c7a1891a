// Replaying a trace through the renderer, with no window: contexts made
// off-screen at their recorded sizes, handles of contexts and textures
// mapped from the recording's to the replay's, every data block handed over
// as the call read it, and every frame mark checked against the hash the
// recording took. Pulled one frame at a time, so two replays can run side by
// side.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "trace_reader.h"
#include "r3d.h"
#include "replay_budget.h"

namespace r3dtrace {

struct ReplayFrame {
    uint32_t frame;         // the trace's frame number of the mark
    uint64_t callIndex;     // of the swap or read-back
    uint32_t context;       // the recording's handle
    bool readBack;          // false: a swap
    int32_t width, height;  // the replayed context's
    const uint32_t *pixels; // 0x00RRGGBB words, rows top first; valid until the next step
    uint64_t recordedHash, replayedHash;
    // The size the recording gave the frame; a frame of another size than
    // the replayed context's is a difference (the frame is still the
    // context's, at its size).
    int32_t recordedWidth, recordedHeight;
};

// A context the replay made, at the size it was made.
struct ReplayContext {
    R3dContext handle;
    int32_t width, height;
};

struct Replay {
    r3d::tracefile::TraceReader reader;
    int32_t threads = 0; // 0: each context's default
    // Each frame's pixels hashed and compared with the recording's; the
    // benchmark turns it off, as it is no part of drawing the frame (and
    // Mesa's side has nothing like it).
    bool checkFrames = true;
    std::unordered_map<uint32_t, ReplayContext> contexts;
    std::unordered_map<uint32_t, R3dTexture> textures;
    std::vector<uint32_t> scratch; // a data block, aligned for the renderer
    // Aligned copies of large blocks kept across replays of one trace (the
    // benchmark's runs), so that only the first run pays for copying them:
    // a host hands the renderer its own aligned images, not a trace's.
    std::unordered_map<int64_t, std::vector<uint32_t>> *alignedBlocks = nullptr;
    uint64_t differences = 0; // results or frames unlike the recording's
    std::string firstDifference;
    // A call on a context the trace had not seen made: forgiven when the
    // context's picture follows it.
    bool pending = false;
    uint32_t pendingContext = 0;
    std::string pendingText;
    uint64_t calls = 0;
    bool stopped = false;
    r3d::tracefile::ReadError error{};
    bool failed = false; // reading stopped at error
    // Set budget.limits before StartReplay; a trace asking for more stops
    // the replay with budget.exceeded.
    ReplayBudget budget;
};

// Call: one call replayed that was no frame mark (ReplayNextCall only).
enum class StepResult { Call, Frame, End };

// The trace in bytes (kept by the caller) opened for replay; false with
// the error when it is not a trace.
bool StartReplay(Replay &replay, const std::vector<uint8_t> &bytes, int32_t threads);
// Replays up to and including the next frame mark. End when the trace is
// done or reading stopped (failed set).
StepResult ReplayToFrame(Replay &replay, ReplayFrame *frame);
// Replays the next call alone, for the commands that look at the replay
// between calls: the call in *call, its frame in *frame when it was a
// frame mark (Frame), End as ReplayToFrame.
StepResult ReplayNextCall(Replay &replay, r3d::tracefile::TraceCall *call, ReplayFrame *frame);
// The replay's handle of the recording's context; null when the replay has
// not made it.
const ReplayContext *ReplayedContext(const Replay &replay, uint32_t recorded);
// Deletes what the replay made.
void EndReplay(Replay &replay);

} // namespace r3dtrace
