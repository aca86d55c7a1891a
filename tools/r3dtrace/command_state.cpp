// r3dtrace state TRACE --call N [LIMITS]: every live context's render state
// after call N, the trace replayed up to it; r3dtrace diff-state A B --call
// N [LIMITS]: the fields in which the two traces' contexts differ there,
// contexts paired in the order they appeared.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "call_text.h"
#include "commands.h"
#include "state_text.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

struct StateOptions {
    const char *paths[2] = {nullptr, nullptr};
    // The number of paths read so far. ParseStateOptions sets it above the wanted number to mark
    // bad usage.
    int count = 0;
    bool haveCall = false;
    uint64_t call = 0;
    ReplayLimits limits;
};

// One parser for both commands: wanted is 1 for state and 2 for diff-state, and also picks the
// usage line. --call is required, and when it is given twice the last one counts.
bool ParseStateOptions(const char *command, int argc, char **argv, int wanted,
                       StateOptions &options) {
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption(command, argc, argv, i, options.limits);
        if (limit == LimitOption::Bad) return false;
        if (limit == LimitOption::Taken) continue;
        if (strcmp(argv[i], "--call") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const char *text = argv[++i];
            const unsigned long long value = strtoull(text, &end, 10);
            // The digit test refuses a sign, a leading blank and an empty text, which strtoull
            // would let through; the test of end refuses anything after the number.
            if (text[0] < '0' || text[0] > '9' || *end != '\0') {
                fprintf(stderr, "r3dtrace %s: --call wants a call index, got %s\n", command, text);
                return false;
            }
            options.call = value;
            options.haveCall = true;
        } else if (options.count < wanted && argv[i][0] != '-') {
            options.paths[options.count++] = argv[i];
        } else {
            // An unknown option or a path too many lands here. For state the count becomes 2, so
            // the test after the loop fails, and as count is no longer below wanted, no later path
            // can bring it back to the right number.
            options.count = wanted + 1;
        }
    }
    if (options.count == wanted && options.haveCall) return true;
    fprintf(stderr, "usage: r3dtrace %s --call N [--max-pixels N] [--max-texels N]\n",
            wanted == 1 ? "state TRACE" : "diff-state A B");
    return false;
}

// One trace replayed up to and including a call, its state followed.
struct StateAtCall {
    std::vector<uint8_t> bytes;
    Replay replay;
    StateTracker tracker;
    // Overwritten by every replayed call, so it holds call N only when ReplayToCall returned true.
    tf::TraceCall reached{};
    std::string text; // the call reached, as the dump shows it
};

// False after a line on standard error: the trace unreadable before the
// call, shorter than it, or beyond the replay's limits.
bool ReplayToCall(const char *command, const char *path, const StateOptions &options,
                  StateAtCall &at) {
    tf::TraceReader probe;
    if (!LoadTrace(path, at.bytes, probe)) return false;
    at.replay.budget.limits = options.limits;
    StartReplay(at.replay, at.bytes, 0);
    ReplayFrame frame;
    for (;;) {
        const StepResult step = ReplayNextCall(at.replay, &at.reached, &frame);
        if (step == StepResult::End) break;
        // The call is followed before its index is compared, so the state includes the effect of
        // call N itself.
        TrackCall(at.tracker, at.reached);
        if (at.reached.index == options.call) {
            at.text = CallText(at.replay.reader, at.reached.call);
            return true;
        }
    }
    // The loop ends without reaching the call for one of three reasons, and only the last of them,
    // a trace that was read to its end, means that the trace is too short.
    if (at.replay.budget.exceeded) {
        ReportOverBudget(command, path, at.replay.budget);
    } else if (at.replay.failed) {
        ReportStop(path, at.replay.error);
    } else {
        fprintf(stderr, "r3dtrace %s: %s has %llu calls, no call %llu\n", command, path,
                static_cast<unsigned long long>(at.replay.calls),
                static_cast<unsigned long long>(options.call));
    }
    return false;
}

} // namespace

int RunState(int argc, char **argv) {
    StateOptions options;
    if (!ParseStateOptions("state", argc, argv, 1, options)) return kExitBad;
    StateAtCall at;
    const bool reached = ReplayToCall("state", options.paths[0], options, at);
    if (reached) {
        printf("after call %llu (frame %u): %s\n",
               static_cast<unsigned long long>(at.reached.index), at.reached.frame,
               at.text.c_str());
        const std::vector<uint32_t> live = LiveContexts(at.tracker);
        if (live.empty()) printf("no context is open\n");
        for (uint32_t context : live) {
            printf("context %u (since call %llu):\n", context,
                   static_cast<unsigned long long>(at.tracker.contexts.at(context).madeAt));
            for (const StateField &field : ContextState(at.tracker, context, at.replay))
                printf("  %s: %s\n", field.name, field.text.c_str());
        }
    }
    // Runs on failure too, including when the trace did not load and StartReplay was never called,
    // so EndReplay has to accept a Replay in its initial state.
    EndReplay(at.replay);
    return reached ? kExitSame : kExitBad;
}

int RunDiffState(int argc, char **argv) {
    StateOptions options;
    if (!ParseStateOptions("diff-state", argc, argv, 2, options)) return kExitBad;
    // One replay at a time: the renderer's tables hold both, their
    // contexts apart, and each is looked at where it stopped.
    StateAtCall a, b;
    // B is not loaded or replayed when A failed, so only the first problem is reported.
    bool reached = ReplayToCall("diff-state", options.paths[0], options, a) &&
                   ReplayToCall("diff-state", options.paths[1], options, b);
    uint64_t differing = 0;
    if (reached) {
        printf("after call %llu:\n  A (frame %u): %s\n  B (frame %u): %s\n",
               static_cast<unsigned long long>(options.call), a.reached.frame, a.text.c_str(),
               b.reached.frame, b.text.c_str());
        const std::vector<uint32_t> liveA = LiveContexts(a.tracker),
                                    liveB = LiveContexts(b.tracker);
        // A different number of open contexts counts as one difference, however large the gap. The
        // contexts without a partner are not compared field by field.
        if (liveA.size() != liveB.size()) {
            printf("A has %zu contexts open, B %zu\n", liveA.size(), liveB.size());
            differing += 1;
        }
        // Pairing is by position in the two lists, not by handle, since the same context may have
        // another handle in the other trace. Both handles are printed for that reason.
        for (size_t i = 0; i < liveA.size() && i < liveB.size(); ++i) {
            const std::vector<StateField> fa = ContextState(a.tracker, liveA[i], a.replay);
            const std::vector<StateField> fb = ContextState(b.tracker, liveB[i], b.replay);
            for (size_t f = 0; f < fa.size() && f < fb.size(); ++f) {
                // The compared form decides whether a field differs; the text is only what gets
                // printed for it.
                if (fa[f].compared == fb[f].compared) continue;
                printf("context %u (B: %u): %s: A %s, B %s\n", liveA[i], liveB[i], fa[f].name,
                       fa[f].text.c_str(), fb[f].text.c_str());
                differing += 1;
            }
        }
        if (differing == 0) printf("the states are the same\n");
    }
    // Both replays are kept until the comparison is over, because ContextState reads from them.
    EndReplay(a.replay);
    EndReplay(b.replay);
    // A trace that could not be replayed to the call must not pass for equal states, although
    // differing is still 0 then.
    if (!reached) return kExitBad;
    return differing > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
