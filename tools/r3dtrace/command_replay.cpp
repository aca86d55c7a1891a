// r3dtrace replay FILE --output DIR [--threads N] [--backend r3d|mesa]
// [--max-pixels N] [--max-texels N]: draws
// the trace again and writes every frame mark's frame as DIR/frame_NNNN.png
// (frame_NNNN_cK.png when the trace has several contexts, K the recording's
// handle), with DIR/frames.txt listing each: file, swap or read-back, call,
// hash. Through the renderer every frame is checked against the recording's
// hash; through Mesa (command_replay_mesa.cpp) the frames are only drawn.
// A trace that asks for more contexts or textures than the limits allow
// (replay_budget.h) stops the replay with exit status 2.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>

#include "commands.h"
#include "frame_png.h"
#include "replay.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

int Usage() {
    fprintf(stderr, "usage: r3dtrace replay FILE --output DIR [--threads N] [--backend r3d|mesa] "
                    "[--max-pixels N] [--max-texels N]\n");
    return kExitBad;
}

} // namespace

int RunReplay(int argc, char **argv) {
    const char *path = nullptr;
    const char *output = nullptr;
    int32_t threads = 0;
    bool mesa = false;
    ReplayLimits limits;
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption("replay", argc, argv, i, limits);
        if (limit == LimitOption::Bad) return kExitBad;
        if (limit == LimitOption::Taken) continue;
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
        } else if (strcmp(argv[i], "--backend") == 0 && i + 1 < argc) {
            const char *backend = argv[++i];
            if (strcmp(backend, "mesa") != 0 && strcmp(backend, "r3d") != 0) {
                fprintf(stderr, "r3dtrace replay: --backend wants r3d or mesa, got %s\n", backend);
                return kExitBad;
            }
            mesa = strcmp(backend, "mesa") == 0;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr || output == nullptr) return Usage();
    if (mesa && threads != 0) {
        fprintf(stderr,
                "r3dtrace replay: --threads is the renderer's; Mesa takes LP_NUM_THREADS\n");
        return kExitBad;
    }
    if (mesa) return RunMesaReplay(path, output, limits);

    std::vector<uint8_t> bytes;
    tf::TraceReader probe;
    if (!LoadTrace(path, bytes, probe)) return kExitBad;
    FILE *manifest = OpenFrameList(output);
    if (manifest == nullptr) return kExitBad;
    bool several = TraceContextCount(bytes) > 1;
    Replay replay;
    replay.budget.limits = limits;
    StartReplay(replay, bytes, threads);
    ReplayFrame frame;
    uint64_t frames = 0;
    bool written = true;
    while (ReplayToFrame(replay, &frame) == StepResult::Frame) {
        const std::string name = FrameFileName(several, frame.frame, frame.context);
        std::string file = (std::filesystem::path(output) / name).string();
        if (!WriteFramePng(file, frame.pixels, frame.width, frame.height)) written = false;
        fprintf(manifest, "%s %s context=%u call=%llu hash=0x%016llx%s\n", name.c_str(),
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
    if (replay.budget.exceeded) {
        ReportOverBudget("replay", path, replay.budget);
        return kExitBad;
    }
    if (replay.failed) {
        ReportStop(path, replay.error);
        return kExitBad;
    }
    if (!written) return kExitBad;
    return replay.differences > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
