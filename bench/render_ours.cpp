// Our renderer's side of the renderer benchmarks.
#include "render_sides.h"

#include <stdlib.h>

#include <algorithm>

#include <thread>

#include "r3d.h"
#include "offscreen.h"

namespace {

// Draws a workload's frame through the R3d calls into an off-screen context whose handles live in
// OurFrame. OpenOurFrame makes the context and the texture, PrepareOurs derives the state bits
// from the workload's kind, and DrawOurs then clears, queues the geometry and forces it to finish.
// DrawOurs sets no state itself, so a workload of another kind has to go through PrepareOurs
// first. CoveredByOurs reads the frame last shown and must run before CloseOurFrame.
constexpr uint32_t kClearColour = 0xFF201008u;
constexpr int32_t kSingleBuffered = 1;

// Ours runs as Mesa does: on the calling thread when LP_NUM_THREADS keeps
// llvmpipe there, else with the scene drawn over a thread per core (unless
// R3D_THREADS, which the renderer reads itself, says otherwise).
int32_t OurThreads() {
    // Zero makes OpenOurFrame skip SetRenderThreads.
    if (getenv("R3D_THREADS") != nullptr) return 0; // the renderer's own setting
    // Only the variable's presence counts: LP_NUM_THREADS=4 still gives one thread here.
    if (getenv("LP_NUM_THREADS") != nullptr) return 1;
    // The standard lets hardware_concurrency return 0 when the count is unknown, hence the
    // fallback to one thread.
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

void Bits(R3dContext context, bool on, uint32_t bits) {
    R3dSetState(context, on ? R3dEnableBits : R3dDisableBits, bits);
}

} // namespace

bool OpenOurFrame(OurFrame &frame, int32_t width, int32_t height,
                  const std::vector<uint32_t> &texels) {
    frame.width = width;
    frame.height = height;
    frame.context = r3d::CreateOffscreenContext(width, height, kSingleBuffered);
    // The early returns leave their handles in frame for CloseOurFrame to release. The caller must
    // pass a zeroed frame, since texture is not yet assigned at this point.
    if (frame.context == 0) return false;
    const int32_t threads = OurThreads();
    if (threads > 0 && !r3d::SetRenderThreads(frame.context, threads)) return false;
    frame.texture = R3dNewTexture(frame.context, 0, 32, TextureSide, TextureSide);
    if (frame.texture == 0) return false;
    // The loader reports success as 0, the reverse of this function's bool. A source row is 256 *
    // 4 = 1024 bytes.
    return R3dLoadTexture(frame.context, 32, 32, 0, TextureSide, TextureSide, TextureSide * 4,
                          frame.texture, 0, texels.data()) == 0;
}

void CloseOurFrame(OurFrame &frame) {
    if (frame.context == 0) return;
    // The texture goes while its context still exists. Zeroing the context handle afterwards makes
    // a second close return at once.
    if (frame.texture != 0) R3dFreeTexture(frame.context, frame.texture);
    R3dDeleteRC(frame.context);
    frame.context = 0;
}

void PrepareOurs(OurFrame &frame, const Workload &workload) {
    R3dContext c = frame.context;
    R3dSetState(c, R3dViewportLeft, 0);
    R3dSetState(c, R3dViewportTop, 0);
    R3dSetState(c, R3dViewportRight, static_cast<uint32_t>(frame.width));
    R3dSetState(c, R3dViewportBottom, static_cast<uint32_t>(frame.height));
    R3dSetState(c, R3dClearColour, kClearColour);
    R3dSetState(c, R3dDepthFunction, R3dDepthLessEqual);
    R3dSetState(c, R3dSourceBlend, R3dBlendSourceAlpha);
    R3dSetState(c, R3dDestinationBlend, R3dBlendInverseSourceAlpha);
    R3dSetState(c, R3dDrawColour, 0xFF40C0E0u);
    R3dSetState(c, R3dTextureHandle, frame.texture);
    Bits(c, false, R3dBitCullBack | R3dBitAlphaTest | R3dBitModulate | R3dBitViewportClip);

    const WorkloadKind kind = workload.kind;
    const bool textured =
        kind == WorkloadKind::TexturedNearest || kind == WorkloadKind::TexturedBilinear;
    const bool depth =
        kind == WorkloadKind::FlatTriangles || kind == WorkloadKind::GouraudTriangles || textured;
    // Each bit is sent as on or off, so nothing lingers from a workload prepared earlier on the
    // same context.
    Bits(c, depth, R3dBitDepth);
    Bits(c, kind == WorkloadKind::GouraudTriangles, R3dBitGouraud);
    Bits(c, textured, R3dBitTexture | R3dBitPerspective);
    Bits(c, kind == WorkloadKind::TexturedBilinear, R3dBitBilinear);
    Bits(c, kind == WorkloadKind::BlendedTriangles, R3dBitBlend);
}

// A call takes at most 65535 vertices; larger workloads go in calls of
// whole triangles and segments.
constexpr uint32_t kCallVertices = 65532;

void DrawVertices(R3dContext c, int32_t primitive, int32_t format, const Workload &workload) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(workload.vertices.data());
    // 65532 divides by both 3 and 2, so no triangle or segment is split between calls, and it fits
    // the 16-bit count. 240000 vertices go as three full calls and one of 43404.
    for (uint32_t first = 0; first < workload.vertexCount; first += kCallVertices) {
        const uint32_t count = std::min(kCallVertices, workload.vertexCount - first);
        R3dPrimitive(c, primitive, format, static_cast<uint16_t>(count), workload.stride,
                     bytes + static_cast<size_t>(first) * static_cast<size_t>(workload.stride));
    }
}

void DrawOurs(OurFrame &frame, const Workload &workload) {
    R3dContext c = frame.context;
    R3dClearBuffers(c, 5);
    // The format number must match the floats MakeWorkload laid out: 3 is 28 bytes a vertex, 5 is
    // 24 and 1 is 12.
    switch (workload.kind) {
    case WorkloadKind::FlatTriangles:
    case WorkloadKind::GouraudTriangles:
    case WorkloadKind::BlendedTriangles: DrawVertices(c, R3dTriangle, 3, workload); break;
    case WorkloadKind::TexturedNearest:
    case WorkloadKind::TexturedBilinear: DrawVertices(c, R3dTriangle, 5, workload); break;
    case WorkloadKind::LineSegments: DrawVertices(c, R3dLineList, 1, workload); break;
    case WorkloadKind::GlyphBitmaps:
        // A cell takes 12 * 4 = 48 bytes, so glyph 2 starts at byte 96.
        for (const GlyphPlacement &g : workload.glyphs)
            R3dBitmap(
                c, 0, 1, GlyphWidth, GlyphHeight, GlyphRowBytes, 0, 0, g.x, g.y, 0,
                &workload.glyphCells[static_cast<size_t>(g.glyph) * GlyphHeight * GlyphRowBytes]);
        break;
    }
    // The frame is done when it can be read back: this draws what the
    // context queued, as glFinish does for Mesa.
    FrameBufferInfo info{};
    R3dGetBuffers(c, &info, 128, 0);
}

uint32_t CoveredByOurs(const OurFrame &frame) {
    const uint32_t *pixels = r3d::ShownFrame(frame.context);
    if (pixels == nullptr) return 0;
    uint32_t covered = 0;
    // The shown frame holds red and blue the other way round from kClearColour: 0xFF201008 becomes
    // 0x00081020.
    const uint32_t clear = ((kClearColour & 0xFF) << 16) | (kClearColour & 0xFF00) |
                           ((kClearColour >> 16) & 0xFF); // 0x00RRGGBB
    // The top byte is masked off before comparing. A pixel drawn in exactly the clear colour
    // counts as uncovered.
    for (int32_t i = 0; i < frame.width * frame.height; ++i)
        covered += (pixels[i] & 0xFFFFFFu) != clear;
    return covered;
}
