// The Mesa backend over traces recorded here through the renderer: a glyph
// lands the right way up at the renderer's position, a coloured textured
// quad (format 7) agrees with the renderer's picture, and the agreement
// measure counts what lies within its tolerance; bench --summary gives one
// line of the trace's frames; crafted traces keep the Mesa side and bench
// within the replayed contexts' sizes and the replay's limits; the depth
// functions and blend factors are GL's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "command_output.h"
#include "commands.h"
#include "crafted_trace.h"
#include "frame_agreement.h"
#include "mesa_replay.h"
#include "mesa_translate.h"
#include "offscreen.h"
#include "read_all.h"
#include "replay.h"

namespace r3d_test {
namespace {

constexpr int32_t kWidth = 48, kHeight = 32;

void SetTraceVariable(const char *path) {
    if (path == nullptr)
        unsetenv("R3D_TRACE");
    else
        setenv("R3D_TRACE", path, 1);
    r3d::ReloadTraceSetting();
}

// Frame 0: an 8x8 glyph shaped like a Γ (its top row and left column set)
// at (10, 5). Frame 1: a quad over the whole frame, its texture four
// coloured texels, modulated by vertex colours.
void Record(const std::string &path) {
    SetTraceVariable(path.c_str());
    R3dContext context = r3d::CreateOffscreenContext(kWidth, kHeight, R3dSingleBuffered);
    ASSERT_NE(context, 0u);
    R3dSetState(context, R3dClearColour, 0xFF402010u);
    R3dClearBuffers(context, R3dClearColourBuffer | R3dClearDepthBuffer);
    uint8_t glyph[8] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    R3dSetState(context, R3dDrawColour, 0xFF00E0F0u);
    ASSERT_EQ(R3dBitmap(context, 0, R3dMaskBitsPerPixel, 8, 8, 1, 0, 0, 10, 5, 0, glyph), 0);
    FrameBufferInfo info{};
    ASSERT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 1);

    R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 2, 2);
    ASSERT_NE(texture, 0u);
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    ASSERT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 2, 2, 8,
                             texture, 0, texels),
              0);
    R3dSetState(context, R3dTextureHandle, texture);
    R3dSetState(context, R3dEnableBits, R3dBitTexture | R3dBitModulate | R3dBitGouraud);
    // x y z w u v r g b a, corners clockwise from the top left.
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const float quad[40] = {0, 0, 0.5f, 1, 0, 0, 1, 1, 1, 1, w, 0, 0.5f, 1, 1, 0, 1, 1, 1, 1,
                            w, h, 0.5f, 1, 1, 1, 1, 1, 1, 1, 0, h, 0.5f, 1, 0, 1, 1, 1, 1, 1};
    ASSERT_EQ(R3dPrimitive(context, R3dQuad, R3dFormatPositionTextureColour, 4,
                           R3dFormatPositionTextureColourBytes, quad),
              0);
    ASSERT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 1);
    R3dFreeTexture(context, texture);
    R3dDeleteRC(context);
    SetTraceVariable(nullptr);
}

struct Frames {
    std::vector<std::vector<uint32_t>> ours;
    std::vector<std::vector<uint8_t>> mesa;
};

Frames ReplayBoth(const std::string &path) {
    ReadBack file;
    EXPECT_TRUE(ReadAllFile(path, file));
    Frames frames;
    r3dtrace::Replay ours;
    EXPECT_TRUE(r3dtrace::StartReplay(ours, file.bytes, 0));
    r3dtrace::ReplayFrame a{};
    while (r3dtrace::ReplayToFrame(ours, &a) == r3dtrace::StepResult::Frame)
        frames.ours.emplace_back(a.pixels, a.pixels + a.width * a.height);
    r3dtrace::EndReplay(ours);
    r3dtrace::MesaReplay mesa;
    EXPECT_TRUE(r3dtrace::StartMesaReplay(mesa, file.bytes)) << mesa.glProblem;
    r3dtrace::MesaFrame b{};
    while (r3dtrace::MesaReplayToFrame(mesa, &b) == r3dtrace::StepResult::Frame) {
        EXPECT_EQ(b.width, kWidth);
        EXPECT_EQ(b.height, kHeight);
        frames.mesa.emplace_back(b.rgba, b.rgba + b.width * b.height * 4);
    }
    EXPECT_FALSE(mesa.failed) << mesa.error.message;
    return frames;
}

class MesaReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = TempTracePath("mesa_replay_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Record(folder + "/a.r3dtrace");
        frames = ReplayBoth(folder + "/a.r3dtrace");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
    Frames frames;
};

bool Painted(const std::vector<uint8_t> &rgba, int32_t x, int32_t y) {
    const uint8_t *pixel = &rgba[static_cast<size_t>(y * kWidth + x) * 4];
    return pixel[0] == 0xF0 && pixel[1] == 0xE0 && pixel[2] == 0x00;
}

TEST_F(MesaReplay, AGlyphLandsTheRightWayUpWhereTheRendererPutsIt) {
    ASSERT_EQ(frames.mesa.size(), 2u);
    const std::vector<uint8_t> &glyph = frames.mesa[0];
    for (int32_t x = 10; x < 18; ++x)
        EXPECT_TRUE(Painted(glyph, x, 5)) << "top row, x " << x;
    for (int32_t y = 6; y < 13; ++y) {
        EXPECT_TRUE(Painted(glyph, 10, y)) << "left column, y " << y;
        EXPECT_FALSE(Painted(glyph, 14, y)) << "inside, y " << y;
    }
    EXPECT_FALSE(Painted(glyph, 10, 4));
    EXPECT_FALSE(Painted(glyph, 10, 13));
    EXPECT_EQ(r3dtrace::PixelAgreement(frames.ours[0].data(), glyph.data(), kWidth * kHeight, 0),
              1.0);
}

TEST_F(MesaReplay, AColouredTexturedQuadAgreesWithTheRenderer) {
    ASSERT_EQ(frames.ours.size(), 2u);
    ASSERT_EQ(frames.mesa.size(), 2u);
    // Nearest texels of one colour each quarter: only pixels on the
    // quarters' borders may round otherwise.
    EXPECT_GT(r3dtrace::PixelAgreement(frames.ours[1].data(), frames.mesa[1].data(),
                                       kWidth * kHeight, r3dtrace::kAgreementTolerance),
              0.95);
}

// The command runs in a process of its own: its Mesa sides fork, which a
// process with llvmpipe's threads already running (this one) cannot do.
TEST_F(MesaReplay, BenchSummaryIsOneLineOfTheTracesFramesSizeAndAgreement) {
    const std::string command =
        std::string(R3DTRACE_PROGRAM) + " bench '" + folder + "/a.r3dtrace' --repeat 1 --summary";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[512];
    while (fgets(chunk, sizeof chunk, pipe) != nullptr)
        out += chunk;
    ASSERT_EQ(pclose(pipe), 0) << out;
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    unsigned frameCount = 0, markCount = 0;
    int width = 0, height = 0, threads = 0;
    double times[4] = {}, mean = -1, least = -1;
    ASSERT_EQ(sscanf(out.c_str(),
                     "summary frames=%u marks=%u size=%dx%d ours-default-threads=%d ours-1t-ms=%lf "
                     "ours-ms=%lf mesa-1t-ms=%lf mesa-ms=%lf agreement-mean=%lf "
                     "agreement-least=%lf",
                     &frameCount, &markCount, &width, &height, &threads, &times[0], &times[1],
                     &times[2], &times[3], &mean, &least),
              11)
        << out;
    // Two read-back frames, no swap: each is a shown frame.
    EXPECT_EQ(markCount, frames.ours.size());
    EXPECT_EQ(frameCount, frames.ours.size());
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_GE(threads, 1);
    for (double ms : times)
        EXPECT_GT(ms, 0.0) << out;
    // Frame 0 agrees everywhere (the glyph test), frame 1 above 95 %.
    EXPECT_LE(least, mean);
    EXPECT_GT(least, 95.0);
    EXPECT_LE(mean, 100.0);
}

TEST(FrameAgreement, CountsPixelsWhoseChannelsAllLieWithinTheTolerance) {
    const uint32_t ours[3] = {0x00102030u, 0x00102030u, 0x00102030u};
    const uint8_t theirs[12] = {0x12, 0x20, 0x2E, 0, 0x10, 0x23, 0x30, 0xFF, 0x10, 0x20, 0x30, 7};
    EXPECT_DOUBLE_EQ(r3dtrace::PixelAgreement(ours, theirs, 3, 2), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(r3dtrace::PixelAgreement(ours, theirs, 3, 3), 1.0);
    EXPECT_DOUBLE_EQ(r3dtrace::PixelAgreement(ours, theirs, 3, 0), 1.0 / 3.0);
}

// Every depth function (the mask of the outcomes that pass, a farther
// fragment being a greater GL depth) and blend factor as GL's, and 0 for a
// value outside them.
TEST(MesaTranslate, DepthFunctionsAndBlendFactorsAreGlsOwn) {
    const uint32_t depths[][2] = {{0, GL_NEVER},
                                  {R3dDepthFarther, GL_GREATER},
                                  {R3dDepthSame, GL_EQUAL},
                                  {R3dDepthFarther | R3dDepthSame, GL_GEQUAL},
                                  {R3dDepthNearer, GL_LESS},
                                  {R3dDepthFarther | R3dDepthNearer, GL_NOTEQUAL},
                                  {R3dDepthLessEqual, GL_LEQUAL},
                                  {R3dDepthFarther | R3dDepthSame | R3dDepthNearer, GL_ALWAYS},
                                  {8, 0}};
    for (const auto &depth : depths)
        EXPECT_EQ(r3dtrace::GlDepthFunction(depth[0]), depth[1]) << depth[0];
    const uint32_t blends[][2] = {{R3dBlendZero, GL_ZERO},
                                  {R3dBlendOne, GL_ONE},
                                  {R3dBlendSourceColour, GL_SRC_COLOR},
                                  {R3dBlendInverseSourceColour, GL_ONE_MINUS_SRC_COLOR},
                                  {R3dBlendSourceAlpha, GL_SRC_ALPHA},
                                  {R3dBlendInverseSourceAlpha, GL_ONE_MINUS_SRC_ALPHA},
                                  {R3dBlendDestinationColour, GL_DST_COLOR},
                                  {R3dBlendInverseDestinationColour, GL_ONE_MINUS_DST_COLOR},
                                  {8, 0}};
    for (const auto &blend : blends)
        EXPECT_EQ(r3dtrace::GlBlendFactor(blend[0]), blend[1]) << blend[0];
}

// The command's exit status and everything it printed, both streams.
int RunProgram(const std::string &arguments, std::string &out) {
    FILE *pipe = popen((std::string(R3DTRACE_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char chunk[512];
    while (fgets(chunk, sizeof chunk, pipe) != nullptr)
        out += chunk;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MesaCrafted : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = TempTracePath("mesa_crafted_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

// A 1x1 context and a swap that claims 16384x16384: both sides give and
// compare 1x1 frames (our side's frame read at the record's size crashed
// the Mesa side's agreement).
TEST_F(MesaCrafted, BenchComparesTheContextsFramesNotTheRecordsSize) {
    const std::string path = folder + "/oversized.r3dtrace";
    const CraftedTrace trace =
        CraftedTrace().Create(1, 1, 1).Swap(1, 16384, 16384, FrameHashOf(1, 1, 0));
    trace.Write(path);
    r3dtrace::MesaReplay mesa;
    ASSERT_TRUE(r3dtrace::StartMesaReplay(mesa, trace.bytes));
    r3dtrace::MesaFrame frame{};
    ASSERT_EQ(r3dtrace::MesaReplayToFrame(mesa, &frame), r3dtrace::StepResult::Frame);
    EXPECT_EQ(frame.width, 1);
    EXPECT_EQ(frame.height, 1);
    r3dtrace::EndMesaReplay(mesa);
    std::string out;
    ASSERT_EQ(RunProgram("bench '" + path + "' --repeat 1 --summary", out), 0) << out;
    EXPECT_EQ(out.rfind("summary frames=1 marks=1 size=1x1 ", 0), 0u) << out;
    EXPECT_NE(out.find("agreement-least=100.000"), std::string::npos) << out;
}

TEST_F(MesaCrafted, ContextsAndTexturesBeyondTheLimitsStopTheMesaSide) {
    const struct {
        const char *name;
        CraftedTrace trace;
        const char *problem;
        uint64_t pixels;    // of the contexts made before the stop
        uint64_t texels;    // the limit
        const char *option; // giving that limit
    } cases[] = {
        {"a 16384x16384 context", CraftedTrace().Create(1, 16384, 16384),
         "call 0 asks for a 16384x16384 context", 0, r3dtrace::kDefaultTexelLimit, ""},
        {"a 16384x16384 context the trace finds open", CraftedTrace().Seen(1, 16384, 16384),
         "call 0 asks for a 16384x16384 context", 0, r3dtrace::kDefaultTexelLimit, ""},
        {"the second 64x64 texture over a 4096-texel limit",
         CraftedTrace().Create(1, 8, 8).NewTexture(1, 1, 64, 64).NewTexture(1, 2, 64, 64),
         "call 2 asks for a 64x64 texture, which would make 8192 texels", 64, 4096,
         " --max-texels 4096"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/crafted.r3dtrace";
        c.trace.Write(path);
        r3dtrace::MesaReplay mesa;
        mesa.budget.limits.texels = c.texels;
        ASSERT_TRUE(r3dtrace::StartMesaReplay(mesa, c.trace.bytes));
        r3dtrace::MesaFrame frame{};
        EXPECT_EQ(r3dtrace::MesaReplayToFrame(mesa, &frame), r3dtrace::StepResult::End);
        EXPECT_TRUE(mesa.budget.exceeded);
        EXPECT_NE(mesa.budget.problem.find(c.problem), std::string::npos) << mesa.budget.problem;
        EXPECT_LE(mesa.budget.texels, c.texels);
        EXPECT_EQ(mesa.budget.pixels, c.pixels);
        r3dtrace::EndMesaReplay(mesa);
        std::vector<std::string> arguments = {path, "--output", folder + "/frames", "--backend",
                                              "mesa"};
        if (c.option[0] != '\0') arguments.insert(arguments.end(), {"--max-texels", "4096"});
        CommandOutput replay = RunCaptured(r3dtrace::RunReplay, arguments, folder);
        EXPECT_EQ(replay.status, 2) << replay.out << replay.err;
        EXPECT_NE(replay.err.find("r3dtrace replay: " + path + ": replay stopped: " + c.problem),
                  std::string::npos)
            << replay.err;
        std::string out;
        EXPECT_EQ(RunProgram("bench '" + path + "' --repeat 1" + c.option, out), 2) << out;
        EXPECT_NE(out.find("r3dtrace bench: " + path + ": replay stopped: " + c.problem),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("the Mesa replay failed"), std::string::npos) << out;
    }
}

} // namespace
} // namespace r3d_test
