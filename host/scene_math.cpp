// Rotations and projection.
#include "scene_math.h"

#include "exact_math.h"

namespace {

// Depth range of the projection: 1/z is mapped linearly, which makes the
// stored depth affine across the screen.
constexpr double kNearZ = 0.5;
constexpr double kFarZ = 40.0;

} // namespace

Orientation MakeOrientation(double spin, double tilt) {
    return Orientation{ExactCosine(spin), ExactSine(spin), ExactCosine(tilt), ExactSine(tilt)};
}

Camera MakeCamera(double yaw, double pitch, double distance, double centreX, double centreY,
                  double focal) {
    return Camera{ExactCosine(yaw), ExactSine(yaw), ExactCosine(pitch),
                  ExactSine(pitch), distance,       centreX,
                  centreY,          focal};
}

Vec3 Rotate(const Orientation &o, Vec3 p) {
    // Tilt about x, then spin about y.
    Vec3 t{p.x, p.y * o.cosTilt - p.z * o.sinTilt, p.y * o.sinTilt + p.z * o.cosTilt};
    return Vec3{t.x * o.cosSpin + t.z * o.sinSpin, t.y, -t.x * o.sinSpin + t.z * o.cosSpin};
}

Vec3 ToEye(const Camera &c, Vec3 p) {
    // The world turns against the camera's yaw, then tilts up against its pitch.
    Vec3 q{p.x * c.cosYaw - p.z * c.sinYaw, p.y, p.x * c.sinYaw + p.z * c.cosYaw};
    return Vec3{q.x, q.y * c.cosPitch + q.z * c.sinPitch,
                -q.y * c.sinPitch + q.z * c.cosPitch + c.distance};
}

void ProjectVertex(const Camera &c, Vec3 eye, Vertex *vertex) {
    double inverse = 1.0 / eye.z;
    vertex->x = static_cast<float>(c.centreX + c.focal * eye.x * inverse);
    vertex->y = static_cast<float>(c.centreY - c.focal * eye.y * inverse);
    vertex->z = static_cast<float>((1.0 / kNearZ - inverse) / (1.0 / kNearZ - 1.0 / kFarZ));
    vertex->w = static_cast<float>(inverse);
}

double PixelsAt(const Camera &c, double length, double z) { return c.focal * length / z; }

double ScreenArea(const Polygon &polygon) {
    double sum = 0.0;
    for (int32_t i = 0; i < polygon.vertexCount; ++i) {
        const Vertex &a = polygon.vertices[i];
        const Vertex &b = polygon.vertices[(i + 1) % polygon.vertexCount];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

double FramePhase(int32_t frame, int32_t period) {
    return kTwoPi * static_cast<double>(frame % period) / static_cast<double>(period);
}
