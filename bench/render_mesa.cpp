// Mesa's side of the renderer benchmarks: llvmpipe through OSMesa, drawing
// the same arrays with OpenGL 1.x client-side vertex arrays (one draw call
// per workload, as a user of that API would), finished with glFinish.
#define GL_GLEXT_PROTOTYPES 1
#include "render_sides.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <string.h>

namespace {

constexpr float kClear[3] = {8 / 255.0f, 16 / 255.0f, 32 / 255.0f}; // as ours: 0xFF201008

// The workload's glyph cells with their rows turned: glBitmap reads rows
// bottom first, the cells hold them top first. Made when the workload is
// prepared, so the timed frames do not pay for it.
std::vector<uint8_t> glyphCellsBottomUp;

void TurnGlyphRows(const Workload &workload) {
    const size_t cell = static_cast<size_t>(GlyphHeight) * GlyphRowBytes;
    glyphCellsBottomUp.resize(workload.glyphCells.size());
    for (size_t start = 0; start + cell <= workload.glyphCells.size(); start += cell)
        for (int32_t row = 0; row < GlyphHeight; ++row)
            memcpy(&glyphCellsBottomUp[start +
                                       static_cast<size_t>(GlyphHeight - 1 - row) * GlyphRowBytes],
                   &workload.glyphCells[start + static_cast<size_t>(row) * GlyphRowBytes],
                   GlyphRowBytes);
}

} // namespace

bool OpenMesaFrame(MesaFrame &frame, int32_t width, int32_t height,
                   const std::vector<uint32_t> &texels) {
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<size_t>(width) * height, 0);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context == nullptr) return false;
    frame.context = context;
    if (!OSMesaMakeCurrent(context, frame.pixels.data(), GL_UNSIGNED_BYTE, width, height))
        return false;
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextureSide, TextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    frame.texture = name;
    return glGetError() == GL_NO_ERROR;
}

void CloseMesaFrame(MesaFrame &frame) {
    if (frame.context == nullptr) return;
    OSMesaDestroyContext(static_cast<OSMesaContext>(frame.context));
    frame.context = nullptr;
}

void PrepareMesa(MesaFrame &frame, const Workload &workload) {
    OSMesaMakeCurrent(static_cast<OSMesaContext>(frame.context), frame.pixels.data(),
                      GL_UNSIGNED_BYTE, frame.width, frame.height);
    glViewport(0, 0, frame.width, frame.height);
    // Window pixels with y down, z 0 nearest to 1 farthest: ours exactly.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, frame.width, frame.height, 0.0, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(kClear[0], kClear[1], kClear[2], 1.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);

    const WorkloadKind kind = workload.kind;
    if (kind == WorkloadKind::GlyphBitmaps) TurnGlyphRows(workload);
    const bool textured =
        kind == WorkloadKind::TexturedNearest || kind == WorkloadKind::TexturedBilinear;
    const bool depth =
        kind == WorkloadKind::FlatTriangles || kind == WorkloadKind::GouraudTriangles || textured;
    if (depth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (kind == WorkloadKind::BlendedTriangles)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glShadeModel(kind == WorkloadKind::GouraudTriangles ? GL_SMOOTH : GL_FLAT);
    // Flat triangles take the first vertex's colour, as ours do.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    const float *v = workload.vertices.data();
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, frame.texture);
        GLint filter = kind == WorkloadKind::TexturedBilinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glVertexPointer(3, GL_FLOAT, workload.stride, v);
        // (u w, v w, 0, w): the per-pixel division by q makes the mapping
        // perspective-correct, as ours is with its w.
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, 0, workload.mesaTexCoords.data());
    } else {
        glDisable(GL_TEXTURE_2D);
        glVertexPointer(3, GL_FLOAT, workload.stride, v);
        if (workload.stride == 28) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, workload.stride, v + 3);
        } else {
            glColor4ub(0xE0, 0xC0, 0x40, 0xFF); // our 0xFF40C0E0
        }
    }
}

void DrawMesa(MesaFrame &, const Workload &workload) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    switch (workload.kind) {
    case WorkloadKind::LineSegments:
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(workload.vertexCount));
        break;
    case WorkloadKind::GlyphBitmaps:
        glColor4ub(0xE0, 0xC0, 0x40, 0xFF);
        for (const GlyphPlacement &g : workload.glyphs) {
            // glBitmap's rows go upward from the raster position, the
            // glyph's bottom row first.
            glWindowPos2i(g.x, workload.height - g.y - GlyphHeight);
            glBitmap(
                GlyphWidth, GlyphHeight, 0.0f, 0.0f, 0.0f, 0.0f,
                &glyphCellsBottomUp[static_cast<size_t>(g.glyph) * GlyphHeight * GlyphRowBytes]);
        }
        break;
    default: glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(workload.vertexCount)); break;
    }
    glFinish();
}

uint32_t CoveredByMesa(const MesaFrame &frame) {
    const uint32_t clear = 0xFF000000u | (32u << 16) | (16u << 8) | 8u; // RGBA bytes
    uint32_t covered = 0;
    for (uint32_t pixel : frame.pixels)
        covered += (pixel | 0xFF000000u) != clear;
    return covered;
}

const char *MesaRendererName() {
    const GLubyte *name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char *>(name) : "unknown";
}
