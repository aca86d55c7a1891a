// The Mesa backend's replay: one OSMesa context per recorded context, all
// sharing textures through a root context (the renderer's textures belong
// to no context), each drawing into colour buffers of its own so that double
// buffering swaps as the renderer's does. The state of every context is
// kept here and turned into GL state before each draw, since some of it
// (scissor, texturing, culling) depends on what is drawn.
#define GL_GLEXT_PROTOTYPES 1
#include "mesa_replay.h"

#include <string.h>

#include <iterator>
#include <string>
#include <unordered_map>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include "mesa_translate.h"
#include "row_bytes.h"
#include "r3d.h"

namespace r3dtrace {

namespace tf = r3d::tracefile;

// One recorded context: its OSMesa context, its colour memory and a copy of the renderer's state.
// KeepState and ContextSeen change the state fields without a GL call, and the drawing functions
// read them when they draw, so a state call does not need its context to be current.
struct MesaContext {
    OSMesaContext gl = nullptr;
    int32_t width = 0, height = 0;
    bool single = false;
    // draw is the memory OSMesa renders into, shown the frame last swapped out of it; each holds
    // width * height * 4 bytes. Replacing or exchanging draw moves the render target, which is why
    // MakeCurrent compares its address as well as the context.
    std::vector<uint8_t> draw, shown; // RGBA, rows top first
    bool fresh = true;                // projection not yet set
    // The renderer's state, as docs/renderer.md gives a fresh context.
    uint32_t bits = 0;
    uint32_t depthFunction = R3dDepthLessEqual;
    uint32_t sourceBlend = R3dBlendSourceAlpha, destinationBlend = R3dBlendInverseSourceAlpha;
    // Packed with red in the lowest byte and alpha in the highest, so 0xFF000000 is opaque black.
    // Of alphaReference the draw uses just the low byte.
    uint32_t drawColour = 0xFFFFFFFFu, clearColour = 0xFF000000u, alphaReference = 0;
    uint32_t texture = 0; // the recording's handle
    // Left, top, right and bottom, with y down and the right and bottom edges exclusive. Make sets
    // the last two to the frame's size, so a new context is clipped to its whole frame.
    int32_t viewport[4] = {0, 0, 0, 0};
};

// What the contexts have in common. The textures map from the recording's handles to GL names is
// one for all contexts, because each shares its objects with root.
struct MesaState {
    OSMesaContext root = nullptr;
    // OSMesa needs colour memory to make a context current; the root draws nothing, so one RGBA
    // pixel will do.
    uint8_t rootPixel[4] = {};
    // An unordered_map keeps its elements in place while others are inserted or erased, which
    // current and the pointers from Find depend on.
    std::unordered_map<uint32_t, MesaContext> contexts;
    std::unordered_map<uint32_t, GLuint> textures;
    // What OSMesa has bound: the recorded context and the address of its colour memory, both null
    // while the root is current. A swap changes the address but not the context, so neither alone
    // tells whether a new bind is needed.
    MesaContext *current = nullptr;
    const uint8_t *bound = nullptr;
    // Working memory for turned mask rows and blank texels. Its contents last for one call, since
    // GL copies what it is given before returning.
    std::vector<uint8_t> scratch;
    GlDraw draw;
};

namespace {

// Forgetting current and bound matters as much as the bind: a context made later could get the
// same addresses as a destroyed one, and MakeCurrent would then take it for bound and skip the
// bind.
void MakeRootCurrent(MesaState &state) {
    OSMesaMakeCurrent(state.root, state.rootPixel, GL_UNSIGNED_BYTE, 1, 1);
    state.current = nullptr;
    state.bound = nullptr;
}

// Binds the context to its draw buffer if it is not bound already, and on the first bind sets the
// GL state that later calls take for granted. It has to run before the first GL call of any
// drawing function, as GL acts on whichever context is current.
void MakeCurrent(MesaState &state, MesaContext &context) {
    if (state.current == &context && state.bound == context.draw.data()) return;
    OSMesaMakeCurrent(context.gl, context.draw.data(), GL_UNSIGNED_BYTE, context.width,
                      context.height);
    // Makes row 0 of the colour memory the top row. GL's own window coordinates still run upward,
    // so scissor boxes and raster positions have to be flipped by hand.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    state.current = &context;
    state.bound = context.draw.data();
    // The settings below belong to the GL context and last from bind to bind, so once is enough.
    if (!context.fresh) return;
    context.fresh = false;
    glViewport(0, 0, context.width, context.height);
    // Window pixels with y down, z 0 nearest to 1 farthest, as the renderer's.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near 0 and far -1 the matrix gives z' = 2z - 1, and the default depth range turns that
    // back into z: 0.25 becomes -0.5, then 0.25. Bottom is the height and top is 0, which puts y =
    // 0 on the top edge.
    glOrtho(0.0, context.width, context.height, 0.0, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DITHER);
    // The renderer clamps fragment depths to [0, 1] where GL would clip.
    glEnable(GL_DEPTH_CLAMP);
    // Flat shading takes the colour of a triangle's first vertex, where GL's default is the last.
    // The index order in TranslatePrimitive counts on this.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    // The value Clear writes into the depth buffer: 1 is the farthest depth.
    glClearDepth(1.0);
    // Mask rows are packed to whole bytes; with GL's default alignment of 4, a row of 2 bytes
    // would be read as 4 and the bitmap would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Handles are 32 bits wide in a 64-bit call value, hence the cast. Null means that no such context
// was made here, or that it is gone, and the handlers then pass over the call.
MesaContext *Find(MesaState &state, int64_t recorded) {
    auto found = state.contexts.find(static_cast<uint32_t>(recorded));
    return found != state.contexts.end() ? &found->second : nullptr;
}

// A context current for a texture call: the one named, or the root.
void CurrentFor(MesaState &state, int64_t recorded) {
    MesaContext *context = Find(state, recorded);
    if (context != nullptr)
        MakeCurrent(state, *context);
    else
        MakeRootCurrent(state);
}

// The renderer's limits, so that a crafted trace cannot ask for more.
bool SideFits(int64_t side, int64_t largest) { return side >= 1 && side <= largest; }
// A power of two has one bit set, so clearing the lowest one leaves nothing: 64 & 63 is 0, but 96
// & 95 is 64. SideFits runs first and keeps out 0, which would pass the mask test.
bool PowerOfTwo(int64_t side) {
    return SideFits(side, R3dMaxTextureSide) && (side & (side - 1)) == 0;
}

// Does nothing for an unknown handle. Otherwise the root is made current before the context goes,
// so that neither OSMesa nor state.current still refers to it. Textures outlive it, being shared
// through the root.
void DestroyContext(MesaReplay &replay, uint32_t recorded) {
    MesaState &state = *replay.state;
    auto old = state.contexts.find(recorded);
    if (old == state.contexts.end()) return;
    MakeRootCurrent(state);
    OSMesaDestroyContext(old->second.gl);
    state.contexts.erase(old);
    ReleaseContext(replay.budget, recorded);
}

// Makes a context for a recorded handle, or returns null without leaving an entry for it. The
// sides and the budget are checked before any memory is taken. If the handle is in use, the old
// context is replaced.
MesaContext *Make(MesaReplay &replay, uint64_t callIndex, uint32_t recorded, int32_t width,
                  int32_t height, bool single) {
    MesaState &state = *replay.state;
    if (!SideFits(width, R3dMaxFrameSide) || !SideFits(height, R3dMaxFrameSide)) return nullptr;
    if (!TakeContext(replay.budget, callIndex, recorded, width, height)) return nullptr;
    auto old = state.contexts.find(recorded);
    if (old != state.contexts.end()) {
        MakeRootCurrent(state);
        OSMesaDestroyContext(old->second.gl);
        state.contexts.erase(old);
    }
    // 24 bits of depth, no stencil and no accumulation buffer. Sharing with the root is what lets
    // a texture name made under one context be bound under another.
    OSMesaContext gl = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, state.root);
    if (gl == nullptr) {
        // The budget was charged above, so a failed creation has to give the share back.
        ReleaseContext(replay.budget, recorded);
        return nullptr;
    }
    MesaContext &context = state.contexts[recorded];
    context.gl = gl;
    context.width = width;
    context.height = height;
    context.single = single;
    // Widened before multiplying, so that the product is formed in size_t and not in 32-bit int.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    context.draw.assign(bytes, 0);
    context.shown.assign(bytes, 0);
    // Both buffers start as opaque black: each fourth byte is alpha, at 3, 7, 11 and so on.
    for (size_t i = 3; i < bytes; i += 4)
        context.draw[i] = context.shown[i] = 0xFF;
    context.viewport[2] = width;
    context.viewport[3] = height;
    return &context;
}

void Enable(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The viewport rectangle as a GL scissor box (y up), or no scissor.
void Scissor(const MesaContext &context, bool on) {
    Enable(GL_SCISSOR_TEST, on);
    if (!on) return;
    // In a frame 480 high, the viewport 10, 20, 110, 220 becomes a box 100 wide and 200 high at x
    // 10, y 480 - 220 = 260. GL wants the lower left corner, hence the bottom edge.
    int32_t left = context.viewport[0], top = context.viewport[1];
    int32_t right = context.viewport[2], bottom = context.viewport[3];
    // An inverted viewport becomes an empty box that lets no pixel through. GL would refuse a
    // negative size and keep the box of an earlier draw.
    int32_t width = right > left ? right - left : 0;
    int32_t height = bottom > top ? bottom - top : 0;
    glScissor(left, context.height - bottom, width, height);
}

// Bitmaps and clears go straight to the colour buffer: no texture, blend,
// depth or alpha test.
void PlainPixels(const MesaContext &context, bool clipped) {
    // Bitmap pixels are fragments to GL and would be textured, blended and tested like those of a
    // triangle. Nothing is put back afterwards, because DrawPrimitive sets each of these switches
    // for itself.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    Scissor(context, clipped);
}

void Colour(uint32_t packed) {
    glColor4ub(static_cast<GLubyte>(packed), static_cast<GLubyte>(packed >> 8),
               static_cast<GLubyte>(packed >> 16), static_cast<GLubyte>(packed >> 24));
}

// Translates the vertices first, so a refused primitive makes no GL call, then sets all the GL
// state the draw depends on from context.bits and its fellows. Nothing is assumed about what the
// last draw or bitmap left behind.
void DrawPrimitive(MesaState &state, MesaContext &context, const tf::Call &call,
                   const tf::BlobView &data) {
    namespace f = tf::primitive;
    const int64_t *v = call.values;
    const int32_t format = static_cast<int32_t>(v[f::kFormat]);
    const uint32_t bits = context.bits;
    if (!TranslatePrimitive(static_cast<int32_t>(v[f::kPrimitive]), format, data.bytes,
                            static_cast<uint32_t>(v[f::kCount]), context.drawColour,
                            (bits & R3dBitPerspective) != 0, &state.draw))
        return;
    MakeCurrent(state, context);
    // Texturing takes the bit, a vertex format with coordinates and a handle that is still in the
    // map. If the texture has been freed while its handle stays set, the primitive is drawn in its
    // plain colours.
    auto texture = state.textures.find(context.texture);
    const bool textured =
        (bits & R3dBitTexture) != 0 &&
        (format == R3dFormatPositionTexture || format == R3dFormatPositionTextureColour) &&
        context.texture != 0 && texture != state.textures.end();
    Enable(GL_TEXTURE_2D, textured);
    if (textured) {
        glBindTexture(GL_TEXTURE_2D, texture->second);
        // Filters belong to the texture object, not the context, and the object is shared; a draw
        // in another context may have left its own choice there.
        const GLint filter = (bits & R3dBitBilinear) != 0 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                  (bits & R3dBitModulate) != 0 ? GL_MODULATE : GL_REPLACE);
    }
    // The alpha test is of texels: without a texture nothing is tested.
    Enable(GL_ALPHA_TEST, textured && (bits & R3dBitAlphaTest) != 0);
    // The reference is a byte and the comparison strict: with 128, an alpha of 128/255 fails and
    // 129/255 passes.
    glAlphaFunc(GL_GREATER, static_cast<float>(context.alphaReference & 0xFF) / 255.0f);
    // With its depth test off GL writes no depth either, so such a primitive leaves the depth
    // buffer as it was.
    Enable(GL_DEPTH_TEST, (bits & R3dBitDepth) != 0);
    glDepthFunc(GlDepthFunction(context.depthFunction));
    Enable(GL_BLEND, (bits & R3dBitBlend) != 0);
    glBlendFunc(GlBlendFactor(context.sourceBlend), GlBlendFactor(context.destinationBlend));
    // Counter-clockwise on the y-down screen is counter-clockwise to GL once
    // flipped upright: the renderer's back faces are GL's front faces.
    Enable(GL_CULL_FACE, (bits & R3dBitCullBack) != 0);
    glCullFace(GL_FRONT);
    glShadeModel((bits & R3dBitGouraud) != 0 ? GL_SMOOTH : GL_FLAT);
    // Overlay vertices are not clipped to the viewport, whatever the bit says.
    Scissor(context, format != R3dFormatOverlay && (bits & R3dBitViewportClip) != 0);

    // The pointers are given anew at each draw, since translating may have moved the vector's
    // storage. GL reads position, colour and coordinates as runs of adjacent floats, so GlVertex
    // has to keep x y z, r g b a and the four floats from s on together.
    const GlVertex *vertices = state.draw.vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GlVertex), &vertices->x);
    glColorPointer(4, GL_FLOAT, sizeof(GlVertex), &vertices->r);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, sizeof(GlVertex), &vertices->s);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(state.draw.mode, static_cast<GLsizei>(state.draw.indices.size()),
                   GL_UNSIGNED_INT, state.draw.indices.data());
}

// Draws a 1-bit mask in the draw colour, or copies 32-bit pixels. A mask's set bits are painted
// and its clear bits leave the pixel alone. The viewport clip bit counts for 32-bit pixels, not
// for masks.
void DrawBitmap(MesaState &state, MesaContext &context, const tf::Call &call,
                const tf::BlobView &data) {
    namespace f = tf::bitmap;
    const int64_t *v = call.values;
    const int32_t width = static_cast<int32_t>(v[f::kWidth]);
    const int32_t height = static_cast<int32_t>(v[f::kHeight]);
    // An empty bitmap or one without data draws nothing; leaving here also avoids an index into an
    // empty scratch vector below.
    if (width == 0 || height == 0 || data.size == 0) return;
    const int32_t x = static_cast<int32_t>(v[f::kX]), y = static_cast<int32_t>(v[f::kY]);
    MakeCurrent(state, context);
    if (v[f::kBitsPerPixel] == R3dMaskBitsPerPixel) {
        // glBitmap takes its rows bottom first from the raster position, the
        // renderer's rows run top first from (x, y): the rows go in turned.
        const size_t rowBytes = static_cast<size_t>(tf::RowBytesUsed(width, R3dMaskBitsPerPixel));
        state.scratch.resize(rowBytes * static_cast<size_t>(height));
        for (int32_t row = 0; row < height; ++row)
            memcpy(&state.scratch[static_cast<size_t>(height - 1 - row) * rowBytes],
                   data.bytes + static_cast<size_t>(row) * rowBytes, rowBytes);
        PlainPixels(context, false);
        // The colour comes before the raster position, because GL takes the bitmap's colour from
        // the one current when the position is set.
        Colour(context.drawColour);
        // The position is the bitmap's lower edge. In a frame 480 high, a mask 20 high at y 100
        // starts at 360 and fills up to 380, which is 100 below the top. glWindowPos also accepts
        // a position outside the window, where glRasterPos could void the whole bitmap.
        glWindowPos2i(x, context.height - y - height);
        glBitmap(width, height, 0.0f, 0.0f, 0.0f, 0.0f, state.scratch.data());
        return;
    }
    // 32 bits: PackedColour is R, G, B, A in memory; drawn downward from the
    // top row's upper edge.
    PlainPixels(context, (context.bits & R3dBitViewportClip) != 0);
    // In the same frame y 100 gives 380, the upper edge of the first row. The zoom of -1 makes the
    // rows run downward from there, so these need no turning.
    glWindowPos2i(x, context.height - y);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.bytes);
    // The zoom stays with the context, so it goes back to 1.
    glPixelZoom(1.0f, 1.0f);
}

// glClear heeds the scissor box, so the viewport bit limits a clear just as it limits a draw. The
// colour is written with alpha 1 whatever the top byte of clearColour holds, and a mask naming
// neither buffer clears nothing.
void Clear(MesaState &state, MesaContext &context, int64_t mask) {
    MakeCurrent(state, context);
    PlainPixels(context, (context.bits & R3dBitViewportClip) != 0);
    const uint32_t c = context.clearColour;
    glClearColor(static_cast<float>(c & 0xFF) / 255.0f,
                 static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((c >> 16) & 0xFF) / 255.0f, 1.0f);
    GLbitfield which = 0;
    if ((mask & R3dClearColourBuffer) != 0) which |= GL_COLOR_BUFFER_BIT;
    if ((mask & R3dClearDepthBuffer) != 0) which |= GL_DEPTH_BUFFER_BIT;
    glClear(which);
}

// Records one state value for later draws; a code without a case is ignored. Viewport edges arrive
// unsigned and are cast back, so 0xFFFFFFF8 means -8.
void KeepState(MesaContext &context, int64_t code, uint32_t value) {
    switch (code) {
    case R3dEnableBits: context.bits |= value; break;
    case R3dDisableBits: context.bits &= ~value; break;
    case R3dBufferOption: {
        // Going to double buffering, the picture on show is the drawing buffer, so shown gets a
        // copy of it. Going to single, shown is left behind unread until the next switch
        // overwrites it.
        const bool single = value == R3dSingleBuffered;
        if (single == context.single) break;
        // Switching keeps the drawing buffer.
        if (!single) context.shown = context.draw;
        context.single = single;
        break;
    }
    case R3dDepthFunction: context.depthFunction = value; break;
    case R3dSourceBlend: context.sourceBlend = value; break;
    case R3dDestinationBlend: context.destinationBlend = value; break;
    case R3dDrawColour: context.drawColour = value; break;
    case R3dClearColour: context.clearColour = value; break;
    case R3dAlphaReference: context.alphaReference = value; break;
    case R3dTextureHandle: context.texture = value; break;
    case R3dViewportLeft: context.viewport[0] = static_cast<int32_t>(value); break;
    case R3dViewportTop: context.viewport[1] = static_cast<int32_t>(value); break;
    case R3dViewportRight: context.viewport[2] = static_cast<int32_t>(value); break;
    case R3dViewportBottom: context.viewport[3] = static_cast<int32_t>(value); break;
    default: break;
    }
}

// One handler per call kind, named as the kind in the list of calls, for
// the calls that succeeded in the recording; true at a frame mark.
namespace drawn {

// The result is the new handle, 0 when creation failed in the recording. If Make refuses, later
// calls that name the handle find no context and do nothing.
bool CreateRC(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::create_rc;
    const int64_t *v = traced.call.values;
    if (v[f::kResult] == 0) return false;
    Make(replay, traced.index, static_cast<uint32_t>(v[f::kResult]),
         static_cast<int32_t>(v[f::kWidth]), static_cast<int32_t>(v[f::kHeight]),
         v[f::kOption] == R3dSingleBuffered);
    return false;
}

bool DeleteRC(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::delete_rc;
    const int64_t *v = traced.call.values;
    if (v[f::kResult] == R3dOk) DestroyContext(replay, static_cast<uint32_t>(v[f::kContext]));
    return false;
}

// State is taken over just when the recorded call succeeded, so a refused value cannot change
// later draws.
bool SetState(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::set_state;
    const int64_t *v = traced.call.values;
    MesaContext *context = Find(*replay.state, v[f::kContext]);
    if (context != nullptr && v[f::kResult] == R3dOk)
        KeepState(*context, v[f::kCode], static_cast<uint32_t>(v[f::kValue]));
    return false;
}

// Reading the state changes nothing to draw.
bool GetState(MesaReplay &, const tf::TraceCall &, MesaFrame *) { return false; }

bool Primitive(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::primitive;
    const int64_t *v = traced.call.values;
    MesaContext *context = Find(*replay.state, v[f::kContext]);
    if (context != nullptr && v[f::kResult] == R3dOk && v[f::kData] != 0)
        DrawPrimitive(*replay.state, *context, traced.call,
                      tf::TraceBlob(replay.reader, v[f::kData]));
    return false;
}

bool Bitmap(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::bitmap;
    const int64_t *v = traced.call.values;
    MesaContext *context = Find(*replay.state, v[f::kContext]);
    if (context != nullptr && v[f::kResult] == R3dOk && v[f::kData] != 0)
        DrawBitmap(*replay.state, *context, traced.call, tf::TraceBlob(replay.reader, v[f::kData]));
    return false;
}

bool ClearBuffers(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::clear_buffers;
    const int64_t *v = traced.call.values;
    MesaContext *context = Find(*replay.state, v[f::kContext]);
    if (context != nullptr && v[f::kResult] == R3dOk) Clear(*replay.state, *context, v[f::kMask]);
    return false;
}

// Hands out the finished frame. For a double-buffered context that is shown after the exchange,
// for a single-buffered one it is draw itself, which the next step may draw over.
bool SwapBuffers(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *frame) {
    namespace f = tf::swap_buffers;
    MesaState &state = *replay.state;
    MesaContext *context = Find(state, traced.call.values[f::kContext]);
    if (context == nullptr || !tf::IsFrameMark(traced.call)) return false;
    MakeCurrent(state, *context);
    // OSMesa may still hold rendering back; the memory has to be complete before it changes places
    // or is handed out.
    glFinish();
    if (!context->single) {
        // The two buffers change places; the new back holds the frame
        // before last, as the renderer's does.
        context->draw.swap(context->shown);
        // draw now has the other buffer's address, so the next MakeCurrent has to bind again or
        // drawing would go into the frame just shown.
        state.bound = nullptr;
    }
    frame->readBack = false;
    frame->context = static_cast<uint32_t>(traced.call.values[f::kContext]);
    frame->rgba = context->single ? context->draw.data() : context->shown.data();
    frame->width = context->width;
    frame->height = context->height;
    return true;
}

// A read-back hands out the drawing buffer as it stands, without a swap, so drawing goes on in the
// same memory afterwards. MesaReplayToFrame fills in the frame number and call index.
bool GetBuffers(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *frame) {
    namespace f = tf::get_buffers;
    MesaState &state = *replay.state;
    MesaContext *context = Find(state, traced.call.values[f::kContext]);
    if (context == nullptr || !tf::IsFrameMark(traced.call)) return false;
    MakeCurrent(state, *context);
    glFinish();
    frame->readBack = true;
    frame->context = static_cast<uint32_t>(traced.call.values[f::kContext]);
    frame->rgba = context->draw.data();
    frame->width = context->width;
    frame->height = context->height;
    return true;
}

bool NewTexture(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::new_texture;
    MesaState &state = *replay.state;
    const int64_t *v = traced.call.values;
    if (v[f::kResult] == 0 || !PowerOfTwo(v[f::kWidth]) || !PowerOfTwo(v[f::kHeight])) return false;
    const uint32_t recorded = static_cast<uint32_t>(v[f::kResult]);
    // Charged before any texel memory is taken, and given back by FreeTexture.
    if (!TakeTexture(replay.budget, traced.index, recorded, v[f::kWidth], v[f::kHeight]))
        return false;
    // Texture calls need some current context but not a particular one, since the names are
    // shared. The root serves when the call names none that is known.
    CurrentFor(state, v[f::kContext]);
    // A crafted trace can name a live handle again.
    auto old = state.textures.find(recorded);
    if (old != state.textures.end()) {
        glDeleteTextures(1, &old->second);
        state.textures.erase(old);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const size_t bytes = static_cast<size_t>(v[f::kWidth]) * static_cast<size_t>(v[f::kHeight]) * 4;
    // GL copies the texels during the call, so scratch is free again at once.
    state.scratch.assign(bytes, 0); // texels start transparent black
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(v[f::kWidth]),
                 static_cast<GLsizei>(v[f::kHeight]), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 state.scratch.data());
    // Coordinates beyond the edge wrap, 1.25 to 0.25. Level 0 is the one level loaded, and the
    // maximum level of 0 makes the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    state.textures[recorded] = name;
    return false;
}

// Replaces texels from the recorded data. The root context keeps GL's default row alignment of 4,
// which does no harm: RGBA rows are whole multiples of 4 bytes, so they are read the same under
// any context.
bool LoadTexture(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::load_texture;
    MesaState &state = *replay.state;
    const int64_t *v = traced.call.values;
    auto texture = state.textures.find(static_cast<uint32_t>(v[f::kTexture]));
    if (texture == state.textures.end() || v[f::kResult] != R3dOk || v[f::kData] == 0) return false;
    CurrentFor(state, v[f::kContext]);
    glBindTexture(GL_TEXTURE_2D, texture->second);
    // Rows top first: row 0 covers v in [0, 1/h), as GL's row 0 covers t.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(v[f::kWidth]),
                    static_cast<GLsizei>(v[f::kHeight]), GL_RGBA, GL_UNSIGNED_BYTE,
                    tf::TraceBlob(replay.reader, v[f::kData]).bytes);
    return false;
}

bool FreeTexture(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::free_texture;
    MesaState &state = *replay.state;
    const int64_t *v = traced.call.values;
    auto texture = state.textures.find(static_cast<uint32_t>(v[f::kTexture]));
    if (texture == state.textures.end() || v[f::kResult] != R3dOk) return false;
    CurrentFor(state, v[f::kContext]);
    // The GL name is deleted before the entry, as the iterator is what holds it. Contexts may keep
    // the handle in their state; DrawPrimitive then no longer finds it.
    glDeleteTextures(1, &texture->second);
    state.textures.erase(texture);
    ReleaseTexture(replay.budget, static_cast<uint32_t>(v[f::kTexture]));
    return false;
}

// A context open before the trace began: made at its size and state, its
// buffers loaded as recorded (depth through the depth test's always pass).
bool ContextSeen(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *) {
    namespace f = tf::context_seen;
    MesaState &state = *replay.state;
    const tf::Call &call = traced.call;
    const int64_t *v = call.values;
    MesaContext *context =
        Make(replay, traced.index, static_cast<uint32_t>(v[f::kContext]),
             static_cast<int32_t>(v[f::kWidth]), static_cast<int32_t>(v[f::kHeight]),
             v[f::kBufferOption] == R3dSingleBuffered);
    if (context == nullptr) return false;
    context->bits = static_cast<uint32_t>(v[f::kBits]);
    context->depthFunction = static_cast<uint32_t>(v[f::kDepthFunction]);
    context->sourceBlend = static_cast<uint32_t>(v[f::kSourceBlend]);
    context->destinationBlend = static_cast<uint32_t>(v[f::kDestinationBlend]);
    context->drawColour = static_cast<uint32_t>(v[f::kDrawColour]);
    context->clearColour = static_cast<uint32_t>(v[f::kClearColour]);
    context->alphaReference = static_cast<uint32_t>(v[f::kAlphaReference]);
    context->texture = static_cast<uint32_t>(v[f::kTexture]);
    context->viewport[0] = static_cast<int32_t>(v[f::kViewportLeft]);
    context->viewport[1] = static_cast<int32_t>(v[f::kViewportTop]);
    context->viewport[2] = static_cast<int32_t>(v[f::kViewportRight]);
    context->viewport[3] = static_cast<int32_t>(v[f::kViewportBottom]);
    const size_t pixels =
        static_cast<size_t>(context->width) * static_cast<size_t>(context->height);
    // Fills a colour buffer from recorded words. A blob of any other size is passed over, leaving
    // the opaque black from Make. The bytes are copied into a vector of words first, since the
    // blob need not be aligned for uint32_t.
    auto load = [&](int64_t blob, std::vector<uint8_t> &into) {
        tf::BlobView view = tf::TraceBlob(replay.reader, blob);
        if (view.size != pixels * 4) return;
        std::vector<uint32_t> words(pixels);
        memcpy(words.data(), view.bytes, view.size);
        WordsToRgba(words.data(), pixels, into.data());
    };
    load(v[f::kDrawBuffer], context->draw);
    // A single-buffered context does not read shown, and KeepState fills it on a switch to double.
    if (!context->single) load(v[f::kShownBuffer], context->shown);
    tf::BlobView depth = tf::TraceBlob(replay.reader, v[f::kDepthBuffer]);
    MakeCurrent(state, *context);
    if (depth.size == pixels * 4) {
        // Turns the depth test off along with the rest, so it has to come before the two lines
        // that set up the depth write.
        PlainPixels(*context, false);
        // GL stores depths only while the depth test is on, so it is enabled with a function that
        // passes all of them.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        // Depth pixels also make colour fragments, which would paint over the picture just loaded.
        // No other function sets the colour mask, so it has to be opened again below.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The depth rows run top first like the colours, so they too are drawn downward from the
        // upper edge.
        glWindowPos2i(0, context->height);
        glPixelZoom(1.0f, -1.0f);
        glDrawPixels(context->width, context->height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.bytes);
        glPixelZoom(1.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    return false;
}

} // namespace drawn

using CallDraw = bool (*)(MesaReplay &, const tf::TraceCall &, MesaFrame *);

// Indexed by CallSlot(kind), made from the list of calls: a kind with no
// handler in drawn stops the build.
constexpr CallDraw kCallDraws[] = {
#define R3DTRACE_DRAW(Kind, number, shownName, fields, FIELDS) &drawn::Kind,
    R3D_TRACE_CALLS(R3DTRACE_DRAW)
#undef R3DTRACE_DRAW
};
// CallSlot's result indexes the table directly, so its length has to match the number of kinds.
static_assert(std::size(kCallDraws) == tf::kCallKindCount);

// One call; true at a frame mark.
bool ReplayCall(MesaReplay &replay, const tf::TraceCall &traced, MesaFrame *frame) {
    // A data block is no call.
    if (tf::LayoutOf(traced.call.kind) == nullptr) return false;
    // Reached just for kinds that have a layout, the ones with a slot in the table.
    return kCallDraws[tf::CallSlot(traced.call.kind)](replay, traced, frame);
}

} // namespace

MesaReplay::MesaReplay() = default;
// Defined here because MesaState is complete only in this file, and unique_ptr needs the full type
// to delete it. Ending the replay first matters: the state's own destructor would free the memory
// but not the OSMesa contexts.
MesaReplay::~MesaReplay() { EndMesaReplay(*this); }

bool StartMesaReplay(MesaReplay &replay, const std::vector<uint8_t> &bytes) {
    if (!tf::OpenTrace(replay.reader, bytes.data(), bytes.size(), &replay.error)) {
        replay.failed = true;
        return false;
    }
    replay.state = std::make_unique<MesaState>();
    // The root is made before any recorded context, as each of them names it as its share partner.
    replay.state->root = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (replay.state->root == nullptr ||
        !OSMesaMakeCurrent(replay.state->root, replay.state->rootPixel, GL_UNSIGNED_BYTE, 1, 1)) {
        // state stays set here, so EndMesaReplay can still destroy a root that was made but could
        // not be bound.
        replay.glFailed = true;
        replay.glProblem = "OSMesa could not make a context";
        return false;
    }
    return true;
}

// Replays calls until one marks a frame. Once it has returned End it does so on each later call,
// and on End *frame is left untouched.
StepResult MesaReplayToFrame(MesaReplay &replay, MesaFrame *frame) {
    if (replay.stopped || replay.state == nullptr || replay.glFailed) return StepResult::End;
    tf::TraceCall call;
    for (;;) {
        tf::ReadStatus status = tf::NextCall(replay.reader, &call, &replay.error);
        if (status != tf::ReadStatus::Call) {
            // The plain end of the trace also lands here; failed tells it from a read error.
            replay.failed = status == tf::ReadStatus::Error;
            replay.stopped = true;
            return StepResult::End;
        }
        replay.calls += 1;
        MesaFrame found{};
        const bool mark = ReplayCall(replay, call, &found);
        // Looked at before the mark, so a call that goes over the limits ends the replay and its
        // frame is not handed out.
        if (replay.budget.exceeded) {
            replay.stopped = true;
            return StepResult::End;
        }
        if (!mark) continue;
        // The handlers fill in the picture; its place in the trace is known here.
        found.frame = call.frame;
        found.callIndex = call.index;
        *frame = found;
        return StepResult::Frame;
    }
}

// Frees textures, then recorded contexts, then the root. Deleting textures needs a current
// context, and binding the root also ensures that no context is destroyed while current. The
// colour buffers go with the state afterwards. A second call finds no state and returns.
void EndMesaReplay(MesaReplay &replay) {
    if (replay.state == nullptr) return;
    MesaState &state = *replay.state;
    if (state.root != nullptr) {
        MakeRootCurrent(state);
        for (auto &[recorded, name] : state.textures)
            glDeleteTextures(1, &name);
    }
    for (auto &[recorded, context] : state.contexts)
        OSMesaDestroyContext(context.gl);
    if (state.root != nullptr) OSMesaDestroyContext(state.root);
    replay.state.reset();
    ClearBudget(replay.budget);
}

std::string MesaRendererText(MesaReplay &replay) {
    if (replay.state == nullptr || replay.state->root == nullptr) return "none";
    // glGetString answers for the current context, so one has to be bound. Calling this between
    // frames is harmless to the replay: current is now null, and the next draw binds its context
    // again.
    MakeRootCurrent(*replay.state);
    const GLubyte *name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char *>(name) : "unknown";
}

} // namespace r3dtrace

// OSMesa keeps a little per-thread memory from its first MakeCurrent until
// the process ends; under LeakSanitizer (the Debug builds) that is Mesa's,
// not a leak of this program.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
// Keeps LeakSanitizer from printing the list of matched suppressions when the process exits.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_options() {
    return "print_suppressions=0";
}
