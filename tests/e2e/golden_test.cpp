// Golden end-to-end tests: fixed frames of the demo's scenes, drawn through
// the real chain the demo host uses (the driver loaded from its file, the
// rendering library and the host services it links), read back with
// ReadFrame and compared with the reviewed reference pictures in golden/.
//
// Tolerance: the renderer is deterministic (no fused multiply-adds, SSE2
// arithmetic on i686, no library maths in the scenes' geometry or images),
// so every target is expected to produce the same bits: no channel may
// differ at all, and no pixel may differ.
//
// R3D_UPDATE_GOLDEN=1 writes the frames as new references instead; look at
// every one before keeping it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "demo_scenes.h"
#include "process_id.h"
#include "demo_session.h"
#include "driver_library.h"
#include "image_compare.h"

namespace {

constexpr PictureTolerance kTolerance{0, 0.0};
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

struct GoldenCase {
    const char *scene;
    int32_t frame;      // the frame compared
    int32_t frameCount; // the run it belongs to (the showcase changes buffer mode halfway)
};

const GoldenCase kCases[] = {
    {"solid", 0, 1},     // sky centred, crate, floor, grille, pane, satellites
    {"solid", 20, 21},   // the camera swung right and down: the sky scrolled
    {"modes", 8, 9},     // solid flat, wireframe with hidden edges, points; markers
    {"overlay", 14, 16}, // both fonts with and without box, shapes, cursor as bars
    {"showcase", 1, 4},  // everything, double-buffered
    {"showcase", 3, 4},  // everything, after the change to buffer mode 2
};

std::string CaseName(const GoldenCase &c) {
    return std::string(c.scene) + "_f" + std::to_string(c.frame);
}

// Test names and failure messages show the case, not its bytes.
void PrintTo(const GoldenCase &c, std::ostream *out) { *out << CaseName(c); }

struct Capture {
    int32_t wanted = 0;
    Picture picture;
    bool taken = false;
};

bool TakeWantedFrame(void *context, int32_t frame, const RgbImage &image) {
    Capture *capture = static_cast<Capture *>(context);
    if (frame != capture->wanted) return true;
    capture->picture = PictureOf(image);
    capture->taken = true;
    return false;
}

void FailOnWarning(void *, const char *text) { ADD_FAILURE() << "scene warning: " << text; }

class GoldenFrames : public ::testing::TestWithParam<GoldenCase> {
  protected:
    static void SetUpTestSuite() {
        char error[512];
        loaded = LoadDriverLibrary(R3D_E2E_DRIVER, &driver, error, sizeof error);
        if (!loaded) loadError = error;
    }
    static void TearDownTestSuite() {
        if (loaded) UnloadDriverLibrary(&driver);
        loaded = false;
    }

    static DriverLibrary driver;
    static bool loaded;
    static std::string loadError;
};

DriverLibrary GoldenFrames::driver;
bool GoldenFrames::loaded = false;
std::string GoldenFrames::loadError;

TEST_P(GoldenFrames, MatchesReference) {
    ASSERT_TRUE(loaded) << R3D_E2E_DRIVER << ": " << loadError;
    const GoldenCase &c = GetParam();
    const DemoScene *scene = FindDemoScene(c.scene);
    ASSERT_NE(scene, nullptr);

    Capture capture;
    capture.wanted = c.frame;
    SessionSettings settings{};
    settings.scene = scene;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameCount = c.frameCount;
    // Painted anew for every case, so that the pictures always come from the
    // current painting code; one folder per case and process, since ctest
    // may run the cases at once, and the same case on several numbers of
    // threads.
    namespace fs = std::filesystem;
    const std::string assets =
        (fs::path(R3D_E2E_ASSET_DIR) / (CaseName(c) + "-" + std::to_string(TestProcessId())))
            .string();
    std::error_code ignored;
    fs::remove_all(assets, ignored);
    settings.assetFolder = assets.c_str();
    settings.fontSource = R3D_TEST_FONT_DIR;
    settings.warn = FailOnWarning;
    settings.sink = TakeWantedFrame;
    settings.sinkContext = &capture;
    SessionReport report;
    char error[512] = "";
    ASSERT_TRUE(RunSession(driver, settings, &report, error, sizeof error)) << error;
    fs::remove_all(assets, ignored);
    ASSERT_TRUE(capture.taken);

    const std::string name = CaseName(c);
    const std::string reference = (fs::path(R3D_E2E_GOLDEN_DIR) / (name + ".png")).string();
    const char *update = getenv("R3D_UPDATE_GOLDEN");
    if (update != nullptr && update[0] == '1') {
        ASSERT_TRUE(WritePicture(reference, capture.picture));
        GTEST_SKIP() << "reference written: " << reference;
    }

    Picture expected;
    ASSERT_TRUE(ReadPng(reference, &expected)) << "no reference picture " << reference;
    const ComparisonResult result = ComparePictures(capture.picture, expected, kTolerance.channel);
    if (WithinTolerance(result, kTolerance)) return;

    fs::create_directories(R3D_E2E_OUTPUT_DIR, ignored);
    const std::string actualPath = (fs::path(R3D_E2E_OUTPUT_DIR) / (name + "_actual.png")).string();
    const std::string differencePath =
        (fs::path(R3D_E2E_OUTPUT_DIR) / (name + "_difference.png")).string();
    WritePicture(actualPath, capture.picture);
    WritePicture(differencePath, DifferencePicture(capture.picture, expected, kTolerance.channel));
    if (!result.sameSize) {
        ADD_FAILURE() << name << ": frame is " << capture.picture.width << "x"
                      << capture.picture.height << ", reference " << expected.width << "x"
                      << expected.height << "; actual in " << actualPath;
        return;
    }
    ADD_FAILURE() << name << ": " << result.differingPixels << " of " << result.totalPixels
                  << " pixels differ by more than " << kTolerance.channel
                  << " (largest channel difference " << result.largestDifference << "); actual in "
                  << actualPath << ", difference in " << differencePath;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, GoldenFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             return CaseName(info.param);
                         });

} // namespace
