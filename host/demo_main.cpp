// r3ddemo: the demo host. Loads the display driver from a path, runs a scene
// through it and writes the frames it reads back as PNG files.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "build_stamp.h"
#include "contact_sheet.h"
#include "demo_options.h"
#include "demo_session.h"
#include "driver_library.h"
#include "frame_writer.h"
#include "live_view.h"
#include "png_file.h"
#include "program_location.h"

#if defined(_WIN32)
#include <io.h>
#define R3D_IS_TERMINAL(stream) _isatty(_fileno(stream))
constexpr const char *kDriverFileName = "r3ddrv.dll";
#else
#include <unistd.h>
#define R3D_IS_TERMINAL(stream) isatty(fileno(stream))
constexpr const char *kDriverFileName = "libr3ddrv.so";
#endif

namespace {

namespace fs = std::filesystem;

// The state main shares with the callbacks it hands to RunSession; each gets it back as its void
// context. It owns none of what it points to: main opens the view, writer and sheet and closes
// them after the session.
struct Run {
    std::string output;
    // Null unless --live was given and the view could be opened.
    LiveView *live;
    FrameWriter *writer; // null with --no-output
    ContactSheet *sheet; // null without --sheet
    bool progress;       // a terminal: one progress line, redrawn
    bool lineOpen;       // the progress line is on the screen
    int32_t frameCount;
    const char *sceneName;
    bool writeFailed;
};

// The progress line is drawn without a newline, so whatever else goes to standard error while a
// run is on must call this first. Calling it again does nothing until TakeFrame draws another
// line.
void EndProgressLine(Run *run) {
    if (run->lineOpen) fputc('\n', stderr);
    run->lineOpen = false;
}

void Warn(void *context, const char *text) {
    Run *run = static_cast<Run *>(context);
    EndProgressLine(run);
    fprintf(stderr, "r3ddemo: warning: %s\n", text);
}

// Receives each frame read back: queues it for writing, adds it to the sheet, then redraws the
// progress line. When queueing fails it returns before the other two, so neither shows a frame
// that was refused.
bool TakeFrame(void *context, int32_t frame, const RgbImage &image) {
    Run *run = static_cast<Run *>(context);
    char name[32];
    // PrepareOutput recognises old frames by this name's prefix and length, so the two must change
    // together. Frame 12 becomes frame_0012.png, 14 characters.
    snprintf(name, sizeof name, "frame_%04d.png", frame);
    const std::string path = (fs::path(run->output) / name).string();
    if (run->writer != nullptr && !QueueFrame(run->writer, path, image)) {
        // The writer holds the reason; the run ends with it.
        run->writeFailed = true;
        return false;
    }
    if (run->sheet != nullptr) AddToContactSheet(run->sheet, frame, image);
    if (run->progress) {
        // The carriage return puts the next frame's text over this one. Frames count from 0 and
        // are shown from 1.
        fprintf(stderr, "\rr3ddemo: %s frame %d/%d", run->sceneName, frame + 1, run->frameCount);
        fflush(stderr);
        run->lineOpen = true;
    }
    return true;
}

// Does not test the live view for null: main installs this callback only when the view is open.
bool ShowPresented(void *context, const HostWindow *window) {
    return ShowLiveWindow(static_cast<Run *>(context)->live, window);
}

// The error code overload makes a path that cannot be examined count as missing instead of
// throwing.
bool Exists(const std::string &path) {
    std::error_code failure;
    return !path.empty() && fs::exists(path, failure);
}

// Beside the program (an installed package), else where this build put it.
std::string DefaultDriverPath() {
    const std::string beside = (fs::path(ProgramFolder()) / kDriverFileName).string();
    if (Exists(beside)) return beside;
#ifdef R3D_DEMO_BUILD_DRIVER
    return R3D_DEMO_BUILD_DRIVER;
#else
    // Returned although nothing is there, so that the load failure names the place where a driver
    // was expected.
    return beside;
#endif
}

// A folder beside the program wins over the one set at build time, as for the driver. Without a
// build folder the path beside the program is returned even when it does not exist yet.
std::string DefaultAssetFolder() {
    const std::string beside = (fs::path(ProgramFolder()) / "assets").string();
#ifdef R3D_DEMO_BUILD_ASSETS
    if (!Exists(beside)) return R3D_DEMO_BUILD_ASSETS;
#endif
    return beside;
}

// The fonts are copied from the build's font folder; a package carries them
// in its asset folder already.
std::string FontSource() {
#ifdef R3D_DEMO_FONT_DIR
    if (Exists(R3D_DEMO_FONT_DIR)) return R3D_DEMO_FONT_DIR;
#endif
    // This is the default asset folder even when --assets names another one, so the fonts can
    // still be found where the package keeps them.
    return DefaultAssetFolder();
}

// Old frames of an earlier, longer run would mix with this run's.
bool PrepareOutput(const std::string &folder, std::string *error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    // What counts is whether a folder is there afterwards, whoever made it; the error code of
    // create_directories is not consulted.
    if (!fs::is_directory(folder, failure)) {
        *error = "cannot make the output folder " + folder;
        return false;
    }
    // Only files are removed: a folder of that name is the user's, and the
    // first frame written over it reports it.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        // "frame_" and four characters take positions 0 to 9, so the ending starts at 10: 14
        // characters with ".png", 19 with ".png.part". Files with other names are left alone.
        const bool frame = name.rfind("frame_", 0) == 0 &&
                           ((name.size() == 14 && name.compare(10, 4, ".png") == 0) ||
                            (name.size() == 19 && name.compare(10, 9, ".png.part") == 0));
        if (frame && entry.is_regular_file(failure)) fs::remove(entry.path(), failure);
    }
    return true;
}

// The sheet is written after the last frame; a folder that is not there
// must stop the run before it draws, not after.
bool SheetFolderReady(const std::string &sheet, std::string *error) {
    const fs::path folder = fs::path(sheet).parent_path();
    // A bare name such as sheet.png has no parent path.
    if (folder.empty()) return true; // the current folder
    std::error_code failure;
    const fs::file_status status = fs::status(folder, failure);
    if (fs::is_directory(status)) return true;
    // The status tells three cases apart: something that is not a folder, a folder that cannot be
    // reached, with the system's reason, and one that is simply missing. The missing case may also
    // set the error code, which is why that code is excluded below.
    if (fs::exists(status))
        *error = "cannot write the sheet " + sheet + ": " + folder.string() + " is not a folder";
    else
        *error = "cannot write the sheet " + sheet + ": the folder " + folder.string() +
                 (failure && failure != std::errc::no_such_file_or_directory
                      ? " cannot be reached: " + failure.message()
                      : std::string(" does not exist"));
    return false;
}

// False, with its words on standard error, for a driver of a build that
// this program cannot load; a driver of another compatible build is loaded
// after a warning.
bool DriverBuildAllowed(const std::string &path) {
    std::string note;
    switch (CompareDriverBuild(path, &note)) {
    case BuildMatch::Same: return true;
    case BuildMatch::Other:
        fprintf(stderr, "r3ddemo: warning: the driver %s: %s\n", path.c_str(), note.c_str());
        return true;
    case BuildMatch::Unloadable:
        fprintf(stderr,
                "r3ddemo: cannot load the driver %s: %s; a build with sanitizers and one "
                "without cannot be mixed: use the r3ddemo of that build, or scripts/demo\n",
                path.c_str(), note.c_str());
        return false;
    }
    // Reached only by a value outside the enumeration, which is refused like an unloadable driver.
    return false;
}

void ListScenes() {
    for (int32_t i = 0; i < kDemoSceneCount; ++i)
        printf("%-9s %s\n", kDemoScenes[i].name, kDemoScenes[i].summary);
}

} // namespace

// Exits with 2 for a command line it cannot use, 1 for a run that failed and 0 for success. Checks
// that need no resources come first; from the driver's load onwards each early return has to
// release what was acquired before it.
int main(int argc, char **argv) {
    DemoOptions options;
    char error[768];
    if (!ParseDemoOptions(argc, argv, &options, error, sizeof error)) {
        fprintf(stderr, "r3ddemo: %s\n", error);
        return 2;
    }
    // Help and the scene list are answered before the scene is looked up, so they work with an
    // unknown --scene as well.
    if (options.help) {
        PrintDemoUsage(stdout);
        return 0;
    }
    if (options.listScenes) {
        ListScenes();
        return 0;
    }
    const DemoScene *scene = FindDemoScene(options.scene.c_str());
    if (scene == nullptr) {
        fprintf(stderr, "r3ddemo: no scene %s (see --list-scenes)\n", options.scene.c_str());
        return 2;
    }

    std::string problem;
    if (!options.sheet.empty() && !SheetFolderReady(options.sheet, &problem)) {
        fprintf(stderr, "r3ddemo: %s\n", problem.c_str());
        return 1;
    }
    const std::string driverPath = options.driver.empty() ? DefaultDriverPath() : options.driver;
    // Must come before the load: a sanitizer mismatch would abort the process there, with no
    // chance to report it.
    if (!DriverBuildAllowed(driverPath)) return 1;
    DriverLibrary driver;
    if (!LoadDriverLibrary(driverPath.c_str(), &driver, error, sizeof error)) {
        fprintf(stderr, "r3ddemo: cannot load the driver %s: %s\n", driverPath.c_str(), error);
        return 1;
    }
    // Emptying the folder waits until the driver has loaded, so a wrong driver path does not cost
    // the user the frames of the last run.
    if (!options.noOutput && !PrepareOutput(options.output, &problem)) {
        fprintf(stderr, "r3ddemo: %s\n", problem.c_str());
        UnloadDriverLibrary(&driver);
        return 1;
    }

    // The values follow the order of Run's fields, so a field added or moved there needs the same
    // change here.
    Run run{options.output, nullptr,        nullptr,     nullptr, R3D_IS_TERMINAL(stderr) != 0,
            false,          options.frames, scene->name, false};
    // Zeroed because ReleaseContactSheet runs on it at the end even when no sheet was asked for.
    ContactSheet sheet{};
    if (!options.sheet.empty()) {
        if (!StartContactSheet(options.frames, options.width, options.height, &sheet)) {
            fprintf(stderr, "r3ddemo: out of memory for the contact sheet\n");
            UnloadDriverLibrary(&driver);
            return 1;
        }
        run.sheet = &sheet;
    }
    if (!options.noOutput) {
        run.writer = StartFrameWriter(options.width, options.height);
        if (run.writer == nullptr) {
            fprintf(stderr, "r3ddemo: out of memory for the frame writers\n");
            ReleaseContactSheet(&sheet);
            UnloadDriverLibrary(&driver);
            return 1;
        }
    }
    // A live view that cannot be opened costs only a message. The null pointer then turns off
    // showWindow and the presented callback below, and the frames are written as usual.
    if (options.live) {
        run.live = OpenLiveView(options.width, options.height, options.fps, error, sizeof error);
        if (run.live == nullptr) fprintf(stderr, "r3ddemo: live view off: %s\n", error);
    }
    const std::string assets = options.assets.empty() ? DefaultAssetFolder() : options.assets;
    const std::string fonts = FontSource();
    SessionSettings settings{};
    settings.scene = scene;
    settings.width = options.width;
    settings.height = options.height;
    settings.frameCount = options.frames;
    // The settings hold bare pointers into these two strings, which must therefore outlive
    // RunSession.
    settings.assetFolder = assets.c_str();
    settings.fontSource = fonts.c_str();
    settings.showWindow = run.live != nullptr && LiveViewUsesHostWindow();
    settings.warn = Warn;
    settings.warnContext = &run;
    settings.sink = TakeFrame;
    settings.presented = run.live != nullptr ? ShowPresented : nullptr;
    settings.sinkContext = &run;

    const auto start = std::chrono::steady_clock::now();
    SessionReport report;
    bool ok = RunSession(driver, settings, &report, error, sizeof error);
    // Every frame on disk is part of the time: the writers finish first.
    int32_t written = report.framesDone;
    // Without a writer nothing else sets the count, so it starts from the frames the session
    // finished.
    std::string writeError;
    // Runs after a failed session too, so that the writer is finished on every path and its own
    // error is still reported.
    const bool wrote =
        run.writer == nullptr || FinishFrameWriter(run.writer, &written, &writeError);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Comes before the messages below, which would otherwise continue the progress line.
    EndProgressLine(&run);
    CloseLiveView(run.live);
    UnloadDriverLibrary(&driver);
    if (!ok) fprintf(stderr, "r3ddemo: %s\n", error);
    if (!wrote) fprintf(stderr, "r3ddemo: %s\n", writeError.c_str());
    bool sheetWritten = false;
    // Only a complete run gets its sheet: after a failure, cells whose frames never came would
    // still be black.
    if (run.sheet != nullptr && ok && wrote) {
        std::string reason;
        sheetWritten = WritePngSafely(options.sheet, sheet.image, &reason);
        if (!sheetWritten)
            fprintf(stderr, "r3ddemo: cannot write the sheet %s: %s\n", options.sheet.c_str(),
                    reason.c_str());
    }
    ReleaseContactSheet(&sheet);
    // A failed session ends here, after the cleanup and without the summary. A failed write goes
    // on, reports how many frames were written, and exits with 1 below.
    if (!ok) return 1;
    std::error_code failure;
    const std::string where =
        options.noOutput ? std::string("no frames written (--no-output)")
                         : fs::absolute(options.output, failure).lexically_normal().string();
    // With a writer the count is what reached the disk, while the rate below is always taken from
    // the frames the session finished.
    const int32_t counted = options.noOutput ? report.framesDone : written;
    printf("r3ddemo: %d frame%s of %s at %dx%d through %s in %.2f s (%.1f frames/s): %s\n", counted,
           counted == 1 ? "" : "s", scene->name, options.width, options.height, report.driverName,
           seconds, seconds > 0.0 ? report.framesDone / seconds : 0.0, where.c_str());
    if (sheetWritten) {
        const std::string sheetPath =
            fs::absolute(options.sheet, failure).lexically_normal().string();
        printf("r3ddemo: contact sheet of %d frames: %s\n", report.framesDone, sheetPath.c_str());
    }
    // The conditional applies to the whole condition: 0 needs every frame written and, if a sheet
    // was asked for, the sheet as well.
    return wrote && (run.sheet == nullptr || sheetWritten) ? 0 : 1;
}
