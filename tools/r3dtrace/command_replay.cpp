// r3dtrace replay FILE --output DIR [--threads N]: draws the trace again and
// writes every frame mark's frame as DIR/frame_NNNN.png (frame_NNNN_cK.png
// when the trace has several contexts, K the recording's handle), with
// DIR/frames.txt listing each: file, swap or read-back, call, hash. Every
// frame is checked against the recording's hash.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <set>

#include "commands.h"
#include "frame_png.h"
#include "replay.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

size_t ContextCount(const std::vector<uint8_t> &bytes) {
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, bytes.data(), bytes.size(), &error)) return 0;
    std::set<int64_t> contexts;
    tf::TraceCall call;
    while (tf::NextCall(reader, &call, &error) == tf::ReadStatus::Call) {
        if (call.call.kind == tf::CallKind::CreateRC &&
            call.call.values[tf::create_rc::kResult] != 0)
            contexts.insert(call.call.values[tf::create_rc::kResult]);
        if (call.call.kind == tf::CallKind::ContextSeen) contexts.insert(call.call.values[0]);
    }
    return contexts.size();
}

int Usage() {
    fprintf(stderr, "usage: r3dtrace replay FILE --output DIR [--threads N]\n");
    return kExitBad;
}

} // namespace

int RunReplay(int argc, char **argv) {
    const char *path = nullptr;
    const char *output = nullptr;
    int32_t threads = 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            char *end = nullptr;
            long value = strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 64) {
                fprintf(stderr, "r3dtrace replay: --threads wants 1 to 64, got %s\n", argv[i]);
                return kExitBad;
            }
            threads = static_cast<int32_t>(value);
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr || output == nullptr) return Usage();

    std::vector<uint8_t> bytes;
    tf::TraceReader probe;
    if (!LoadTrace(path, bytes, probe)) return kExitBad;
    std::error_code failed;
    std::filesystem::create_directories(output, failed);
    if (failed) {
        fprintf(stderr, "r3dtrace replay: cannot make %s: %s\n", output, failed.message().c_str());
        return kExitBad;
    }
    std::string list = (std::filesystem::path(output) / "frames.txt").string();
    FILE *manifest = fopen(list.c_str(), "w");
    if (manifest == nullptr) {
        fprintf(stderr, "r3dtrace replay: cannot write %s\n", list.c_str());
        return kExitBad;
    }
    bool several = ContextCount(bytes) > 1;
    Replay replay;
    StartReplay(replay, bytes, threads);
    ReplayFrame frame;
    uint64_t frames = 0;
    bool written = true;
    while (ReplayToFrame(replay, &frame) == StepResult::Frame) {
        char name[64];
        if (several)
            snprintf(name, sizeof name, "frame_%04u_c%u.png", frame.frame, frame.context);
        else
            snprintf(name, sizeof name, "frame_%04u.png", frame.frame);
        std::string file = (std::filesystem::path(output) / name).string();
        if (!WriteFramePng(file, frame.pixels, frame.width, frame.height)) written = false;
        fprintf(manifest, "%s %s context=%u call=%llu hash=0x%016llx%s\n", name,
                frame.readBack ? "read-back" : "swap", frame.context,
                static_cast<unsigned long long>(frame.callIndex),
                static_cast<unsigned long long>(frame.replayedHash),
                frame.replayedHash == frame.recordedHash ? "" : " DIFFERS");
        frames += 1;
    }
    fclose(manifest);
    EndReplay(replay);
    printf("replayed %llu calls, %llu frames into %s; %llu differences from the recording\n",
           static_cast<unsigned long long>(replay.calls), static_cast<unsigned long long>(frames),
           output, static_cast<unsigned long long>(replay.differences));
    if (!replay.firstDifference.empty()) printf("first: %s\n", replay.firstDifference.c_str());
    if (!written) fprintf(stderr, "r3dtrace replay: some frames could not be written\n");
    if (replay.failed) {
        ReportStop(path, replay.error);
        return kExitBad;
    }
    if (!written) return kExitBad;
    return replay.differences > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
