// r3dtrace diff A B [--output DIR] [--max-pixels N] [--max-texels N]: the
// first call where two traces differ (addresses aside; data compared by
// content), with the field that differs (for a data block its first
// differing element and both values), the frame counts when they differ,
// then both replayed side by side: for every frame that differs, the count
// of differing pixels and, with --output only, both frames and a mask
// (DIR/a/NAME, DIR/b/NAME, DIR/mask/NAME, NAME the frame's file as the
// host numbered it, frame_marks.h).
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <unordered_map>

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
    // Both directions are kept so that the pairing stays one to one. With aToB alone, two textures
    // of A could both be matched to a single one of B.
    std::map<int64_t, int64_t> aToB, bToA;
    // Asking also records: if 1 and 7 meet first, they are paired and count as the same from then
    // on. Later 1 with 8 fails, and so does 2 with 7, because 7 is already taken. The answers
    // therefore depend on the calls being compared in trace order, from the first one on.
    bool Same(int64_t a, int64_t b) {
        auto x = aToB.find(a), y = bToA.find(b);
        if (x == aToB.end() && y == bToA.end()) {
            aToB[a] = b;
            bToA[b] = a;
            return true;
        }
        // Reached when at least one side is already paired. An unknown a means b belongs to
        // another handle; for a known a one lookup is enough, since the two maps are filled
        // together.
        return x != aToB.end() && x->second == b;
    }
};

// A field's value as the comparison sees it.
std::string RawValue(const tf::Field &field, int64_t value) {
    // Only null against set counts as a difference for an address, so the address itself is not
    // shown.
    if (field.meaning == tf::Meaning::Pointer) return value == 0 ? "null" : "set";
    if (field.meaning == tf::Meaning::Colour || field.meaning == tf::Meaning::Hash ||
        field.meaning == tf::Meaning::Bits) {
        char text[24];
        snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
        return text;
    }
    return std::to_string(value);
}

// The line under the two calls naming what parts them.
std::string DifferingFieldText(const tf::TraceReader &ra, const tf::Call &a,
                               const tf::TraceReader &rb, const tf::Call &b, int differing) {
    // SameCall leaves -1 when the kinds differ, and then there is no common field to name.
    if (differing < 0) return "they are calls of different kinds";
    // The kinds are equal from here on, so A's layout describes both calls.
    const tf::Field &field = tf::LayoutOf(a.kind)->fields[differing];
    const uint8_t at = static_cast<uint8_t>(differing);
    const int64_t x = a.values[at], y = b.values[at];
    std::string text = std::string("field ") + field.name;
    switch (field.meaning) {
    // The two numbers may even be equal here: A 3 and B 3 differ when A's 3 was paired with B's 5
    // earlier. The closing words tell the reader that the pairing failed, not the numbers.
    case tf::Meaning::Context:
    case tf::Meaning::Texture:
        return text + ": A " + std::to_string(x) + ", B " + std::to_string(y) +
               ", not the handles paired so far";
    case tf::Meaning::Blob: {
        tf::BlobView vx = tf::TraceBlob(ra, x), vy = tf::TraceBlob(rb, y);
        // Blocks of unequal size are told apart by their byte counts; the search for a differing
        // element is for equal sizes.
        if (vx.size != vy.size)
            return text + ": A " + std::to_string(vx.size) + " bytes, B " +
                   std::to_string(vy.size) + " bytes";
        const std::string element = DataElementText(a, at, FindDataDifference(a, vx, vy), vx, vy);
        // Without a text for the element, the field's name alone is given.
        return element.empty() ? text : text + ", " + element;
    }
    default: return text + ": A " + RawValue(field, x) + ", B " + RawValue(field, y);
    }
}

// The frames a trace presents (its swaps; its read-backs when it has no
// swap) and its frame marks.
struct FrameCounts {
    uint64_t swaps = 0, readBacks = 0;
    // A trace with 10 swaps and 4 read-backs has 10 frames; one with 4 read-backs and no swap has
    // 4.
    uint64_t Frames() const { return swaps > 0 ? swaps : readBacks; }
};

// Walks the trace with a reader of its own, so no other reader's place moves. Bytes that do not
// open give zero counts, and an error on the way gives the counts up to it.
FrameCounts CountFrames(const std::vector<uint8_t> &bytes) {
    FrameCounts counts;
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, bytes.data(), bytes.size(), &error)) return counts;
    tf::TraceCall call;
    while (tf::NextCall(reader, &call, &error) == tf::ReadStatus::Call) {
        // Past this test a call is a swap or is counted as a read-back.
        if (!tf::IsFrameMark(call.call)) continue;
        if (call.call.kind == tf::CallKind::SwapBuffers)
            counts.swaps += 1;
        else
            counts.readBacks += 1;
    }
    return counts;
}

// A frame's file in a folder of DIR, made when first needed; false when it
// cannot be written.
bool WriteInto(const char *output, const char *folder, const std::string &name,
               const uint32_t *pixels, int32_t width, int32_t height, std::string &path) {
    const std::filesystem::path where = std::filesystem::path(output) / folder;
    // The error is dropped because a missing folder shows in the result of WriteFramePng. path is
    // set before writing, so the caller has it for its line either way.
    std::error_code ignored;
    std::filesystem::create_directories(where, ignored);
    path = (where / name).string();
    return WriteFramePng(path, pixels, width, height);
}

// Names are looked up by the index of the call that marks the frame; a mark without an entry gets
// a name made from that index.
std::string NameOf(const std::unordered_map<uint64_t, std::string> &names, uint64_t callIndex) {
    const auto found = names.find(callIndex);
    return found != names.end() ? found->second : MarkFileName(callIndex);
}

// True when the calls are the same; otherwise differing is the first field
// that differs (-1 for calls of different kinds).
bool SameCall(const tf::TraceReader &ra, const tf::Call &a, const tf::TraceReader &rb,
              const tf::Call &b, HandlePairs &contexts, HandlePairs &textures, int &differing) {
    differing = -1;
    if (a.kind != b.kind) return false;
    const tf::CallLayout *layout = tf::LayoutOf(a.kind);
    for (uint8_t i = 0; i < layout->fieldCount; ++i) {
        // Set before the field is compared, so that each early return leaves the right index
        // behind. After a true result it merely holds the last field looked at and means nothing.
        differing = i;
        switch (layout->fields[i].meaning) {
        case tf::Meaning::Context:
            // Contexts and textures have separate pairings, as a context and a texture may carry
            // the same number.
            if (!contexts.Same(a.values[i], b.values[i])) return false;
            break;
        case tf::Meaning::Texture:
            if (!textures.Same(a.values[i], b.values[i])) return false;
            break;
        case tf::Meaning::Pointer:
            // Addresses change from run to run, so only their being null or not is compared.
            if ((a.values[i] == 0) != (b.values[i] == 0)) return false;
            break;
        case tf::Meaning::Blob: {
            // The numbers of the blocks are not compared, only what they refer to: the same data
            // under another number is no difference.
            tf::BlobView x = tf::TraceBlob(ra, a.values[i]), y = tf::TraceBlob(rb, b.values[i]);
            // The size test comes first, so memcmp reads no further than either block, and empty
            // blocks never reach it.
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
    // These live for the whole walk, since a handle paired in one call must still match many calls
    // later.
    HandlePairs contexts, textures;
    for (;;) {
        // Both traces step together, one call each, so a call is always compared with the one at
        // the same place. An inserted call thus shows as a difference where it stands, and the
        // walk ends there.
        tf::ReadStatus sa = tf::NextCall(a, &ca, &ea), sb = tf::NextCall(b, &cb, &eb);
        if (sa == tf::ReadStatus::Error) ReportStop(pathA, ea);
        if (sb == tf::ReadStatus::Error) ReportStop(pathB, eb);
        // Errors are dealt with before ends: a trace that breaks off must not pass for one that is
        // merely shorter. Both are reported first if both fail.
        if (sa == tf::ReadStatus::Error || sb == tf::ReadStatus::Error) {
            unreadable = true;
            return false;
        }
        if (sa == tf::ReadStatus::End && sb == tf::ReadStatus::End) return false;
        if (sa == tf::ReadStatus::End || sb == tf::ReadStatus::End) {
            // One trace is a prefix of the other, so the first extra call is the difference. Its
            // text needs the reader it came from, because block numbers belong to their own trace.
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
                // Blocks of different size already show it in their byte counts, and empty ones
                // have no value to name.
                if (x.size == y.size && x.size > 0) {
                    const uint8_t at = static_cast<uint8_t>(field);
                    DataDifference where = FindDataDifference(ca.call, x, y);
                    textA += "; " + DataDifferenceText(ca.call, at, where, x);
                    textB += "; " + DataDifferenceText(cb.call, at, where, y);
                }
            }
            printf("first difference at call %llu (frame %u):\n  A: %s\n  B: %s\n  %s\n",
                   static_cast<unsigned long long>(ca.index), ca.frame, textA.c_str(),
                   textB.c_str(), DifferingFieldText(a, ca.call, b, cb.call, field).c_str());
            return true;
        }
    }
}

} // namespace

// Compares in three steps: the calls, the frame counts, then the replayed pictures. A difference
// in an early step does not stop the later ones, so one run shows both where the calls part and
// which frames it changes. An unreadable trace ends it at once.
int RunDiff(int argc, char **argv) {
    const char *paths[2] = {nullptr, nullptr};
    const char *output = nullptr; // no images without --output
    // Counts the paths, and 3 also marks bad usage: a third path, an unknown option or --output
    // without a folder. Once at 3 it stays there, as paths are taken only below 2.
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
    // ReportStop or the loading has no difference to add to here, so the replays are not started.
    if (unreadable) return kExitBad;
    if (!differ) printf("the calls are the same\n");

    // The bytes FirstDifference read were its own and are gone, so both files are loaded again.
    // The counts, the file names and the replays all work from these.
    std::vector<uint8_t> bytesA, bytesB;
    tf::TraceReader probe;
    LoadTrace(paths[0], bytesA, probe);
    LoadTrace(paths[1], bytesB, probe);
    const FrameCounts countA = CountFrames(bytesA), countB = CountFrames(bytesB);
    // Equal frame numbers are not enough: with 3 swaps each but 2 read-backs in B only, both have
    // 3 frames and yet 3 marks against 5.
    const bool countsDiffer = countA.Frames() != countB.Frames() || countA.swaps != countB.swaps ||
                              countA.readBacks != countB.readBacks;
    if (countsDiffer)
        printf("A has %llu frames, B %llu (frame marks: A %llu, B %llu)\n",
               static_cast<unsigned long long>(countA.Frames()),
               static_cast<unsigned long long>(countB.Frames()),
               static_cast<unsigned long long>(countA.swaps + countA.readBacks),
               static_cast<unsigned long long>(countB.swaps + countB.readBacks));
    const auto namesA = FrameFileNames(bytesA), namesB = FrameFileNames(bytesB);
    Replay a, b;
    // Each replay has a budget of its own with the same limits, set before it starts.
    a.budget.limits = limits;
    b.budget.limits = limits;
    StartReplay(a, bytesA, 0);
    ReplayFrame fa;
    uint64_t framesDiffering = 0, frames = 0;
    std::vector<uint32_t> keptA;
    StartReplay(b, bytesB, 0);
    bool written = true;
    for (;;) {
        // The replays share the renderer's tables but not their contexts;
        // A's frame is kept before B draws.
        if (ReplayToFrame(a, &fa) != StepResult::Frame) break;
        // The copy is needed because both replays go through the same renderer. The vector lives
        // outside the loop, so its memory is reused from frame to frame.
        keptA.assign(fa.pixels, fa.pixels + static_cast<size_t>(fa.width) * fa.height);
        ReplayFrame fb;
        // The loop ends with the shorter replay. Frames beyond that are not compared here; a
        // difference in number is what countsDiffer carries into the exit status.
        if (ReplayToFrame(b, &fb) != StepResult::Frame) break;
        frames += 1;
        const bool sized = fa.width == fb.width && fa.height == fb.height;
        // Frames of the same size and hash are taken as equal, without looking at their pixels.
        if (sized && fa.replayedHash == fb.replayedHash) continue;
        framesDiffering += 1;
        const std::string nameA = NameOf(namesA, fa.callIndex),
                          nameB = NameOf(namesB, fb.callIndex);
        std::string pathA, pathB, mask;
        if (output != nullptr) {
            // &= still makes the call after an earlier failure, so one file that cannot be written
            // does not keep back the rest, and written stays false once it has fallen.
            written &= WriteInto(output, "a", nameA, keptA.data(), fa.width, fa.height, pathA);
            written &= WriteInto(output, "b", nameB, fb.pixels, fb.width, fb.height, pathB);
        }
        // Pixels of frames with different sizes cannot be set against each other, so there is no
        // count and no mask, but the frame has already been counted as differing.
        if (!sized) {
            printf("frame %u (%s): A is %dx%d, B %dx%d%s%s%s%s\n", fa.frame, nameA.c_str(),
                   fa.width, fa.height, fb.width, fb.height, output != nullptr ? "; A " : "",
                   pathA.c_str(), output != nullptr ? ", B " : "", pathB.c_str());
            continue;
        }
        if (output != nullptr) {
            const std::filesystem::path folder = std::filesystem::path(output) / "mask";
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            // The mask takes A's name, also when the host numbered B's frame differently.
            mask = (folder / nameA).string();
        }
        // Called without --output as well, because it gives the count of differing pixels; the
        // last argument says whether a file is wanted, and mask is empty when not.
        const uint64_t pixels = WriteDifferenceMask(mask, keptA.data(), fb.pixels, fa.width,
                                                    fa.height, output != nullptr);
        printf("frame %u: %llu of %llu pixels differ", fa.frame,
               static_cast<unsigned long long>(pixels),
               static_cast<unsigned long long>(static_cast<uint64_t>(fa.width) * fa.height));
        if (output != nullptr)
            printf("; mask %s, A %s, B %s", mask.c_str(), pathA.c_str(), pathB.c_str());
        printf("\n");
    }
    EndReplay(a);
    EndReplay(b);
    printf("%llu frames compared, %llu differ\n", static_cast<unsigned long long>(frames),
           static_cast<unsigned long long>(framesDiffering));
    // Both budgets are looked at before returning, so that each trace beyond the limits gets its
    // line.
    if (a.budget.exceeded) ReportOverBudget("diff", paths[0], a.budget);
    if (b.budget.exceeded) ReportOverBudget("diff", paths[1], b.budget);
    if (a.budget.exceeded || b.budget.exceeded) return kExitBad;
    // written can only fall when files were asked for, so output is not null here.
    if (!written) {
        fprintf(stderr, "r3dtrace diff: some frames could not be written into %s\n", output);
        return kExitBad;
    }
    // One difference of any sort is enough: the same calls and counts with a single differing
    // frame still give kExitDiffer.
    return differ || countsDiffer || framesDiffering > 0 ? kExitDiffer : kExitSame;
}

} // namespace r3dtrace
