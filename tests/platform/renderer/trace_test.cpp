// The call trace: with R3D_TRACE naming a file, one line per call with its
// name, arguments and result; nothing without it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "render_target.h"

namespace r3d_test {
namespace {

void SetTraceVariable(const std::string &path) {
#ifdef _WIN32
    _putenv_s("R3D_TRACE", path.c_str());
#else
    if (path.empty())
        unsetenv("R3D_TRACE");
    else
        setenv("R3D_TRACE", path.c_str(), 1);
#endif
    r3d::ReloadTraceSetting();
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(Trace, EveryCallWritesOneLineWithItsResult) {
    std::string path = ::testing::TempDir() + "r3d_trace_test.txt";
    std::remove(path.c_str());
    R3dContext context = r3d::CreateOffscreenContext(16, 16, 0);
    ASSERT_NE(context, 0u);
    SetTraceVariable(path);

    float triangle[21] = {1, 1, 0, 1, 0, 0, 1, 9, 1, 0, 0, 1, 0, 1, 1, 9, 0, 0, 0, 1, 1};
    uint8_t glyph[2] = {0xF0, 0x0F};
    uint32_t texel = 0xFF00FF00;
    FrameBufferInfo info{};
    R3dSetState(context, R3dDrawColour, 0xFF0000FF);
    R3dGetState(context, 1);
    R3dPrimitive(context, R3dTriangle, 3, 3, 28, triangle);
    R3dPrimitive(context, R3dTriangle, 3, 2, 28, triangle);
    R3dPrimitive(context, R3dPolygon, 1, 0, 12, nullptr);
    R3dBitmap(context, 0, 1, 8, 2, 1, 0, 0, 3, 4, 0, glyph);
    R3dClearBuffers(context, 5);
    R3dGetBuffers(context, &info, 128, 0);
    R3dSwapBuffers(context, 4);
    R3dTexture texture = R3dNewTexture(context, 0, 32, 1, 1);
    R3dLoadTexture(context, 32, 32, 0, 1, 1, 4, texture, 0, &texel);
    R3dFreeTexture(context, texture);
    R3dCreateRC(nullptr, 0);
    R3dDeleteRC(context);
    R3dDeleteRC(context);

    SetTraceVariable("");
    R3dGetState(context, 1); // not traced any more
    std::vector<std::string> lines = Lines(path);
    const char *expected[][2] = {
        {"R3dSetState(context=", ") -> 0"},       {"R3dGetState(context=", ") -> 0x00000000"},
        {"R3dPrimitive(context=", ") -> 0"},      {"R3dPrimitive(context=", ") -> -3"},
        {"R3dPrimitive(context=", ") -> -3"},     {"R3dBitmap(context=", ") -> 0"},
        {"R3dClearBuffers(context=", ") -> 0"},   {"R3dGetBuffers(context=", "pitch=64}"},
        {"R3dSwapBuffers(context=", ") -> 0"},    {"R3dNewTexture(context=", ") -> "},
        {"R3dLoadTexture(context=", ") -> 0"},    {"R3dFreeTexture(context=", ") -> 0"},
        {"R3dCreateRC(deviceContext=", ") -> 0"}, {"R3dDeleteRC(context=", ") -> 0"},
        {"R3dDeleteRC(context=", ") -> -1"},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(expected[i][0], 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(expected[i][1]), std::string::npos) << lines[i];
    }
    // Contents are summarised: the vertices of the good triangle, the glyph's bits.
    EXPECT_NE(lines[2].find("vertices=[(1 1 0 1 0 0 1) (9 1 0 0 1 0 1) (1 9 0 0 0 1 1)]"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[5].find("set=8}"), std::string::npos) << lines[5];
    std::remove(path.c_str());
}

} // namespace
} // namespace r3d_test
