// r3dtrace report TRACE --output DIR [--calls A-B] [--frames A-B]
// [--max-snapshots N] [--max-calls N] [LIMITS]: one page, DIR/index.html,
// that opens from disk: a thumbnail of every frame mark, a chosen frame's
// calls with their time and a chart of its time by call kind, a chosen
// call's state and the picture after it, and the trace's statistics. The
// trace is replayed once on one thread, so that each call's drawing is
// timed in that call and not at a later flush. What the page holds is
// bounded whatever the trace: the calls it lists (those --calls and
// --frames choose, at most --max-calls of them) and the pictures made for
// them (--max-snapshots, one per call at most, a picture kept for the
// calls after it that draw nothing).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "call_selection.h"
#include "call_text.h"
#include "commands.h"
#include "data_decode.h"
#include "frame_png.h"
#include "replay_snapshot.h"
#include "report_page.h"
#include "state_text.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

constexpr uint64_t kDefaultSnapshots = 200;
// Both bounds are only defaults, which --max-calls and --max-snapshots replace. Zero is accepted
// for either: the page then lists no calls, or shows no pictures, and a note says so once a chosen
// call or a wanted picture was passed over.
constexpr uint64_t kDefaultListedCalls = 20000;
// The box a thumbnail must fit. WriteThumbnail divides a frame by one whole step for both
// directions, so its shape is roughly kept and it may fill the box in one direction only.
constexpr int32_t kThumbnailWidth = 160, kThumbnailHeight = 120;
// Blocks up to this size are decoded in the page; larger ones (textures,
// backgrounds) are named with their size, for dump --data to show.
constexpr size_t kDecodedBlockBytes = 4096;

struct ReportOptions {
    // Both strings point into argv. Null means not given, and ParseReportOptions refuses to go on
    // until both are set.
    const char *path = nullptr;
    const char *output = nullptr;
    uint64_t snapshots = kDefaultSnapshots;
    uint64_t listedCalls = kDefaultListedCalls;
    CallSelection selection;
    ReplayLimits limits;
};

int Usage() {
    fprintf(stderr, "usage: r3dtrace report FILE --output DIR [--calls A-B] [--frames A-B] "
                    "[--max-snapshots N] [--max-calls N] [--max-pixels N] [--max-texels N]\n");
    return kExitBad;
}

// Reads a decimal number for an option. The value is written even when the text is refused, so the
// caller must not use it after false. A number too large for 64 bits comes out of strtoull as the
// largest one.
bool WholeNumber(const char *option, const char *text, uint64_t &value) {
    char *end = nullptr;
    value = strtoull(text, &end, 10);
    // strtoull by itself accepts leading blanks and a sign, and turns -1 into a huge number.
    // Asking for a digit first rules these out along with an empty text, and the check of end
    // refuses a tail such as the x in 12x.
    if (text[0] >= '0' && text[0] <= '9' && *end == '\0') return true;
    fprintf(stderr, "r3dtrace report: %s wants a whole number, got %s\n", option, text);
    return false;
}

// -1: bad usage (said), 0: parsed.
int ParseReportOptions(int argc, char **argv, ReportOptions &options) {
    for (int i = 0; i < argc; ++i) {
        const LimitOption limit = ParseLimitOption("report", argc, argv, i, options.limits);
        if (limit == LimitOption::Bad) return -1;
        if (limit == LimitOption::Taken) continue;
        // An option that takes a value is matched only when another argument follows it. As the
        // last argument it falls through to the final branch, since it starts with a dash and so
        // is not taken for the path either, and the usage is shown.
        if (strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            options.output = argv[++i];
        } else if (strcmp(argv[i], "--max-snapshots") == 0 && i + 1 < argc) {
            if (!WholeNumber(argv[i], argv[i + 1], options.snapshots)) return -1;
            ++i;
        } else if (strcmp(argv[i], "--max-calls") == 0 && i + 1 < argc) {
            if (!WholeNumber(argv[i], argv[i + 1], options.listedCalls)) return -1;
            ++i;
        } else if ((strcmp(argv[i], "--calls") == 0 || strcmp(argv[i], "--frames") == 0) &&
                   i + 1 < argc) {
            const bool calls = strcmp(argv[i], "--calls") == 0;
            Range &range = calls ? options.selection.calls : options.selection.frames;
            // The upper bound follows the width of what is selected: call indices have 64 bits,
            // frame numbers 32.
            if (!ParseRange(argv[i + 1], calls ? UINT64_MAX : UINT32_MAX, &range)) {
                fprintf(stderr, "r3dtrace report: %s wants A-B, A-, -B or N, got %s\n", argv[i],
                        argv[i + 1]);
                return -1;
            }
            ++i;
        } else if (options.path == nullptr && argv[i][0] != '-') {
            // Only the first bare argument is the trace. A second one finds path already set and
            // ends in the usage text.
            options.path = argv[i];
        } else {
            Usage();
            return -1;
        }
    }
    if (options.path == nullptr || options.output == nullptr) {
        Usage();
        return -1;
    }
    return 0;
}

// The frame scaled down by whole steps to fit the thumbnail, each pixel
// the one at its block's centre.
bool WriteThumbnail(const std::string &path, const uint32_t *pixels, int32_t width,
                    int32_t height) {
    // Both divisions round up, so the larger quotient is the smallest step with which both sides
    // fit. For 800 by 480 they give 5 and 4; step 5 makes a thumbnail of 160 by 96, where step 4
    // would make it 200 wide.
    const int32_t step = std::max((width + kThumbnailWidth - 1) / kThumbnailWidth,
                                  (height + kThumbnailHeight - 1) / kThumbnailHeight);
    // A very narrow frame would otherwise lose a side altogether: 2 by 1200 has step 10, and 2 /
    // 10 is 0, so the width is raised to 1.
    const int32_t w = std::max(1, width / step), h = std::max(1, height / step);
    std::vector<uint32_t> small(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The clamp belongs to that same case: with width 2 and step 10 the block's centre is
            // at x 5, outside the frame, and column 1 is read instead.
            const int32_t sx = std::min(width - 1, x * step + step / 2);
            const int32_t sy = std::min(height - 1, y * step + step / 2);
            small[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(sy) * width + sx];
        }
    return WriteFramePng(path, small.data(), w, h);
}

// The call as the dump shows it, with its small data blocks decoded.
std::string CallWithData(const tf::TraceReader &reader, const tf::Call &call) {
    std::string text = CallText(reader, call);
    const tf::CallLayout *layout = tf::LayoutOf(call.kind);
    // A kind without a layout has no fields to go through and keeps the plain text of the call.
    for (uint8_t i = 0; layout != nullptr && i < layout->fieldCount; ++i) {
        // A field's value is the id its block is looked up by, and zero means there is no block to
        // show.
        if (layout->fields[i].meaning != tf::Meaning::Blob || call.values[i] == 0) continue;
        const tf::BlobView blob = tf::TraceBlob(reader, call.values[i]);
        text += "\n  ";
        text += layout->fields[i].name;
        if (blob.size > kDecodedBlockBytes) {
            text += ": " + std::to_string(blob.size) + " bytes, not decoded here (dump --data)";
            continue;
        }
        text += ":\n";
        DecodeData(call, i, call.values[i], blob, text);
    }
    return text;
}

// Calls that can change what the context they name shows.
bool Draws(tf::CallKind kind) {
    return kind == tf::CallKind::Primitive || kind == tf::CallKind::Bitmap ||
           kind == tf::CallKind::ClearBuffers || kind == tf::CallKind::CreateRC ||
           kind == tf::CallKind::ContextSeen;
}

// The text is also the key by which StateAfter finds equal states. The context's number in its
// first line keeps two contexts apart even when all their fields agree.
std::string StateText(const StateTracker &tracker, uint32_t context, const Replay &replay) {
    std::string text = "context " + std::to_string(context) + "\n";
    for (const StateField &field : ContextState(tracker, context, replay))
        text += std::string(field.name) + ": " + field.text + "\n";
    return text;
}

// What the loop in RunReport gathers. PictureAfter and StateAfter add to the page's lists here and
// hand back indices into them, with -1 for nothing to show.
struct ReportRun {
    ReportData data;
    // From a state's whole text to its index in data.states, so that calls that leave the state
    // alone share one entry.
    std::unordered_map<std::string, int64_t> stateIndex;
    // By the recording's handle: the snapshot that shows the context's
    // drawing buffer now, -1 when it has changed since.
    std::unordered_map<uint32_t, int64_t> current;
    // leftOut counts chosen calls beyond --max-calls. capped is set when a picture was wanted
    // after --max-snapshots had been reached. A failed image write clears written but does not
    // stop the run; it decides the exit status at the end.
    uint64_t snapshotsTaken = 0, leftOut = 0;
    bool capped = false, written = true;
};

// The picture after a listed call: the mark's frame, a new one after a call
// that draws (or the first after a swap), else the one the context shows.
int64_t PictureAfter(ReportRun &run, const ReportOptions &options, const Replay &replay,
                     const tf::TraceCall &call, const ReplayFrame *frame, bool several) {
    const uint32_t context = static_cast<uint32_t>(tf::NamedContext(call.call));
    // A call that names no context, or one the replay does not have at this point, gets no
    // picture.
    if (context == 0 || ReplayedContext(replay, context) == nullptr) return -1;
    auto kept = run.current.find(context);
    // The last picture is reused only if this call is no frame mark, does not draw, and the
    // context's entry is still valid. This costs nothing against the snapshot limit, so a long run
    // of state changes after one drawing call shares that call's picture.
    if (frame == nullptr && !Draws(call.call.kind) && kept != run.current.end() &&
        kept->second >= 0)
        return kept->second;
    if (run.snapshotsTaken >= options.snapshots) {
        run.capped = true;
        // The entry is cleared because the call may have drawn. Otherwise a later call that draws
        // nothing would be given the picture from before this one.
        run.current[context] = -1;
        return -1;
    }
    Snapshot snapshot;
    std::string why;
    if (!TakeSnapshot(replay, call, frame, snapshot, why)) {
        run.current[context] = -1;
        return -1;
    }
    const std::string name = "snapshots/" + SnapshotFileName(call.index, context, several);
    const std::string file = (std::filesystem::path(options.output) / name).string();
    if (!WriteFramePng(file, snapshot.pixels.data(), snapshot.width, snapshot.height)) {
        run.written = false;
        return -1;
    }
    // Counted only once the file is written, so failed attempts use up nothing of the limit and
    // the index below always names a picture that was written.
    run.snapshotsTaken += 1;
    const int64_t index = static_cast<int64_t>(run.data.snapshots.size());
    run.data.snapshots.push_back(name);
    // After a swap the drawing buffer is no longer the frame shown.
    const bool swap = frame != nullptr && !frame->readBack;
    // With -1 after a swap, the next listed call on this context takes a new picture even if it
    // draws nothing. A read-back leaves the buffer as it was, so its picture stays in use.
    run.current[context] = swap ? -1 : index;
    return index;
}

// Gives the index of the context's state after the call, adding the text to data.states only the
// first time it is seen. A call without a context that the tracker knows gets -1.
int64_t StateAfter(ReportRun &run, const StateTracker &tracker, const Replay &replay,
                   const tf::TraceCall &call) {
    const uint32_t context = static_cast<uint32_t>(tf::NamedContext(call.call));
    if (context == 0 || tracker.contexts.count(context) == 0) return -1;
    const std::string text = StateText(tracker, context, replay);
    auto found = run.stateIndex.find(text);
    if (found != run.stateIndex.end()) return found->second;
    const int64_t index = static_cast<int64_t>(run.data.states.size());
    run.data.states.push_back(text);
    run.stateIndex.emplace(text, index);
    return index;
}

// Starts the record of a frame whose first call is given. The two lists must have one entry for
// each kind, since the loop in RunReport adds to them by slot without a check.
ReportFrame NewFrame(size_t kinds, uint64_t first) {
    ReportFrame frame{};
    frame.firstCall = first;
    frame.timeByKind.assign(kinds, 0);
    frame.countByKind.assign(kinds, 0);
    return frame;
}

} // namespace

int RunReport(int argc, char **argv) {
    ReportOptions options;
    if (ParseReportOptions(argc, argv, options) != 0) return kExitBad;
    std::vector<uint8_t> bytes;
    tf::TraceReader probe;
    if (!LoadTrace(options.path, bytes, probe)) return kExitBad;
    std::error_code failed;
    // The empty name stands for the output directory itself. A directory that exists already is no
    // error, so a report can be written again into the same place.
    for (const char *folder : {"", "thumbs", "snapshots"}) {
        std::filesystem::create_directories(std::filesystem::path(options.output) / folder, failed);
        if (failed) {
            fprintf(stderr, "r3dtrace report: cannot make %s: %s\n", options.output,
                    failed.message().c_str());
            return kExitBad;
        }
    }
    const bool several = TraceContextCount(bytes) > 1;
    // Names by the index of the mark's call, looked up below when a frame is closed.
    const auto names = FrameFileNames(bytes);

    ReportRun run;
    run.data.title = std::filesystem::path(options.path).filename().string();
    // Names are stored in slot order, and the time and count lists use the same slots. A kind
    // without a layout still gets an entry, as leaving it out would shift the names of all kinds
    // after it.
    for (uint8_t slot = 0; slot < tf::kCallKindCount; ++slot) {
        const tf::CallLayout *layout =
            tf::LayoutOf(static_cast<tf::CallKind>(tf::kFirstCallKind + slot));
        run.data.kindNames.push_back(layout != nullptr ? layout->name : "?");
    }
    const size_t kinds = run.data.kindNames.size();
    std::vector<uint64_t> totalTime(kinds, 0), totalCount(kinds, 0);
    Replay replay;
    replay.budget.limits = options.limits;
    StartReplay(replay, bytes, 1);
    StateTracker tracker;
    tf::TraceCall call;
    ReplayFrame frame;
    FrameNumbering numbering;
    // The frame being filled. It joins data.frames only when its mark arrives; calls after the
    // last mark stay here and are mentioned in a note.
    ReportFrame open = NewFrame(kinds, 0);
    for (;;) {
        // The clock runs around ReplayNextCall alone, so the text, state and pictures made for a
        // listed call do not count as its time.
        const auto started = std::chrono::steady_clock::now();
        const StepResult step = ReplayNextCall(replay, &call, &frame);
        const uint64_t nanoseconds =
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - started)
                                      .count());
        if (step == StepResult::End) break;
        // State and frame numbers build up from call to call, so both trackers must see every
        // call, also those the selection leaves out.
        TrackCall(tracker, call);
        const CallFrame where = NumberCall(numbering, call.call);
        const uint8_t slot = static_cast<uint8_t>(tf::CallSlot(call.call.kind));
        open.timeByKind[slot] += nanoseconds;
        open.countByKind[slot] += 1;
        totalTime[slot] += nanoseconds;
        totalCount[slot] += 1;
        const bool chosen = Selected(options.selection, call.index, where);
        // This test must come before the call is added. With a limit of 2 the second call makes
        // the list 2 long, and a test made after that would count it as left out although it is
        // listed.
        if (chosen && run.data.calls.size() >= options.listedCalls) run.leftOut += 1;
        if (chosen && run.data.calls.size() < options.listedCalls) {
            open.listed = true;
            const ReplayFrame *mark = step == StepResult::Frame ? &frame : nullptr;
            // Picture and state are taken here because the replay stands just after this call; the
            // next ReplayNextCall would move it on.
            run.data.calls.push_back({call.index, call.frame, slot,
                                      CallWithData(replay.reader, call.call), nanoseconds,
                                      PictureAfter(run, options, replay, call, mark, several),
                                      StateAfter(run, tracker, replay, call)});
        }
        // Only a frame mark goes further. The mark itself has already been counted above, so it
        // belongs to the frame it ends, and each mark gets a thumbnail whether or not calls of its
        // frame were chosen.
        if (step != StepResult::Frame) continue;
        const auto named = names.find(call.index);
        open.frame = call.frame;
        open.mark = call.index;
        open.name = named != names.end() ? named->second : MarkFileName(call.index);
        open.thumbnail = "thumbs/" + open.name;
        if (!WriteThumbnail((std::filesystem::path(options.output) / open.thumbnail).string(),
                            frame.pixels, frame.width, frame.height))
            run.written = false;
        run.data.frames.push_back(open);
        open = NewFrame(kinds, call.index + 1);
    }
    if (run.leftOut > 0)
        run.data.notes.push_back("The first " + std::to_string(options.listedCalls) +
                                 " calls chosen are listed, " + std::to_string(run.leftOut) +
                                 " more are not: --max-calls N lists more.");
    if (run.capped)
        run.data.notes.push_back("Pictures were made for the first " +
                                 std::to_string(options.snapshots) +
                                 " calls that needed one; --max-snapshots N makes more.");
    if (open.countByKind != std::vector<uint64_t>(kinds, 0))
        run.data.notes.push_back("The calls after the last frame mark, from call " +
                                 std::to_string(open.firstCall) + ", belong to no frame shown.");
    // A replay that stops early still yields a page with all that was gathered. The reason is
    // noted on the page here and reported again on standard error after the page is written.
    if (replay.budget.exceeded)
        run.data.notes.push_back("The replay stopped: " + replay.budget.problem);
    if (replay.failed)
        run.data.notes.push_back("Reading stopped at byte " + std::to_string(replay.error.offset) +
                                 ": " + replay.error.message);

    auto stat = [&](const std::string &name, const std::string &value) {
        run.data.statistics.emplace_back(name, value);
    };
    stat("file", options.path);
    stat("bytes", std::to_string(bytes.size()));
    stat("calls", std::to_string(replay.calls));
    stat("frame marks", std::to_string(run.data.frames.size()));
    stat("differences from the recording", std::to_string(replay.differences));
    if (!replay.firstDifference.empty()) stat("first difference", replay.firstDifference);
    uint64_t allTime = 0;
    for (size_t slot = 0; slot < kinds; ++slot) {
        allTime += totalTime[slot];
        // Kinds that never occurred get no line. Times are kept in nanoseconds, so 1500000 is
        // shown as 1.500 ms.
        if (totalCount[slot] == 0) continue;
        char time[48];
        snprintf(time, sizeof time, "%.3f ms", static_cast<double>(totalTime[slot]) / 1e6);
        stat(run.data.kindNames[slot], std::to_string(totalCount[slot]) + " calls, " + time);
    }
    char total[48];
    snprintf(total, sizeof total, "%.3f ms", static_cast<double>(allTime) / 1e6);
    stat("replay time (one thread)", total);
    stat("pictures made", std::to_string(run.snapshotsTaken));
    EndReplay(replay);

    const std::string page = (std::filesystem::path(options.output) / "index.html").string();
    std::ofstream(page, std::ios::binary) << ReportPage(run.data);
    if (!std::filesystem::exists(page)) run.written = false;
    printf("report of %llu calls, %zu frames, %llu pictures: %s\n",
           static_cast<unsigned long long>(replay.calls), run.data.frames.size(),
           static_cast<unsigned long long>(run.snapshotsTaken), page.c_str());
    // Reached only after the page is written, so an error status here does not mean that there is
    // no report. The first cause that applies is the one reported.
    if (replay.budget.exceeded) {
        ReportOverBudget("report", options.path, replay.budget);
        return kExitBad;
    }
    if (replay.failed) {
        ReportStop(options.path, replay.error);
        return kExitBad;
    }
    if (!run.written) {
        fprintf(stderr, "r3dtrace report: some files could not be written into %s\n",
                options.output);
        return kExitBad;
    }
    return kExitSame;
}

} // namespace r3dtrace
