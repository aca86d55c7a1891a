// r3dtrace diff A B [--output DIR] [--max-pixels N] [--max-texels N]: the
// first call where two traces differ (addresses aside; data compared by
// content, a differing block shown by its first differing value), then both
// replayed side by side: for every frame that differs, the count of
// differing pixels and a mask image DIR/mask_NNNN.png (default DIR:
// r3dtrace-diff).
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <map>

#include "call_text.h"
#include "commands.h"
#include "data_difference.h"
#include "frame_png.h"
#include "replay.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// Handles are compared through the pairing their first appearance made: two
// runs give their contexts and textures different numbers.
struct HandlePairs {
    std::map<int64_t, int64_t> aToB, bToA;
    bool Same(int64_t a, int64_t b) {
        auto x = aToB.find(a), y = bToA.find(b);
        if (x == aToB.end() && y == bToA.end()) {
            aToB[a] = b;
            bToA[b] = a;
            return true;
        }
        return x != aToB.end() && x->second == b;
    }
};

// True when the calls are the same; otherwise differing is the first field
// that differs (-1 for calls of different kinds).
bool SameCall(const tf::TraceReader &ra, const tf::Call &a, const tf::TraceReader &rb,
              const tf::Call &b, HandlePairs &contexts, HandlePairs &textures, int &differing) {
    differing = -1;
    if (a.kind != b.kind) return false;
    const tf::CallLayout *layout = tf::LayoutOf(a.kind);
    for (uint8_t i = 0; i < layout->fieldCount; ++i) {
        differing = i;
        switch (layout->fields[i].meaning) {
        case tf::Meaning::Context:
            if (!contexts.Same(a.values[i], b.values[i])) return false;
            break;
        case tf::Meaning::Texture:
            if (!textures.Same(a.values[i], b.values[i])) return false;
            break;
        case tf::Meaning::Pointer:
            if ((a.values[i] == 0) != (b.values[i] == 0)) return false;
            break;
        case tf::Meaning::Blob: {
            tf::BlobView x = tf::TraceBlob(ra, a.values[i]), y = tf::TraceBlob(rb, b.values[i]);
            if (x.size != y.size || (x.size > 0 && memcmp(x.bytes, y.bytes, x.size) != 0))
                return false;
            break;
        }
        default:
            if (a.values[i] != b.values[i]) return false;
        }
    }
    return true;
}

// The first differing call; false when the calls are the same throughout.
// Sets unreadable when either trace stops early.
bool FirstDifference(const char *pathA, const char *pathB, bool &unreadable) {
    std::vector<uint8_t> bytesA, bytesB;
    tf::TraceReader a, b;
    if (!LoadTrace(pathA, bytesA, a) || !LoadTrace(pathB, bytesB, b)) {
        unreadable = true;
        return false;
    }
    tf::TraceCall ca, cb;
    tf::ReadError ea{}, eb{};
    HandlePairs contexts, textures;
    for (;;) {
        tf::ReadStatus sa = tf::NextCall(a, &ca, &ea), sb = tf::NextCall(b, &cb, &eb);
        if (sa == tf::ReadStatus::Error) ReportStop(pathA, ea);
        if (sb == tf::ReadStatus::Error) ReportStop(pathB, eb);
        if (sa == tf::ReadStatus::Error || sb == tf::ReadStatus::Error) {
            unreadable = true;
            return false;
        }
        if (sa == tf::ReadStatus::End && sb == tf::ReadStatus::End) return false;
        if (sa == tf::ReadStatus::End || sb == tf::ReadStatus::End) {
            const tf::TraceCall &more = sa == tf::ReadStatus::End ? cb : ca;
            const tf::TraceReader &reader = sa == tf::ReadStatus::End ? b : a;
            printf("first difference at call %llu: %s ends; %s goes on with %s\n",
                   static_cast<unsigned long long>(more.index),
                   sa == tf::ReadStatus::End ? "A" : "B", sa == tf::ReadStatus::End ? "B" : "A",
                   CallText(reader, more.call).c_str());
            return true;
        }
        int field = -1;
        if (!SameCall(a, ca.call, b, cb.call, contexts, textures, field)) {
            std::string textA = CallText(a, ca.call), textB = CallText(b, cb.call);
            // Blocks of one size show alike in the call's text: the lines
            // name the first value where they part.
            if (field >= 0 &&
                tf::LayoutOf(ca.call.kind)->fields[field].meaning == tf::Meaning::Blob) {
                tf::BlobView x = tf::TraceBlob(a, ca.call.values[field]);
                tf::BlobView y = tf::TraceBlob(b, cb.call.values[field]);
                if (x.size == y.size && x.size > 0) {
                    const uint8_t at = static_cast<uint8_t>(field);
                    DataDifference where = FindDataDifference(ca.call, x, y);
                    textA += "; " + DataDifferenceText(ca.call, at, where, x);
                    textB += "; " + DataDifferenceText(cb.call, at, where, y);
                }
            }
            printf("first difference at call %llu (frame %u):\n  A: %s\n  B: %s\n",
                   static_cast<unsigned long long>(ca.index), ca.frame, textA.c_str(),
                   textB.c_str());
            return true;
        }
    }
}

} // namespace

int RunDiff(int argc, char **argv) {
    const char *paths[2] = {nullptr, nullptr};
    const char *output = "r3dtrace-diff";
    int count = 0;
    ReplayLimits limits;
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption("diff", argc, argv, i, limits);
        if (limit == LimitOption::Bad) return kExitBad;
        if (limit == LimitOption::Taken) continue;
        if (strcmp(argv[i], "--output") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (count < 2 && argv[i][0] != '-')
            paths[count++] = argv[i];
        else
            count = 3;
    }
    if (count != 2) {
        fprintf(stderr,
                "usage: r3dtrace diff A B [--output DIR] [--max-pixels N] [--max-texels N]\n");
        return kExitBad;
    }
    bool unreadable = false;
    bool differ = FirstDifference(paths[0], paths[1], unreadable);
    if (unreadable) return kExitBad;
    if (!differ) printf("the calls are the same\n");

    std::vector<uint8_t> bytesA, bytesB;
    tf::TraceReader probe;
    LoadTrace(paths[0], bytesA, probe);
    LoadTrace(paths[1], bytesB, probe);
    Replay a, b;
    a.budget.limits = limits;
    b.budget.limits = limits;
    StartReplay(a, bytesA, 0);
    ReplayFrame fa;
    uint64_t framesDiffering = 0, frames = 0;
    std::vector<uint32_t> keptA;
    StartReplay(b, bytesB, 0);
    bool madeFolder = false;
    for (;;) {
        // The replays share the renderer's tables but not their contexts;
        // A's frame is kept before B draws.
        if (ReplayToFrame(a, &fa) != StepResult::Frame) break;
        keptA.assign(fa.pixels, fa.pixels + static_cast<size_t>(fa.width) * fa.height);
        ReplayFrame fb;
        if (ReplayToFrame(b, &fb) != StepResult::Frame) break;
        frames += 1;
        if (fa.width != fb.width || fa.height != fb.height) {
            printf("frame %u: A is %dx%d, B %dx%d\n", fa.frame, fa.width, fa.height, fb.width,
                   fb.height);
            framesDiffering += 1;
            continue;
        }
        if (fa.replayedHash == fb.replayedHash) continue;
        if (!madeFolder) {
            std::error_code ignored;
            std::filesystem::create_directories(output, ignored);
            madeFolder = true;
        }
        char name[64];
        snprintf(name, sizeof name, "mask_%04u.png", fa.frame);
        std::string mask = (std::filesystem::path(output) / name).string();
        uint64_t pixels =
            WriteDifferenceMask(mask, keptA.data(), fb.pixels, fa.width, fa.height, true);
        printf("frame %u: %llu of %llu pixels differ; mask %s\n", fa.frame,
               static_cast<unsigned long long>(pixels),
               static_cast<unsigned long long>(static_cast<uint64_t>(fa.width) * fa.height),
               mask.c_str());
        framesDiffering += 1;
    }
    EndReplay(a);
    EndReplay(b);
    printf("%llu frames compared, %llu differ\n", static_cast<unsigned long long>(frames),
           static_cast<unsigned long long>(framesDiffering));
    if (a.budget.exceeded) ReportOverBudget("diff", paths[0], a.budget);
    if (b.budget.exceeded) ReportOverBudget("diff", paths[1], b.budget);
    if (a.budget.exceeded || b.budget.exceeded) return kExitBad;
    return differ || framesDiffering > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
