// Deferred drawing over threads: a context drawing with threads queues its
// calls and draws them at the flush points. Whatever the number of threads,
// the colour and depth buffers must be those of one thread drawing at once,
// and nothing the caller owns may be read after its call returns: vertex
// arrays and bitmap rows are scribbled over, and textures loaded again or
// freed, right after the calls that use them.
#include "render_target.h"

#include <stdlib.h>

#include <thread>

#include "api/context.h"
#include "queue/context_scene.h"
#include "threads/thread_policy.h"
#include "threads_variable.h"

namespace r3d_test {
namespace {

constexpr int kSceneWidth = 97, kSceneHeight = 61;

// A frame of random calls: its size, and what it draws.
struct SceneSize {
    int32_t width, height;
};
constexpr SceneSize kSmallScene{kSceneWidth, kSceneHeight};

// A scene's calls: every kind, with texture loads, frees and read-backs
// (each a flush point) between them and calls of at least 64 triangles,
// which draw the queue first; or only calls small enough to be queued, so
// that nothing but a full queue flushes it; or only clears and small
// glyphs, commands of well under 128 bytes each, so that the queue's index
// of 16,384 commands fills before its 2 MB do.
enum class SceneKind { WithFlushPoints, OnlyQueuedCalls, OnlySmallCommands };

// A small deterministic generator, so that every run draws the same frame.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Between(float low, float high) {
        return low + (high - low) * static_cast<float>(Next() & 0xFFFF) / 65535.0f;
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }
};

struct Buffers {
    std::vector<uint32_t> colour;
    std::vector<float> depth;
};

// The buffers after a read-back, which draws whatever is queued.
Buffers ReadBack(R3dContext context) {
    FrameBufferInfo info{};
    EXPECT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 1);
    const r3d::Context *state = r3d::FindContext(context);
    const size_t words = static_cast<size_t>(state->width) * static_cast<size_t>(state->height);
    return {std::vector<uint32_t>(state->drawBuffer, state->drawBuffer + words),
            std::vector<float>(state->depthBuffer, state->depthBuffer + words)};
}

void Scribble(std::vector<float> &data) { std::fill(data.begin(), data.end(), -1.0e30f); }

// One call of a random kind, with random state, in the frame or beyond it.
// The viewport's corners at 97 x 61 lie in [0, 40) x [0, 30) and [40, 100)
// x [30, 70); larger frames move the bounds with their size.
void DrawSomething(R3dContext context, Random &random, R3dTexture texture, SceneSize size,
                   SceneKind kind) {
    const int32_t w = size.width, h = size.height;
    R3dSetState(context, R3dDisableBits, 0xFFFFFFFFu);
    uint32_t bits = 0;
    if (random.Below(2)) bits |= R3dBitGouraud;
    if (random.Below(2)) bits |= R3dBitDepth;
    if (random.Below(3) == 0) bits |= R3dBitBlend;
    if (random.Below(4) == 0) bits |= R3dBitViewportClip;
    if (random.Below(3) == 0) bits |= R3dBitTexture | R3dBitModulate | R3dBitBilinear;
    R3dSetState(context, R3dEnableBits, bits);
    R3dSetState(context, R3dTextureHandle, texture);
    R3dSetState(context, R3dSourceBlend, random.Below(8));
    R3dSetState(context, R3dDestinationBlend, random.Below(8));
    R3dSetState(context, R3dDepthFunction, random.Below(8));
    R3dSetState(context, R3dDrawColour, random.Next() | 0x40000000u);
    R3dSetState(context, R3dViewportLeft, random.Below(w - 57));
    R3dSetState(context, R3dViewportTop, random.Below(h - 31));
    R3dSetState(context, R3dViewportRight, (w - 57) + random.Below(w - 37));
    R3dSetState(context, R3dViewportBottom, (h - 31) + random.Below(h - 21));

    const uint32_t call = random.Below(kind == SceneKind::OnlySmallCommands ? 2 : 8);
    if (call == 0) {
        R3dSetState(context, R3dClearColour, random.Next());
        const int32_t masks[] = {1, 4, 5};
        ASSERT_EQ(R3dClearBuffers(context, masks[random.Below(3)]), R3dOk);
        return;
    }
    if (call == 1) { // a bitmap, 1 or 32 bits a pixel, its rows gone after the call
        const bool small = kind == SceneKind::OnlySmallCommands;
        const bool oneBit = random.Below(2) != 0 || small;
        const uint16_t w = static_cast<uint16_t>(1 + random.Below(small ? 16 : 30));
        const uint16_t h = static_cast<uint16_t>(1 + random.Below(small ? 8 : 20));
        const int32_t rowBytes =
            (oneBit ? (w + 7) / 8 : w * 4) + static_cast<int32_t>(random.Below(3));
        std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * h);
        for (uint8_t &byte : rows)
            byte = static_cast<uint8_t>(random.Next());
        const int32_t x = static_cast<int32_t>(random.Below(w + 20)) - 10;
        const int32_t y = static_cast<int32_t>(random.Below(h + 20)) - 10;
        ASSERT_EQ(R3dBitmap(context, 0, oneBit ? R3dMaskBitsPerPixel : R3dColourBitsPerPixel, w, h,
                            rowBytes, 0, 0, x, y, 0, rows.data()),
                  R3dOk);
        std::fill(rows.begin(), rows.end(), uint8_t{0xA5});
        return;
    }
    // Polygons, lines or points in format 7 (x, y, z, w, u, v, r, g, b, a).
    const int32_t primitives[] = {R3dTriangle, R3dQuad,      R3dPolygon, R3dTriangle,
                                  R3dPoints,   R3dLineStrip, R3dLineList};
    const int32_t primitive = primitives[random.Below(7)];
    uint32_t count = 0;
    switch (primitive) {
    case R3dTriangle:
        count = 3 * (random.Below(4) == 0 ? 40 + random.Below(60) : 1 + random.Below(3));
        if (kind != SceneKind::WithFlushPoints && count >= 3 * 64) count = 3 * 63;
        break;
    case R3dQuad: count = 4 * (1 + random.Below(30)); break;
    case R3dPolygon: count = 3 + random.Below(6); break;
    case R3dPoints: count = 1 + random.Below(200); break;
    case R3dLineStrip: count = 2 + random.Below(20); break;
    default: count = 2 * (1 + random.Below(100)); break;
    }
    std::vector<float> data;
    const float cx = random.Between(-20.0f, static_cast<float>(w) + 20.0f),
                cy = random.Between(-20.0f, static_cast<float>(h) + 20.0f);
    const float reach = random.Below(4) == 0 ? 80.0f : 12.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i % 8) / 8.0f;
        const bool convex = primitive == R3dPolygon;
        const float x = convex ? cx + reach * std::cos(angle) : cx + random.Between(-reach, reach);
        const float y = convex ? cy + reach * std::sin(angle) : cy + random.Between(-reach, reach);
        data.insert(data.end(), {x, y, random.Between(0.0f, 1.0f), random.Between(0.5f, 2.0f),
                                 random.Between(-1.0f, 2.0f), random.Between(-1.0f, 2.0f),
                                 random.Between(0.0f, 1.0f), random.Between(0.0f, 1.0f),
                                 random.Between(0.0f, 1.0f), random.Between(0.0f, 1.0f)});
    }
    ASSERT_EQ(R3dPrimitive(context, primitive, R3dFormatPositionTextureColour,
                           static_cast<uint16_t>(count), R3dFormatPositionTextureColourBytes,
                           data.data()),
              R3dOk);
    Scribble(data);
}

std::vector<uint32_t> TexelsOf(uint32_t seed) {
    std::vector<uint32_t> texels(64);
    Random random{seed};
    for (uint32_t &texel : texels)
        texel = random.Next() | (random.Next() << 24);
    return texels;
}

// Read-backs in the middle of a scene, after the calls during which a
// threaded scene's queue was drawn because it was full (recorded there) or
// after the same calls (one thread): a flush that loses or misorders
// commands shows even where later calls cover its pixels.
struct Snapshots {
    bool record;
    std::vector<int32_t> after; // the calls
    std::vector<Buffers> buffers;
};

// A frame of many random calls, with textures loaded again and freed between
// them and read back a few times on the way, or (the other kinds) with
// nothing between them but the queue filling up.
Buffers DrawScene(int32_t threads, uint32_t seed, int32_t calls, SceneSize size = kSmallScene,
                  SceneKind kind = SceneKind::WithFlushPoints, Snapshots *snapshots = nullptr) {
    const R3dContext context =
        r3d::CreateOffscreenContext(size.width, size.height, R3dSingleBuffered);
    EXPECT_NE(context, 0u);
    EXPECT_TRUE(r3d::SetRenderThreads(context, threads));
    Random random{seed};
    R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 8, 8);
    std::vector<uint32_t> texels = TexelsOf(seed);
    EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 8, 8, 32,
                             texture, 0, texels.data()),
              R3dOk);
    size_t nextSnapshot = 0;
    for (int32_t call = 0; call < calls; ++call) {
        const uint32_t queuedBefore = r3d::QueuedCommandCount(*r3d::FindContext(context));
        DrawSomething(context, random, texture, size, kind);
        if (snapshots != nullptr) {
            const bool drawnWhenFull =
                r3d::QueuedCommandCount(*r3d::FindContext(context)) < queuedBefore;
            if (snapshots->record ? drawnWhenFull
                                  : nextSnapshot < snapshots->after.size() &&
                                        snapshots->after[nextSnapshot] == call) {
                if (snapshots->record) snapshots->after.push_back(call);
                snapshots->buffers.push_back(ReadBack(context));
                ++nextSnapshot;
            }
        }
        if (kind != SceneKind::WithFlushPoints) continue;
        if (random.Below(16) == 0) { // new texels over the ones queued draws read
            texels = TexelsOf(random.Next());
            EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 8, 8,
                                     32, texture, 0, texels.data()),
                      R3dOk);
        } else if (random.Below(16) == 0) { // and a texture freed under them
            EXPECT_EQ(R3dFreeTexture(context, texture), R3dOk);
            texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 8, 8);
            texels = TexelsOf(random.Next());
            EXPECT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 8, 8,
                                     32, texture, 0, texels.data()),
                      R3dOk);
        } else if (random.Below(40) == 0) {
            ReadBack(context);
        }
    }
    Buffers result = ReadBack(context);
    R3dFreeTexture(context, texture);
    R3dDeleteRC(context);
    return result;
}

void ExpectSame(const Buffers &got, const Buffers &want, const std::string &what) {
    for (size_t i = 0; i < want.colour.size(); ++i) {
        ASSERT_EQ(got.colour[i], want.colour[i]) << what << ": colour of pixel " << i;
        ASSERT_EQ(0, std::memcmp(&got.depth[i], &want.depth[i], sizeof(float)))
            << what << ": depth of pixel " << i;
    }
}

TEST(DeferredDrawing, ScenesOfEveryKindOfCallMatchOneThreadDrawingAtOnce) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Buffers once = DrawScene(1, seed, 300);
        for (int32_t threads : {2, 3, 8, 16})
            ExpectSame(DrawScene(threads, seed, 300), once,
                       "seed " + std::to_string(seed) + ", " + std::to_string(threads) +
                           " threads");
    }
}

// Far more commands than the queue holds, with nothing else to flush it: it
// is drawn each time it is full, mid-call too, and the order holds across
// those flushes. The frame is compared after each of them too, as later
// calls cover most of what one queue drew.
TEST(DeferredDrawing, AQueueFilledManyTimesOverKeepsTheOrder) {
    Snapshots threaded{true, {}, {}};
    const Buffers last =
        DrawScene(4, 99u, 20000, kSmallScene, SceneKind::OnlyQueuedCalls, &threaded);
    // About 2 MB of set-up triangles, some 6,000 of them, at a time.
    EXPECT_GE(threaded.after.size(), 10u);
    Snapshots once{false, threaded.after, {}};
    ExpectSame(last, DrawScene(1, 99u, 20000, kSmallScene, SceneKind::OnlyQueuedCalls, &once),
               "20000 calls on 4 threads");
    ASSERT_EQ(once.buffers.size(), threaded.buffers.size());
    for (size_t i = 0; i < once.buffers.size(); ++i)
        ExpectSame(threaded.buffers[i], once.buffers[i],
                   "4 threads, after call " + std::to_string(threaded.after[i]));
}

// Commands so small that the index of the queue fills before its memory:
// the queue is drawn when its 16,384 commands are queued, in order.
TEST(DeferredDrawing, AQueueOfSmallCommandsIsDrawnWhenItsIndexIsFull) {
    Snapshots threaded{true, {}, {}};
    const Buffers last =
        DrawScene(4, 17u, 50000, kSmallScene, SceneKind::OnlySmallCommands, &threaded);
    EXPECT_GE(threaded.after.size(), 2u);
    Snapshots once{false, threaded.after, {}};
    ExpectSame(last, DrawScene(1, 17u, 50000, kSmallScene, SceneKind::OnlySmallCommands, &once),
               "50000 small calls on 4 threads");
    ASSERT_EQ(once.buffers.size(), threaded.buffers.size());
    for (size_t i = 0; i < once.buffers.size(); ++i)
        ExpectSame(threaded.buffers[i], once.buffers[i],
                   "4 threads, after call " + std::to_string(threaded.after[i]));
}

// Frames large enough that a flush has the work to be shared over the
// workers, tile by tile (a full clear alone is more than the 96K pixels it
// takes): every tile must be drawn, the last one too, which a height that
// is not a multiple of the tiles' leaves one row of.
TEST(DeferredDrawing, LargeScenesSharedOverTheWorkersMatchOneThreadDrawingAtOnce) {
    const SceneSize sizes[] = {{331, 257}, {256, 385}};
    for (const SceneSize size : sizes) {
        const Buffers once = DrawScene(1, 5u, 200, size);
        for (int32_t threads : {2, 3, 8, 16})
            ExpectSame(DrawScene(threads, 5u, 200, size), once,
                       std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                           std::to_string(threads) + " threads");
    }
}

// A bitmap larger than the whole queue is drawn at once over the workers,
// between the drawing queued before it and after it.
TEST(DeferredDrawing, ABitmapLargerThanTheQueueKeepsItsPlaceInTheOrder) {
    constexpr int kWide = 1024, kHigh = 600;
    std::vector<uint32_t> image(static_cast<size_t>(kWide) * kHigh);
    Random random{7u};
    for (uint32_t &pixel : image)
        pixel = random.Next();
    auto draw = [&](int32_t threads) {
        const R3dContext context = r3d::CreateOffscreenContext(kWide, kHigh, R3dSingleBuffered);
        EXPECT_TRUE(r3d::SetRenderThreads(context, threads));
        const std::vector<float> before = {0, 0, 0.5f, 900, 0, 0.5f, 0, 500, 0.5f};
        const std::vector<float> after = {100, 100, 0.5f, 1000, 90, 0.5f, 500, 590, 0.5f};
        R3dSetState(context, R3dDrawColour, Packed(200, 10, 10));
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, R3dFormatPosition, 3, R3dFormatPositionBytes,
                               before.data()),
                  R3dOk);
        EXPECT_EQ(R3dBitmap(context, 0, R3dColourBitsPerPixel, kWide, kHigh - 3, kWide * 4, 0, 0, 0,
                            2, 0, image.data()),
                  R3dOk);
        R3dSetState(context, R3dDrawColour, Packed(10, 200, 10));
        EXPECT_EQ(R3dPrimitive(context, R3dTriangle, R3dFormatPosition, 3, R3dFormatPositionBytes,
                               after.data()),
                  R3dOk);
        FrameBufferInfo info{};
        EXPECT_EQ(R3dGetBuffers(context, &info, R3dDrawingColourBuffer, 0), 1);
        const uint32_t *pixels = static_cast<const uint32_t *>(info.pixels);
        std::vector<uint32_t> frame(pixels, pixels + static_cast<size_t>(kWide) * kHigh);
        R3dDeleteRC(context);
        return frame;
    };
    const std::vector<uint32_t> once = draw(1);
    EXPECT_EQ(once[5], 0x00C80A0Au); // row 0: the first triangle shows
    EXPECT_TRUE(draw(8) == once);
}

// The threads a context gets without R3D_THREADS, by the documented rule:
// the machine's cores, at most 16 (1 where the build has no threads).
int32_t CoresUpTo16() {
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores > 16 ? 16 : static_cast<int32_t>(cores);
#endif
}

// A number of threads asked for, as the build gives it: at most 64, and 1
// everywhere where the build has no threads.
int32_t AskedFor(int32_t threads) {
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
    (void)threads;
    return 1;
#else
    return threads > 64 ? 64 : threads;
#endif
}

constexpr int32_t kCores = -1; // the machine's default, CoresUpTo16()

// R3D_THREADS as a number of threads: a number from 1 is taken (at most
// 64); unset, empty, 0, negative or not wholly a number gives the default.
TEST(DeferredDrawing, ThreadsVariableGivesItsNumberOrTheMachinesCoresUpTo16) {
    struct Case {
        const char *variable;
        int32_t threads;
    };
    const Case cases[] = {
        {"", kCores},   {"x", kCores}, {"8x", kCores}, {"0", kCores},
        {"-3", kCores}, {"1", 1},      {"2", 2},       {"16", 16},
        {"17", 17},     {"64", 64},    {"65", 64},     {"99999999999999999999", 64},
    };
    for (const Case &c : cases) {
        ThreadsVariable setting(c.variable);
        const int32_t expected = c.threads == kCores ? CoresUpTo16() : AskedFor(c.threads);
        EXPECT_EQ(r3d::FrameThreadsFromEnvironment(), expected)
            << "R3D_THREADS=\"" << c.variable << "\"";
    }
}

// Without R3D_THREADS a frame too small to share out draws at once and a
// larger one with the machine's cores; a number given is obeyed at every
// size.
TEST(DeferredDrawing, FramesTooSmallToShareDrawAtOnceUnlessThreadsAreAskedFor) {
    struct Case {
        const char *variable;
        int32_t width, height;
        int32_t threads;
    };
    const Case cases[] = {
        {"", 160, 120, 1},       {"", 256, 192, kCores},  {"", 220, 224, kCores},
        {"3", 160, 120, 3},      {"3", 1, 1, 3},          {"1", 640, 480, 1},
        {"x", 160, 120, 1},      {"x", 640, 480, kCores}, {"0", 255, 192, 1},
        {"0", 640, 480, kCores}, {"70", 16, 16, 64},
    };
    for (const Case &c : cases) {
        ThreadsVariable setting(c.variable);
        const int32_t expected = c.threads == kCores ? CoresUpTo16() : AskedFor(c.threads);
        const R3dContext context =
            r3d::CreateOffscreenContext(c.width, c.height, R3dSingleBuffered);
        ASSERT_NE(context, 0u);
        EXPECT_EQ(r3d::FindContext(context)->threads, expected)
            << "R3D_THREADS=\"" << c.variable << "\", " << c.width << "x" << c.height;
        R3dDeleteRC(context);
    }
}

class DeferredFlushes : public RenderTarget {
  protected:
    void SetUp() override {
        Open(kSceneWidth, kSceneHeight, 0);
        ASSERT_TRUE(r3d::SetRenderThreads(context, 4));
    }
    uint32_t Queued() const { return r3d::QueuedCommandCount(*r3d::FindContext(context)); }
    void DrawQuad() {
        const std::vector<float> quad = {0, 0, 0.5f, 60, 0, 0.5f, 60, 40, 0.5f, 0, 40, 0.5f};
        ASSERT_EQ(Draw(R3dQuad, 1, quad, 3), R3dOk);
    }
};

// A swap presents the queued drawing, and the calls that do not depend on
// the pixels leave the queue alone.
TEST_F(DeferredFlushes, ASwapShowsWhatWasQueued) {
    R3dSetState(context, R3dDrawColour, Packed(10, 20, 30));
    DrawQuad();
    R3dSetState(context, R3dDrawColour, Packed(200, 0, 0));
    EXPECT_EQ(R3dGetState(context, R3dEnableBits), 0u);
    EXPECT_EQ(Queued(), 2u); // the quadrilateral's two triangles
    ASSERT_EQ(R3dSwapBuffers(context, 4), R3dOk);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(r3d::ShownFrame(context)[0], 0x000A141Eu);
    EXPECT_EQ(r3d::ShownFrame(context)[static_cast<size_t>(kSceneWidth) * 45], 0u);
}

// Deleting a context with queued drawing, and freeing a texture a queued
// draw reads, leave nothing behind and touch no freed memory.
TEST_F(DeferredFlushes, DeletionAndFreedTexturesWithDrawingQueued) {
    const R3dTexture texture = R3dNewTexture(context, 0, R3dColourBitsPerPixel, 1, 1);
    const uint32_t texel = Packed(1, 2, 3);
    ASSERT_EQ(R3dLoadTexture(context, R3dColourBitsPerPixel, R3dColourBitsPerPixel, 0, 1, 1, 4,
                             texture, 0, &texel),
              R3dOk);
    R3dSetState(context, R3dTextureHandle, texture);
    Enable(R3dBitTexture);
    const std::vector<float> quad = {0,  0,  0.5f, 1, 0, 0, 60, 0,  0.5f, 1, 1, 0,
                                     60, 40, 0.5f, 1, 1, 1, 0,  40, 0.5f, 1, 0, 1};
    ASSERT_EQ(Draw(R3dQuad, 5, quad, 6), R3dOk);
    EXPECT_EQ(Queued(), 2u); // the quadrilateral's two triangles
    ASSERT_EQ(R3dFreeTexture(context, texture), R3dOk);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(Pixel(5, 5), 0x00010203u);
    DrawQuad();
    EXPECT_EQ(Queued(), 2u); // the quadrilateral's two triangles
    EXPECT_EQ(R3dDeleteRC(context), R3dOk);
    context = 0;
}

} // namespace
} // namespace r3d_test
