// r3dtrace stats FILE: per frame, the calls by kind, primitives and the
// triangles they drew, bitmaps, texture uploads and state changes.
#include <stdio.h>

#include <map>
#include <vector>

#include "commands.h"
#include "trace_format.h"
#include "r3d.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

struct FrameStats {
    uint64_t byKind[tf::kLastCallKind + 1] = {};
    uint64_t calls = 0, primitives = 0, triangles = 0, bitmaps = 0, uploads = 0, states = 0;
};

// Triangles a drawn primitive of count vertices makes (docs/renderer.md).
uint64_t Triangles(int64_t primitive, int64_t count) {
    switch (primitive) {
    case R3dTriangle: return static_cast<uint64_t>(count / 3);
    case R3dQuad: return static_cast<uint64_t>(count / 4 * 2);
    case R3dPolygon: return count >= 3 ? static_cast<uint64_t>(count - 2) : 0;
    default: return 0;
    }
}

void Add(FrameStats &stats, const tf::Call &call) {
    stats.calls += 1;
    stats.byKind[static_cast<uint8_t>(call.kind)] += 1;
    switch (call.kind) {
    case tf::CallKind::Primitive:
        stats.primitives += 1;
        if (call.values[tf::primitive::kResult] == R3dOk)
            stats.triangles += Triangles(call.values[tf::primitive::kPrimitive],
                                         call.values[tf::primitive::kCount]);
        break;
    case tf::CallKind::Bitmap: stats.bitmaps += 1; break;
    case tf::CallKind::LoadTexture:
        stats.uploads += call.values[tf::load_texture::kResult] == R3dOk;
        break;
    case tf::CallKind::SetState: stats.states += 1; break;
    default: break;
    }
}

void Print(const char *label, const FrameStats &stats) {
    printf("%s: calls=%llu primitives=%llu triangles=%llu bitmaps=%llu uploads=%llu "
           "states=%llu |",
           label, static_cast<unsigned long long>(stats.calls),
           static_cast<unsigned long long>(stats.primitives),
           static_cast<unsigned long long>(stats.triangles),
           static_cast<unsigned long long>(stats.bitmaps),
           static_cast<unsigned long long>(stats.uploads),
           static_cast<unsigned long long>(stats.states));
    for (uint8_t kind = tf::kFirstCallKind; kind <= tf::kLastCallKind; ++kind)
        if (stats.byKind[kind] > 0)
            printf(" %s=%llu", tf::LayoutOf(kind)->name,
                   static_cast<unsigned long long>(stats.byKind[kind]));
    printf("\n");
}

} // namespace

int RunStats(int argc, char **argv) {
    if (argc != 1) {
        fprintf(stderr, "usage: r3dtrace stats FILE\n");
        return kExitBad;
    }
    std::vector<uint8_t> bytes;
    tf::TraceReader reader;
    if (!LoadTrace(argv[0], bytes, reader)) return kExitBad;
    FrameStats frame, total;
    uint32_t current = 0;
    bool any = false;
    tf::TraceCall call;
    tf::ReadError error{};
    tf::ReadStatus status;
    char label[32];
    while ((status = tf::NextCall(reader, &call, &error)) == tf::ReadStatus::Call) {
        if (any && call.frame != current) {
            snprintf(label, sizeof label, "frame %u", current);
            Print(label, frame);
            frame = FrameStats{};
        }
        current = call.frame;
        any = true;
        Add(frame, call.call);
        Add(total, call.call);
    }
    if (any) {
        snprintf(label, sizeof label, "frame %u", current);
        Print(label, frame);
    }
    Print("total", total);
    if (status == tf::ReadStatus::Error) {
        fflush(stdout);
        ReportStop(argv[0], error);
        return kExitBad;
    }
    return kExitSame;
}

} // namespace r3dtrace
