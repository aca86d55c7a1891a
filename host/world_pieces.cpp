// Geometry of the demo's world. World units: the crate's half-side is 0.8;
// y is up, the camera orbits the origin.
#include "world_pieces.h"

#include "exact_math.h"

namespace {

// With a half-side of 0.8, the crate's corners lie 0.8 * sqrt(3), about 1.39, from the origin at
// every orientation. The floor at -1.6, the upright plates at z = -1.5 and the satellites' radius
// of 1.8 all stay outside that reach, so a larger crate means moving them too.
constexpr double kCrateHalf = 0.8;
constexpr double kFloorY = -1.6;
constexpr double kFloorHalf = 2.6;
constexpr double kFloorRepeats = 3.0;

struct Face {
    Vec3 normal, right, up; // right x up points into the crate: seen from outside
};

// The six faces; corners run top-left, top-right, bottom-right, bottom-left
// as seen from outside, clockwise on the screen when the face is in front.
const Face kFaces[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};
// The flat colour of each face, for the flat-shaded kinds.
const ColourRGB kFaceColours[6] = {
    {0.9f, 0.35f, 0.3f}, {0.3f, 0.8f, 0.4f}, {0.3f, 0.5f, 0.95f},
    {0.95f, 0.8f, 0.3f}, {0.8f, 0.4f, 0.9f}, {0.35f, 0.85f, 0.9f},
};
// The four tables share one corner index, in the order given above; v is 0 at the top and grows
// downwards.
const double kCornerRight[4] = {-1, 1, 1, -1};
const double kCornerUp[4] = {1, 1, -1, -1};
const double kCornerU[4] = {0, 1, 1, 0};
const double kCornerV[4] = {0, 0, 1, 1};

// Starts at the face's centre and steps one unit along right and up before scaling. For the first
// face, corner 0 gives (-1, 1, -1) * 0.8 = (-0.8, 0.8, -0.8).
Vec3 FaceCorner(const Face &face, int32_t corner, double half) {
    double r = kCornerRight[corner], u = kCornerUp[corner];
    return Vec3{(face.normal.x + r * face.right.x + u * face.up.x) * half,
                (face.normal.y + r * face.right.y + u * face.up.y) * half,
                (face.normal.z + r * face.right.z + u * face.up.z) * half};
}

// Pale where a corner lies on the positive side of an axis.
ColourRGB CornerColour(Vec3 local) {
    // Takes the corner before rotation, so a colour stays with its corner as the crate turns, and
    // the three faces meeting there agree on it: (-0.8, 0.8, -0.8) gives (0.45, 1, 0.5).
    return Colour(local.x > 0 ? 1.0 : 0.45, local.y > 0 ? 1.0 : 0.55, local.z > 0 ? 1.0 : 0.5);
}

void FillFace(const Camera &camera, const Orientation &turn, const Face &face, Polygon *polygon) {
    // This zeroes the polygon, so callers set its flat colour, texture and edge mask after
    // FillFace, not before.
    StartPolygon(polygon, 4, Colour(1, 1, 1));
    for (int32_t c = 0; c < 4; ++c) {
        Vec3 local = FaceCorner(face, c, kCrateHalf);
        Vertex *vertex = &polygon->vertices[c];
        ProjectVertex(camera, ToEye(camera, Rotate(turn, local)), vertex);
        SetVertexColour(vertex, CornerColour(local));
        SetVertexTexel(vertex, kCornerU[c], kCornerV[c]);
    }
}

// A world-space upright quad from (left, bottom) to (right, top) at depth z,
// facing the camera's side, with texels spanning repeats.
void FillUpright(const Camera &camera, double left, double right, double bottom, double top,
                 double z, double repeats, Polygon *polygon) {
    // Writes only positions and texels: the caller must already have started a polygon of 4
    // vertices.
    const Vec3 corners[4] = {
        {left, top, z}, {right, top, z}, {right, bottom, z}, {left, bottom, z}};
    for (int32_t c = 0; c < 4; ++c) {
        Vertex *vertex = &polygon->vertices[c];
        ProjectVertex(camera, ToEye(camera, corners[c]), vertex);
        SetVertexTexel(vertex, kCornerU[c] * repeats, kCornerV[c] * repeats);
    }
}

} // namespace

// The tilt swings between -0.6 (frame 16) and -0.1 (frame 48) and never changes sign. Spin and nod
// together repeat every 192 frames, the least common multiple of 96 and 64.
Orientation CrateOrientation(int32_t frame) {
    // A negative tilt turns the top towards the camera, which looks down.
    return MakeOrientation(FramePhase(frame, 96), -0.35 - 0.25 * ExactSine(FramePhase(frame, 64)));
}

void DrawFloor(Viewport *viewport, const Camera &camera) {
    Polygon floor;
    StartPolygon(&floor, 4, Colour(1, 1, 1));
    floor.textureId = FloorTextureId;
    // The far edge comes first, so that from above the floor runs clockwise on the screen like the
    // crate's faces. Nothing is clipped here, and ProjectVertex needs a positive depth: the
    // corners lie 2.6 * sqrt(2), about 3.68, from the axis, so a level or downward-looking camera
    // needs a greater distance than that.
    const Vec3 corners[4] = {{-kFloorHalf, kFloorY, kFloorHalf},
                             {kFloorHalf, kFloorY, kFloorHalf},
                             {kFloorHalf, kFloorY, -kFloorHalf},
                             {-kFloorHalf, kFloorY, -kFloorHalf}};
    for (int32_t c = 0; c < 4; ++c) {
        Vertex *vertex = &floor.vertices[c];
        ProjectVertex(camera, ToEye(camera, corners[c]), vertex);
        SetVertexTexel(vertex, kCornerU[c] * kFloorRepeats, kCornerV[c] * kFloorRepeats);
    }
    viewport->ops.DrawPolygon(viewport, &floor);
}

void DrawCrate(Viewport *viewport, const Camera &camera, const Orientation &turn, bool textured) {
    Polygon face;
    // Unlike DrawCrateEdges, this sends all six faces in table order, without testing which way
    // they face.
    for (int32_t f = 0; f < 6; ++f) {
        FillFace(camera, turn, kFaces[f], &face);
        face.colour = kFaceColours[f];
        face.textureId = textured ? CrateTextureId : 0;
        viewport->ops.DrawPolygon(viewport, &face);
    }
}

void DrawGrille(Viewport *viewport, const Camera &camera) {
    Polygon plate;
    StartPolygon(&plate, 4, Colour(1, 1, 1));
    plate.textureId = GrilleTextureId;
    // A 1.4 by 1.4 plate standing on the floor, fixed in the world; two repeats make each tile 0.7
    // units wide.
    FillUpright(camera, 1.0, 2.4, kFloorY, -0.2, -1.5, 2.0, &plate);
    viewport->ops.DrawPolygon(viewport, &plate);
}

void DrawPane(Viewport *viewport, const Camera &camera) {
    Polygon pane;
    StartPolygon(&pane, 4, Colour(0.25, 0.65, 1.0));
    pane.transparency = 0.55f;
    FillUpright(camera, -2.4, -1.0, kFloorY, 0.3, -1.5, 1.0, &pane);
    viewport->ops.DrawPolygon(viewport, &pane);
}

void DrawSatellites(Viewport *viewport, const Camera &camera, int32_t frame) {
    const ColourRGB colours[3] = {Colour(1, 0.3, 0.2), Colour(0.3, 1, 0.4), Colour(1, 0.9, 0.2)};
    for (int32_t k = 0; k < 3; ++k) {
        double angle = 1.5 * FramePhase(frame, 96) + k * kTwoPi / 3.0;
        // The markers sit a third of a turn apart and bob twice per circuit; the added k shifts
        // each one's bob by a further radian.
        Vec3 world{1.8 * ExactCosine(angle), 0.5 * ExactSine(2.0 * angle + k),
                   1.8 * ExactSine(angle)};
        DrawMarker(viewport, camera, ToEye(camera, world), 0.14, colours[k]);
    }
}

void DrawCrateEdges(Viewport *viewport, const Camera &camera, const Orientation &turn) {
    // Triangle (top-left, top-right, bottom-right) hides its closing edge,
    // (top-left, bottom-right, bottom-left) its first: the diagonal.
    static const int32_t kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // Bit i hides the edge from vertex i to the next. The first triangle's diagonal is its edge 2
    // to 0, hence 0x4; the second's is its edge 0 to 1, hence 0x1.
    static const int32_t kDiagonalMask[2] = {0x4, 0x1};
    Polygon face, triangle;
    for (const Face &definition : kFaces) {
        FillFace(camera, turn, definition, &face);
        // Faces seen exactly edge-on have zero area and are dropped as well.
        if (ScreenArea(face) <= 0.0) continue;
        for (int32_t t = 0; t < 2; ++t) {
            StartPolygon(&triangle, 3, Colour(1, 1, 1));
            // Copies the vertices already projected, so both triangles meet exactly along the
            // diagonal.
            for (int32_t v = 0; v < 3; ++v)
                triangle.vertices[v] = face.vertices[kTriangles[t][v]];
            triangle.edgeMask = kDiagonalMask[t];
            viewport->ops.DrawPolygon(viewport, &triangle);
        }
        // DrawMarker wants the eye-space point, which the projected vertices no longer hold. A
        // corner shared by several visible faces gets its marker once for each.
        for (int32_t c = 0; c < 4; ++c) {
            Vec3 eye = ToEye(camera, Rotate(turn, FaceCorner(definition, c, kCrateHalf)));
            DrawMarker(viewport, camera, eye, 0.09, Colour(1, 0.85, 0.3));
        }
    }
}

void DrawPointGlobe(Viewport *viewport, const Camera &camera, const Orientation &turn) {
    constexpr int32_t kRings = 9, kRingPoints = PolygonMaxVertices;
    constexpr double kRadius = 1.25;
    Polygon ring;
    for (int32_t r = 0; r < kRings; ++r) {
        // Rings lie 18 degrees apart, from -72 to 72, with r = 4 on the equator. Dividing by
        // kRings + 1 keeps them off the poles, where all 16 points would coincide.
        double latitude = (r - (kRings - 1) / 2.0) * (kPi / (kRings + 1));
        double height = kRadius * ExactSine(latitude), across = kRadius * ExactCosine(latitude);
        double share = static_cast<double>(r) / (kRings - 1);
        StartPolygon(&ring, kRingPoints, Colour(1, 1, 1));
        for (int32_t p = 0; p < kRingPoints; ++p) {
            double longitude = kTwoPi * p / kRingPoints;
            Vec3 local{across * ExactCosine(longitude), height, across * ExactSine(longitude)};
            Vertex *vertex = &ring.vertices[p];
            ProjectVertex(camera, ToEye(camera, Rotate(turn, local)), vertex);
            // Red fades into blue from the lowest ring to the highest, while green alternates
            // between 0.4 and 1 so that neighbouring points differ.
            SetVertexColour(vertex, Colour(1.0 - share, 0.4 + 0.6 * (p % 2), share));
        }
        viewport->ops.DrawPolygon(viewport, &ring);
    }
    // At 1.6 the axis markers stand clear of the globe's radius of 1.25, and they turn with it.
    const Vec3 axes[6] = {{1.6, 0, 0},  {-1.6, 0, 0}, {0, 1.6, 0},
                          {0, -1.6, 0}, {0, 0, 1.6},  {0, 0, -1.6}};
    for (const Vec3 &axis : axes)
        DrawMarker(viewport, camera, ToEye(camera, Rotate(turn, axis)), 0.22, Colour(1, 1, 1));
}
