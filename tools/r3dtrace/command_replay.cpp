// r3dtrace replay FILE --output DIR [--threads N] [--backend r3d|mesa]
// [--snapshot-at N[,M...]] [--max-pixels N] [--max-texels N]: draws the
// trace again and writes every frame mark's frame under the name its host
// knows it by (frame_marks.h: DIR/frame_0003_read.png, frame_0003_swap.png),
// with DIR/frames.txt listing each: file, swap or read-back, call, hash;
// and after each call of --snapshot-at the picture of the context it names
// (DIR/call_NNNNNNNN.png, listed in DIR/snapshots.txt). Through the
// renderer every frame is checked against the recording's hash; through
// Mesa (command_replay_mesa.cpp) the frames are only drawn. A trace that
// asks for more contexts or textures than the limits allow (replay_budget.h)
// stops the replay with exit status 2.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>

#include "commands.h"
#include "frame_png.h"
#include "replay.h"
#include "replay_snapshot.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// Reads the replay command's arguments, then steps through the trace, writing a picture and a list
// line for each frame and, at chosen calls, a snapshot. A Mesa request is handed over before any
// file is opened. In the main loop one cursor walks the sorted snapshot list alongside the calls.
// A picture that cannot be written is remembered but does not stop the loop, so the later ones are
// still produced. The exit status is settled at the end, where a stop or failed write outranks
// differences.
int Usage() {
    fprintf(stderr, "usage: r3dtrace replay FILE --output DIR [--threads N] [--backend r3d|mesa] "
                    "[--snapshot-at N[,M...]] [--max-pixels N] [--max-texels N]\n");
    return kExitBad;
}

// "12,40,7": call indices, sorted; false for anything else.
bool ParseCallList(const char *text, std::vector<uint64_t> &calls) {
    // Each round demands a digit first, so strtoull never meets a sign or a blank, and "", "12,"
    // and "12,,7" are all refused. After a refusal calls may already hold the numbers read so far.
    const char *at = text;
    for (;;) {
        if (*at < '0' || *at > '9') return false;
        char *end = nullptr;
        calls.push_back(strtoull(at, &end, 10));
        if (*end == '\0') break;
        if (*end != ',') return false;
        at = end + 1;
    }
    // RunReplay compares only the next entry with the current call, so the list must rise without
    // repeats: in 12,12,40 the second 12 would never match again and would block 40. The whole
    // vector is sorted, so a second --snapshot-at merges with the first: 40,7 and then 12,7 give
    // 7,12,40.
    std::sort(calls.begin(), calls.end());
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    return true;
}

} // namespace

int RunReplay(int argc, char **argv) {
    const char *path = nullptr;
    const char *output = nullptr;
    // 0 means --threads was not given, as accepted values start at 1; the check against Mesa below
    // depends on this.
    int32_t threads = 0;
    bool mesa = false;
    std::vector<uint64_t> snapshots;
    ReplayLimits limits;
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption("replay", argc, argv, i, limits);
        if (limit == LimitOption::Bad) return kExitBad;
        if (limit == LimitOption::Taken) continue;
        // An option that comes last without its value fails the i + 1 test here and in the
        // branches below, and since it starts with '-' it is not taken as FILE but ends in Usage.
        if (strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            char *end = nullptr;
            long value = strtol(argv[++i], &end, 10);
            // The test of *end refuses "4x"; an empty value converts to 0 and fails the lower
            // bound.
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
        } else if (strcmp(argv[i], "--snapshot-at") == 0 && i + 1 < argc) {
            if (!ParseCallList(argv[++i], snapshots)) {
                fprintf(stderr,
                        "r3dtrace replay: --snapshot-at wants call indices N[,M...], got %s\n",
                        argv[i]);
                return kExitBad;
            }
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr || output == nullptr) return Usage();
    // Checked only after the loop, because --threads and --backend may come in either order.
    if (mesa && threads != 0) {
        fprintf(stderr,
                "r3dtrace replay: --threads is the renderer's; Mesa takes LP_NUM_THREADS\n");
        return kExitBad;
    }
    if (mesa && !snapshots.empty()) {
        fprintf(stderr, "r3dtrace replay: --snapshot-at is the renderer's replay's\n");
        return kExitBad;
    }
    if (mesa) return RunMesaReplay(path, output, limits);

    std::vector<uint8_t> bytes;
    tf::TraceReader probe;
    // Loading comes before the output is opened, so an unreadable trace leaves no new list behind.
    // The probe is not used again; the later steps work from bytes.
    if (!LoadTrace(path, bytes, probe)) return kExitBad;
    FILE *manifest = OpenFrameList(output);
    if (manifest == nullptr) return kExitBad;
    const bool several = TraceContextCount(bytes) > 1;
    const auto names = FrameFileNames(bytes);
    // Stays null without --snapshot-at. The loop writes to it only after matching an entry of
    // snapshots, and then it has been opened.
    FILE *snapshotList = nullptr;
    if (!snapshots.empty()) {
        const std::string list = (std::filesystem::path(output) / "snapshots.txt").string();
        snapshotList = fopen(list.c_str(), "w");
        if (snapshotList == nullptr) {
            fprintf(stderr, "r3dtrace replay: cannot write %s\n", list.c_str());
            fclose(manifest);
            return kExitBad;
        }
    }
    Replay replay;
    // The limits have to be in place before the first step, or the early calls would not be held
    // to them.
    replay.budget.limits = limits;
    StartReplay(replay, bytes, threads);
    ReplayFrame frame;
    tf::TraceCall call;
    uint64_t frames = 0;
    size_t nextSnapshot = 0;
    Snapshot snapshot;
    bool written = true;
    for (;;) {
        const StepResult step = ReplayNextCall(replay, &call, &frame);
        // End also covers a replay stopped by its budget or by an error; the two flags tested
        // after the loop tell these apart.
        if (step == StepResult::End) break;
        if (step == StepResult::Frame) {
            const auto named = names.find(frame.callIndex);
            const std::string name =
                named != names.end() ? named->second : MarkFileName(frame.callIndex);
            std::string file = (std::filesystem::path(output) / name).string();
            // The list line is written even when the picture fails, so frames.txt still has the
            // frame's hash.
            if (!WriteFramePng(file, frame.pixels, frame.width, frame.height)) written = false;
            fprintf(manifest, "%s %s context=%u call=%llu hash=0x%016llx%s\n", name.c_str(),
                    frame.readBack ? "read-back" : "swap", frame.context,
                    static_cast<unsigned long long>(frame.callIndex),
                    static_cast<unsigned long long>(frame.replayedHash),
                    frame.replayedHash == frame.recordedHash ? "" : " DIFFERS");
            frames += 1;
        }
        // With 7,12,40 the calls before 7 pass by, 7 matches and the cursor moves to 12. A frame's
        // step reaches this test too, so one call can give both a frame and a snapshot.
        if (nextSnapshot >= snapshots.size() || snapshots[nextSnapshot] != call.index) continue;
        // Moved on before the snapshot is tried, so a failed one cannot hold up those after it.
        nextSnapshot += 1;
        std::string why;
        // The frame is passed only when this very step produced it; otherwise the variable still
        // holds an earlier one.
        if (!TakeSnapshot(replay, call, step == StepResult::Frame ? &frame : nullptr, snapshot,
                          why)) {
            fprintf(stderr, "r3dtrace replay: no snapshot at call %llu: %s\n",
                    static_cast<unsigned long long>(call.index), why.c_str());
            written = false;
            continue;
        }
        const std::string name = SnapshotFileName(call.index, snapshot.context, several);
        const std::string file = (std::filesystem::path(output) / name).string();
        if (!WriteFramePng(file, snapshot.pixels.data(), snapshot.width, snapshot.height))
            written = false;
        fprintf(snapshotList, "%s context=%u call=%llu frame=%u\n", name.c_str(), snapshot.context,
                static_cast<unsigned long long>(call.index), call.frame);
    }
    if (snapshotList != nullptr) fclose(snapshotList);
    // Entries left over lie past the trace's end: asking for 7,500 of a 100-call trace names 500
    // here. After an early stop the calls were merely not reached, so nothing is said. Only the
    // first leftover is named.
    if (nextSnapshot < snapshots.size() && !replay.budget.exceeded && !replay.failed) {
        fprintf(stderr, "r3dtrace replay: no snapshot at call %llu: the trace has %llu calls\n",
                static_cast<unsigned long long>(snapshots[nextSnapshot]),
                static_cast<unsigned long long>(replay.calls));
        written = false;
    }
    fclose(manifest);
    // The counts, the budget and the error are read after this, so EndReplay must leave those
    // members intact.
    EndReplay(replay);
    printf("replayed %llu calls, %llu frames into %s; %llu differences from the recording\n",
           static_cast<unsigned long long>(replay.calls), static_cast<unsigned long long>(frames),
           output, static_cast<unsigned long long>(replay.differences));
    if (!replay.firstDifference.empty()) printf("first: %s\n", replay.firstDifference.c_str());
    if (!written)
        fprintf(stderr, "r3dtrace replay: some frames or snapshots could not be written\n");
    if (replay.budget.exceeded) {
        ReportOverBudget("replay", path, replay.budget);
        return kExitBad;
    }
    if (replay.failed) {
        ReportStop(path, replay.error);
        return kExitBad;
    }
    if (!written) return kExitBad;
    // Reached only when the replay ran to its end and all output was written, so kExitDiffer
    // speaks of the pictures, not of a broken run.
    return replay.differences > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
