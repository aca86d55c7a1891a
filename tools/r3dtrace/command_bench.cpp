// r3dtrace bench FILE [--repeat N] [--tolerance T] [--summary] [--max-pixels N]
// [--max-texels N]: times every
// frame of a trace on the renderer (one thread, and each context's default)
// and on Mesa's llvmpipe (LP_NUM_THREADS=0, and unset: its default), best of
// N runs each, and gives each frame's pixel agreement with Mesa's
// (frame_agreement.h); --summary gives one line of medians over the shown
// frames instead of the table, for scripts. llvmpipe reads LP_NUM_THREADS once, when OSMesa
// first starts, so each Mesa side runs in a child process of its own; the
// renderer's sides run here, after them, one at a time, so that no two
// sides share the processor. Every side keeps to the replay's limits
// (replay_budget.h); a trace beyond them is refused with exit status 2.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "commands.h"
#include "threads/thread_policy.h"
#include "trace_input.h"

#ifdef R3D_TRACE_MESA
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame_agreement.h"
#include "mesa_replay.h"
#include "replay.h"
#endif

namespace r3dtrace {

#ifndef R3D_TRACE_MESA

int RunBench(int, char **) {
    fprintf(stderr, "r3dtrace bench: this r3dtrace was built without OSMesa; no bench\n");
    return kExitBad;
}

#else

namespace {

using Clock = std::chrono::steady_clock;

struct FrameTimes {
    std::vector<double> seconds; // per frame mark, the best run's
    std::vector<double> agreement;
    std::vector<bool> readBack;
    int32_t width = 0, height = 0;
    std::string renderer;
    bool failed = false;
};

void KeepBest(std::vector<double> &best, size_t frame, double seconds) {
    if (frame >= best.size())
        best.push_back(seconds);
    else
        best[frame] = std::min(best[frame], seconds);
}

// A child's exit status for a trace beyond the limits, after its line on
// standard error.
constexpr int kChildOverBudget = 5;

bool TimeOurs(const std::vector<uint8_t> &bytes, const ReplayLimits &limits, int32_t threads,
              int repeat, FrameTimes *times, ReplayBudget *stopped) {
    std::unordered_map<int64_t, std::vector<uint32_t>> alignedBlocks;
    for (int run = 0; run < repeat; ++run) {
        Replay replay;
        replay.budget.limits = limits;
        if (!StartReplay(replay, bytes, threads)) return false;
        replay.checkFrames = false;
        replay.alignedBlocks = &alignedBlocks;
        ReplayFrame frame{};
        size_t index = 0;
        Clock::time_point start = Clock::now();
        while (ReplayToFrame(replay, &frame) == StepResult::Frame) {
            Clock::time_point now = Clock::now();
            KeepBest(times->seconds, index, std::chrono::duration<double>(now - start).count());
            if (run == 0) {
                times->readBack.push_back(frame.readBack);
                times->width = frame.width;
                times->height = frame.height;
            }
            index += 1;
            start = Clock::now();
        }
        EndReplay(replay);
        if (replay.budget.exceeded) {
            *stopped = replay.budget;
            return false;
        }
    }
    return true;
}

bool TimeMesa(const std::vector<uint8_t> &bytes, const ReplayLimits &limits, int repeat,
              FrameTimes *times, ReplayBudget *stopped) {
    for (int run = 0; run < repeat; ++run) {
        MesaReplay replay;
        replay.budget.limits = limits;
        if (!StartMesaReplay(replay, bytes)) return false;
        if (run == 0) times->renderer = MesaRendererText(replay);
        MesaFrame frame{};
        size_t index = 0;
        Clock::time_point start = Clock::now();
        while (MesaReplayToFrame(replay, &frame) == StepResult::Frame) {
            Clock::time_point now = Clock::now();
            KeepBest(times->seconds, index, std::chrono::duration<double>(now - start).count());
            index += 1;
            start = Clock::now();
        }
        EndMesaReplay(replay);
        if (replay.budget.exceeded) {
            *stopped = replay.budget;
            return false;
        }
    }
    return true;
}

// Both replays side by side, one frame mark at a time.
void Agreement(const std::vector<uint8_t> &bytes, const ReplayLimits &limits, int32_t tolerance,
               FrameTimes *times) {
    Replay ours;
    MesaReplay mesa;
    ours.budget.limits = limits;
    mesa.budget.limits = limits;
    if (!StartReplay(ours, bytes, 0) || !StartMesaReplay(mesa, bytes)) return;
    ReplayFrame a{};
    MesaFrame b{};
    while (ReplayToFrame(ours, &a) == StepResult::Frame &&
           MesaReplayToFrame(mesa, &b) == StepResult::Frame) {
        const bool same = a.width == b.width && a.height == b.height;
        times->agreement.push_back(
            same ? PixelAgreement(a.pixels, b.rgba,
                                  static_cast<size_t>(a.width) * static_cast<size_t>(a.height),
                                  tolerance)
                 : 0.0);
    }
    EndReplay(ours);
}

// The Mesa side in a child: its lines "renderer TEXT", then "frame SECONDS
// AGREEMENT" (agreement -1 when not measured) on the pipe.
// The child ends with kChildOverBudget (overBudget set) for a trace beyond
// the limits, having said why on standard error.
bool MesaInChild(const char *path, const std::vector<uint8_t> &bytes, const ReplayLimits &limits,
                 int repeat, const char *threads, bool agreement, int32_t tolerance,
                 FrameTimes *times, bool *overBudget) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        close(ends[0]);
        if (threads != nullptr)
            setenv("LP_NUM_THREADS", threads, 1);
        else
            unsetenv("LP_NUM_THREADS");
        FrameTimes measured;
        ReplayBudget stopped;
        if (!TimeMesa(bytes, limits, repeat, &measured, &stopped)) {
            if (!stopped.exceeded) _exit(3);
            ReportOverBudget("bench", path, stopped);
            fflush(stderr);
            _exit(kChildOverBudget);
        }
        if (agreement) Agreement(bytes, limits, tolerance, &measured);
        std::string text = "renderer " + measured.renderer + "\n";
        for (size_t i = 0; i < measured.seconds.size(); ++i) {
            char line[96];
            snprintf(line, sizeof line, "%zu %.9f %.6f\n", i, measured.seconds[i],
                     i < measured.agreement.size() ? measured.agreement[i] : -1.0);
            text += line;
        }
        const char *at = text.data();
        size_t left = text.size();
        while (left > 0) {
            ssize_t put = write(ends[1], at, left);
            if (put <= 0) _exit(4);
            at += put;
            left -= static_cast<size_t>(put);
        }
        close(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    *overBudget = WIFEXITED(status) && WEXITSTATUS(status) == kChildOverBudget;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("renderer ", 0) == 0) {
            times->renderer = line.substr(9);
            continue;
        }
        size_t frame = 0;
        double seconds = 0, share = 0;
        if (sscanf(line.c_str(), "%zu %lf %lf", &frame, &seconds, &share) != 3) return false;
        times->seconds.push_back(seconds);
        if (share >= 0) times->agreement.push_back(share);
    }
    return true;
}

bool ParseInt(const char *text, long low, long high, long *value) {
    char *end = nullptr;
    *value = strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

int Usage() {
    fprintf(stderr, "usage: r3dtrace bench FILE [--repeat N] [--tolerance T] [--summary] "
                    "[--max-pixels N] [--max-texels N]\n");
    return kExitBad;
}

double Sum(const std::vector<double> &values) {
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

// The middle value (the mean of the two middle ones for an even count): the
// typical frame, which a first frame's texture loads do not move.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// A shown frame's time: the marks up to and including its swap (a frame read
// back before its swap is two marks); a trace without swaps shows every
// read-back frame. Marks after the last swap join the last frame.
std::vector<double> ShownFrames(const std::vector<double> &marks,
                                const std::vector<bool> &readBack) {
    const bool swaps = std::find(readBack.begin(), readBack.end(), false) != readBack.end();
    std::vector<double> frames;
    double open = 0.0;
    bool pending = false;
    for (size_t i = 0; i < marks.size(); ++i) {
        open += marks[i];
        pending = true;
        if (!swaps || !readBack[i]) {
            frames.push_back(open);
            open = 0.0;
            pending = false;
        }
    }
    if (pending) {
        if (frames.empty())
            frames.push_back(open);
        else
            frames.back() += open;
    }
    return frames;
}

// One line of name=value words: the shown frames and the size, the threads a
// context gets by default (R3D_THREADS), every side's median shown frame in
// milliseconds, and the agreement over the frame marks, mean and least.
void PrintSummary(const FrameTimes &oursOne, const FrameTimes &oursDefault,
                  const FrameTimes &mesaOne, const FrameTimes &mesaDefault) {
    const std::vector<bool> &marks = oursOne.readBack;
    const size_t count = mesaOne.agreement.size();
    const double least =
        count > 0 ? *std::min_element(mesaOne.agreement.begin(), mesaOne.agreement.end()) : 1.0;
    printf("summary frames=%zu marks=%zu size=%dx%d ours-default-threads=%d ours-1t-ms=%.3f "
           "ours-ms=%.3f mesa-1t-ms=%.3f mesa-ms=%.3f agreement-mean=%.3f agreement-least=%.3f\n",
           ShownFrames(oursOne.seconds, marks).size(), oursOne.seconds.size(), oursOne.width,
           oursOne.height, r3d::FrameThreadsFromEnvironment(),
           Median(ShownFrames(oursOne.seconds, marks)) * 1e3,
           Median(ShownFrames(oursDefault.seconds, marks)) * 1e3,
           Median(ShownFrames(mesaOne.seconds, marks)) * 1e3,
           Median(ShownFrames(mesaDefault.seconds, marks)) * 1e3,
           count > 0 ? Sum(mesaOne.agreement) / static_cast<double>(count) * 100.0 : 100.0,
           least * 100.0);
}

} // namespace

int RunBench(int argc, char **argv) {
    const char *path = nullptr;
    long repeat = 3, tolerance = kAgreementTolerance;
    bool summary = false;
    ReplayLimits limits;
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption("bench", argc, argv, i, limits);
        if (limit == LimitOption::Bad) return kExitBad;
        if (limit == LimitOption::Taken) continue;
        if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 1, 100, &repeat)) {
                fprintf(stderr, "r3dtrace bench: --repeat wants 1 to 100, got %s\n", argv[i]);
                return kExitBad;
            }
        } else if (strcmp(argv[i], "--tolerance") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 0, 255, &tolerance)) {
                fprintf(stderr, "r3dtrace bench: --tolerance wants 0 to 255, got %s\n", argv[i]);
                return kExitBad;
            }
        } else if (strcmp(argv[i], "--summary") == 0) {
            summary = true;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr) return Usage();
    std::vector<uint8_t> bytes;
    r3d::tracefile::TraceReader probe;
    if (!LoadTrace(path, bytes, probe)) return kExitBad;

    const int runs = static_cast<int>(repeat);
    FrameTimes mesaOne, mesaDefault, oursOne, oursDefault;
    bool overBudget = false;
    if (!MesaInChild(path, bytes, limits, runs, "0", true, static_cast<int32_t>(tolerance),
                     &mesaOne, &overBudget) ||
        !MesaInChild(path, bytes, limits, runs, nullptr, false, 0, &mesaDefault, &overBudget)) {
        if (!overBudget)
            fprintf(stderr, "r3dtrace bench: the Mesa replay failed (no OSMesa context, or it "
                            "crashed)\n");
        return kExitBad;
    }
    ReplayBudget stopped;
    if (!TimeOurs(bytes, limits, 1, runs, &oursOne, &stopped) ||
        !TimeOurs(bytes, limits, 0, runs, &oursDefault, &stopped)) {
        if (stopped.exceeded)
            ReportOverBudget("bench", path, stopped);
        else
            fprintf(stderr, "r3dtrace bench: %s is not a trace\n", path);
        return kExitBad;
    }
    const size_t frames = oursOne.seconds.size();
    if (mesaOne.seconds.size() != frames || mesaDefault.seconds.size() != frames ||
        oursDefault.seconds.size() != frames || mesaOne.agreement.size() != frames) {
        fprintf(stderr, "r3dtrace bench: the replays met different numbers of frame marks\n");
        return kExitBad;
    }
    if (summary) {
        PrintSummary(oursOne, oursDefault, mesaOne, mesaDefault);
        return kExitSame;
    }
    printf("%s: %zu frames at %dx%d, best of %ld runs; Mesa: %s; agreement: pixels within %ld "
           "of Mesa's in every channel\n",
           path, frames, oursOne.width, oursOne.height, repeat, mesaOne.renderer.c_str(),
           tolerance);
    printf("%6s %-9s %12s %12s %12s %12s %10s\n", "frame", "mark", "ours-1t ms", "ours ms",
           "mesa-1t ms", "mesa ms", "agreement");
    for (size_t i = 0; i < frames; ++i)
        printf("%6zu %-9s %12.3f %12.3f %12.3f %12.3f %9.3f%%\n", i,
               oursOne.readBack[i] ? "read-back" : "swap", oursOne.seconds[i] * 1e3,
               oursDefault.seconds[i] * 1e3, mesaOne.seconds[i] * 1e3, mesaDefault.seconds[i] * 1e3,
               mesaOne.agreement[i] * 100.0);
    printf("%6s %-9s %12.3f %12.3f %12.3f %12.3f %9.3f%%\n", "total", "",
           Sum(oursOne.seconds) * 1e3, Sum(oursDefault.seconds) * 1e3, Sum(mesaOne.seconds) * 1e3,
           Sum(mesaDefault.seconds) * 1e3,
           frames > 0 ? Sum(mesaOne.agreement) / static_cast<double>(frames) * 100.0 : 100.0);
    return kExitSame;
}

#endif

} // namespace r3dtrace
