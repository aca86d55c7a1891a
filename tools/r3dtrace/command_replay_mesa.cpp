// r3dtrace replay FILE --output DIR --backend mesa: the trace drawn through
// Mesa's llvmpipe, each frame mark's frame written as the renderer's replay
// writes it (same names, DIR/frames.txt), for side-by-side viewing. Without
// OSMesa at build time the backend is refused with exit status 2.
#include <stdio.h>

#include <filesystem>
#include <vector>

#include "commands.h"
#include "frame_png.h"
#include "trace_input.h"

#ifdef R3D_TRACE_MESA
#include "mesa_replay.h"
#include "mesa_translate.h"
#endif

namespace r3dtrace {

#ifndef R3D_TRACE_MESA

// Draws a trace through Mesa and writes each frame with its list line, or, in a build without
// R3D_TRACE_MESA, only prints a refusal. Both variants have the same signature, so RunReplay calls
// either without knowing which was built. The drawing variant keeps the budget, the failure and
// the call count in one MesaReplay, and these decide the final message and exit status.
int RunMesaReplay(const char *, const char *, const ReplayLimits &) {
    fprintf(stderr, "r3dtrace replay: this r3dtrace was built without OSMesa; no mesa backend\n");
    return kExitBad;
}

#else

// Never returns kExitDiffer, because no hash is compared on this path.
int RunMesaReplay(const char *path, const char *output, const ReplayLimits &limits) {
    namespace tf = r3d::tracefile;
    std::vector<uint8_t> bytes;
    tf::TraceReader probe;
    if (!LoadTrace(path, bytes, probe)) return kExitBad;
    FILE *manifest = OpenFrameList(output);
    if (manifest == nullptr) return kExitBad;
    MesaReplay replay;
    replay.budget.limits = limits;
    if (!StartMesaReplay(replay, bytes)) {
        fprintf(stderr, "r3dtrace replay: %s\n", replay.glProblem.c_str());
        fclose(manifest);
        return kExitBad;
    }
    const auto names = FrameFileNames(bytes);
    MesaFrame frame{};
    uint64_t frames = 0;
    bool written = true;
    std::vector<uint32_t> words;
    // Any result other than Frame ends the loop; whether the trace ran out, broke off or went over
    // its limits is read from the replay afterwards.
    while (MesaReplayToFrame(replay, &frame) == StepResult::Frame) {
        const auto named = names.find(frame.callIndex);
        const std::string name =
            named != names.end() ? named->second : MarkFileName(frame.callIndex);
        // Both sides are widened before multiplying, so the product is formed in size_t and not in
        // a narrower type.
        const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
        // The buffer is kept across frames and resized to each one, since WriteFramePng takes
        // 32-bit words and the frame arrives as RGBA.
        words.resize(pixels);
        RgbaToWords(frame.rgba, pixels, words.data());
        const std::string file = (std::filesystem::path(output) / name).string();
        if (!WriteFramePng(file, words.data(), frame.width, frame.height)) written = false;
        fprintf(manifest, "%s %s context=%u call=%llu mesa\n", name.c_str(),
                frame.readBack ? "read-back" : "swap", frame.context,
                static_cast<unsigned long long>(frame.callIndex));
        frames += 1;
    }
    fclose(manifest);
    // Fetched as a string of its own before EndMesaReplay, because the summary below prints it
    // once the replay has ended.
    const std::string renderer = MesaRendererText(replay);
    EndMesaReplay(replay);
    printf("replayed %llu calls, %llu frames through Mesa (%s) into %s\n",
           static_cast<unsigned long long>(replay.calls), static_cast<unsigned long long>(frames),
           renderer.c_str(), output);
    if (!written) fprintf(stderr, "r3dtrace replay: some frames could not be written\n");
    // Tested after the summary, so a replay that stopped early still reports how many calls and
    // frames it managed.
    if (replay.budget.exceeded) {
        ReportOverBudget("replay", path, replay.budget);
        return kExitBad;
    }
    if (replay.failed) {
        ReportStop(path, replay.error);
        return kExitBad;
    }
    return written ? kExitSame : kExitBad;
}

#endif

} // namespace r3dtrace
