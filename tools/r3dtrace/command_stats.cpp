// r3dtrace stats FILE [--calls A-B] [--frames A-B]: per frame (the host's
// frame numbers, frame_marks.h) and in total, the calls by kind, primitives
// and the triangles they drew, bitmaps, texture uploads, state changes, and
// the frame marks, swaps and read-backs apart.
#include <stdio.h>

#include <map>
#include <vector>

#include "call_selection.h"
#include "commands.h"
#include "frame_marks.h"
#include "options.h"
#include "trace_format.h"
#include "r3d.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

struct FrameStats {
    // Indexed by the kind's own code and not by a slot counted from the first kind, hence one
    // entry more than the last code.
    uint64_t byKind[tf::kLastCallKind + 1] = {};
    uint64_t calls = 0, primitives = 0, triangles = 0, bitmaps = 0, uploads = 0, states = 0;
    uint64_t swaps = 0, readBacks = 0;
};

// Triangles a drawn primitive of count vertices makes (docs/renderer.md).
uint64_t Triangles(int64_t primitive, int64_t count) {
    switch (primitive) {
    // Whole division drops vertices that complete no shape: 7 vertices make 2 triangles, and 10
    // vertices make 2 quads and so 4 triangles.
    case R3dTriangle: return static_cast<uint64_t>(count / 3);
    case R3dQuad: return static_cast<uint64_t>(count / 4 * 2);
    // A polygon of 5 vertices makes 3 triangles. Without the test, fewer than 3 vertices could
    // give a negative number, which is huge once unsigned.
    case R3dPolygon: return count >= 3 ? static_cast<uint64_t>(count - 2) : 0;
    default: return 0;
    }
}

// Counts one call. RunStats calls it twice for each selected call, for its frame and for the
// total, so the total is the sum of the frames printed.
void Add(FrameStats &stats, const tf::Call &call, MarkKind mark) {
    stats.calls += 1;
    stats.swaps += mark == MarkKind::Swap;
    stats.readBacks += mark == MarkKind::ReadBack;
    stats.byKind[static_cast<uint8_t>(call.kind)] += 1;
    switch (call.kind) {
    case tf::CallKind::Primitive:
        stats.primitives += 1;
        // A primitive that the recording shows as refused still counts as a call and a primitive,
        // but adds no triangles.
        if (call.values[tf::primitive::kResult] == R3dOk)
            stats.triangles += Triangles(call.values[tf::primitive::kPrimitive],
                                         call.values[tf::primitive::kCount]);
        break;
    case tf::CallKind::Bitmap: stats.bitmaps += 1; break;
    case tf::CallKind::LoadTexture:
        // The comparison adds 1 or 0, so only uploads that succeeded are counted; the others
        // appear in the count by kind alone.
        stats.uploads += call.values[tf::load_texture::kResult] == R3dOk;
        break;
    case tf::CallKind::SetState: stats.states += 1; break;
    default: break;
    }
}

void Print(const char *label, const FrameStats &stats) {
    printf("%s: calls=%llu primitives=%llu triangles=%llu bitmaps=%llu uploads=%llu "
           "states=%llu swaps=%llu read-backs=%llu |",
           label, static_cast<unsigned long long>(stats.calls),
           static_cast<unsigned long long>(stats.primitives),
           static_cast<unsigned long long>(stats.triangles),
           static_cast<unsigned long long>(stats.bitmaps),
           static_cast<unsigned long long>(stats.uploads),
           static_cast<unsigned long long>(stats.states),
           static_cast<unsigned long long>(stats.swaps),
           static_cast<unsigned long long>(stats.readBacks));
    for (uint8_t kind = tf::kFirstCallKind; kind <= tf::kLastCallKind; ++kind)
        if (stats.byKind[kind] > 0)
            printf(" %s=%llu", tf::LayoutOf(kind)->name,
                   static_cast<unsigned long long>(stats.byKind[kind]));
    printf("\n");
}

} // namespace

int RunStats(int argc, char **argv) {
    ParsedOptions options;
    switch (ParseOptions(kStatsCommand, argc, argv, &options)) {
    case ParseResult::Help: PrintCommandHelp(kStatsCommand, stdout); return kExitSame;
    case ParseResult::Bad: return kExitBad;
    case ParseResult::Ok: break;
    }
    CallSelection selection;
    if (!ParseSelection(kStatsCommand, options, &selection)) return kExitBad;
    const char *path = options.operands[0];
    std::vector<uint8_t> bytes;
    tf::TraceReader reader;
    if (!LoadTrace(path, bytes, reader)) return kExitBad;
    // By frame number: with several contexts each context's frame N is
    // counted in frame N.
    std::map<uint32_t, FrameStats> frames;
    FrameStats total;
    FrameNumbering numbering;
    tf::TraceCall call;
    tf::ReadError error{};
    tf::ReadStatus status;
    while ((status = tf::NextCall(reader, &call, &error)) == tf::ReadStatus::Call) {
        // Leaving here keeps status at Call, so a selection that ends early is a success and the
        // rest of the trace is not read or checked.
        if (PastSelection(selection, call.index)) break;
        // Numbering must see the calls that are skipped as well, or the frames after them would
        // get numbers too low.
        const CallFrame frame = NumberCall(numbering, call.call);
        if (!Selected(selection, call.index, frame)) continue;
        // The entry is made, all zero, when a frame's first selected call arrives. Frames without
        // one are therefore not printed, and the map gives the others in rising order.
        Add(frames[frame.frame], call.call, frame.mark);
        Add(total, call.call, frame.mark);
    }
    char label[32];
    for (const auto &[number, stats] : frames) {
        snprintf(label, sizeof label, "frame %u", number);
        Print(label, stats);
    }
    Print("total", total);
    if (status == tf::ReadStatus::Error) {
        // Standard output may be buffered. Flushing it first puts the counts, which cover the
        // calls up to the error, ahead of the message on standard error.
        fflush(stdout);
        ReportStop(path, error);
        return kExitBad;
    }
    return kExitSame;
}

} // namespace r3dtrace
