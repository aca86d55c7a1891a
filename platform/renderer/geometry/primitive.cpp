// R3dPrimitive behind the handle check: the count and array checks, the
// choice of the per-pixel stage once per call, and the hand-over to the
// assembly (primitive_assembly.h). A context drawing over threads records
// the call in its scene (context_scene.h); a polygon call large enough to
// fill the workers by itself has its set-up run over them
// (setup_runs.h).
#include "primitive.h"

#include "api/context.h"
#include "base/frame_colour.h"
#include "pixels/fragment_job.h"
#include "pixels/texture.h"
#include "queue/context_scene.h"
#include "threads/thread_policy.h"
#include "primitive_assembly.h"
#include "r3d.h"
#include "setup_runs.h"
#include "vertex_fetch.h"

namespace r3d {

// Checks a primitive call, turns the render state into a plan and passes that plan to the
// assembly. The checks run in a fixed order (format, primitive, count, stride, array) and the
// first failure is returned before anything is drawn or recorded. The plan then takes one of four
// routes: recorded lines or points, lines or points drawn directly, polygons set up in runs, or
// the plain polygon path.
bool CountFits(int32_t primitive, uint32_t count) {
    switch (primitive) {
    case R3dPoints: return count >= 1;
    case R3dLineList: return count >= 2 && count % 2 == 0;
    case R3dLineStrip: return count >= 2;
    // A partial last primitive fails the whole call instead of being trimmed: 7 vertices leave 7 %
    // 3 = 1, so the result is false.
    case R3dTriangle: return count >= 3 && count % 3 == 0;
    case R3dQuad: return count >= 4 && count % 4 == 0;
    case R3dPolygon: return count >= 3;
    default: return false;
    }
}

int32_t DrawPrimitive(Context &context, int32_t primitive, int32_t format, uint32_t count,
                      int32_t stride, const void *vertices) {
    const VertexFormat *vertexFormat = FindVertexFormat(format);
    if (vertexFormat == nullptr) return R3dErrorArgument;
    // CountFits is also false for an unknown primitive, so without this switch such a call would
    // return R3dErrorCount instead of R3dErrorArgument.
    switch (primitive) {
    case R3dPoints:
    case R3dLineList:
    case R3dLineStrip:
    case R3dTriangle:
    case R3dQuad:
    case R3dPolygon: break;
    default: return R3dErrorArgument;
    }
    if (!CountFits(primitive, count)) return R3dErrorCount;
    if (stride < vertexFormat->size) return R3dErrorStride;

    const RenderState &state = context.state;
    const Texture *texture = nullptr;
    // From here on a null texture means an untextured call: perspective stays off, the filter
    // becomes None and the job gets no texture view.
    if ((state.bits & R3dBitTexture) != 0 && vertexFormat->hasTexture)
        texture = FindTexture(state.texture);

    PrimitivePlan plan{};
    plan.array.bytes = static_cast<const uint8_t *>(vertices);
    plan.array.stride = static_cast<size_t>(stride);
    plan.array.format = vertexFormat;
    plan.array.perspective = texture != nullptr && (state.bits & R3dBitPerspective) != 0;
    int32_t checked = CheckVertexArray(plan.array, count);
    if (checked != R3dOk) return checked;

    bool linesOrPoints =
        primitive == R3dPoints || primitive == R3dLineList || primitive == R3dLineStrip;
    plan.gouraud = vertexFormat->hasColour && (state.bits & R3dBitGouraud) != 0;
    plan.cullBack = (state.bits & R3dBitCullBack) != 0;
    plan.clip = DrawingRect(context, !vertexFormat->fixed);

    PipelineKey key{};
    // Lines and points carry their colour in each fragment: flat shading
    // there is a constant colour per segment or point.
    key.gouraud = linesOrPoints ? vertexFormat->hasColour : plan.gouraud;
    key.filter = texture == nullptr                   ? TextureFilter::None
                 : (state.bits & R3dBitBilinear) != 0 ? TextureFilter::Bilinear
                                                      : TextureFilter::Nearest;
    key.perspective = plan.array.perspective;
    key.depth = (state.bits & R3dBitDepth) != 0;
    key.alphaTest = (state.bits & R3dBitAlphaTest) != 0;
    key.modulate = (state.bits & R3dBitModulate) != 0;
    // The blend factors count only while the blend bit is set; any pair other than source alpha
    // with inverse source alpha takes the General mode.
    if ((state.bits & R3dBitBlend) == 0)
        key.blend = BlendMode::Off;
    else if (state.sourceBlend == R3dBlendSourceAlpha &&
             state.destinationBlend == R3dBlendInverseSourceAlpha)
        key.blend = BlendMode::SourceAlpha;
    else
        key.blend = BlendMode::General;
    // The stage and job.planeUse below both come from this canonical key, so they must not be
    // derived from different keys.
    const PipelineKey canonical = CanonicalPipeline(key);
    plan.stage = SelectPixelStage(canonical);

    FragmentJob &job = plan.job;
    job.colour = context.drawBuffer;
    job.depth = context.depthBuffer;
    job.rowWords = context.width;
    job.flat = RgbaFromPacked(state.drawColour);
    if (texture != nullptr) job.texture = ViewOf(*texture);
    job.depthFunction = state.depthFunction;
    job.alphaReference = state.alphaReference;
    job.sourceBlend = state.sourceBlend;
    job.destinationBlend = state.destinationBlend;
    job.planeUse = PlaneUseOf(canonical);
    // Tested after the checks, so a bad call reports its error even when nothing would be visible,
    // and before the scene is touched.
    if (plan.clip.Empty()) return R3dOk;

    const bool records = context.scene != nullptr;
    if (records && texture != nullptr) NoteTextureQueued(context, state.texture);
    if (records) plan.recordTo = &context;
    if (linesOrPoints) {
        // When recording is refused, the call is drawn here over all the rows of the clip.
        if (!records || !RecordLinesOrPoints(plan, primitive, count))
            DrawLinesOrPoints(plan, primitive, count, plan.clip.top, plan.clip.bottom);
        return R3dOk;
    }

    // R3dPolygon is a single polygon of count vertices: 5 vertices give size 5 and 5 / 5 = 1
    // polygon, while 12 vertices of R3dQuad give 3.
    uint32_t size = primitive == R3dTriangle ? 3 : primitive == R3dQuad ? 4 : count;
    // A false from DrawPolygonsInRuns sends the whole call through DrawPolygons, so it must come
    // before any polygon is drawn, or that polygon would be drawn twice.
    if (records && FillsTheWorkers(size, count / size) &&
        DrawPolygonsInRuns(plan, context, size, count / size))
        return R3dOk;
    DrawPolygons(plan, size, count);
    return R3dOk;
}

} // namespace r3d
