// The host's geometry: an object's orientation, an orbiting camera and the
// perspective projection into the rendering library's coordinates (window
// pixels, depth in [0, 1] with 0 nearest, w = 1 / eye depth). The driver does
// no geometry: everything it receives is computed here, in double precision
// from the exact sine, and stored as floats.
#pragma once

#include "r3ddrv.h"

struct Vec3 {
    double x, y, z;
};

// Turned by spin about the vertical axis after a tilt about the x axis.
struct Orientation {
    double cosSpin, sinSpin, cosTilt, sinTilt;
};

struct Camera {
    double cosYaw, sinYaw;     // turn to the right for a positive yaw
    double cosPitch, sinPitch; // looking down for a positive pitch
    double distance;           // from the camera to the point it orbits
    double centreX, centreY;   // the projection centre in window pixels
    double focal;              // pixels per unit of x / z
};

Orientation MakeOrientation(double spin, double tilt);
Camera MakeCamera(double yaw, double pitch, double distance, double centreX, double centreY,
                  double focal);

Vec3 Rotate(const Orientation &orientation, Vec3 point);
// World to eye space: x right, y up, z forward.
Vec3 ToEye(const Camera &camera, Vec3 world);

// Writes x, y, z and w of vertex for an eye-space point (z must be positive).
void ProjectVertex(const Camera &camera, Vec3 eye, Vertex *vertex);
// The pixel size of length units at eye depth z.
double PixelsAt(const Camera &camera, double length, double z);

// Twice the signed screen area of a projected polygon, y down: negative for a
// polygon that runs counter-clockwise on the screen, which the renderer
// counts as facing away.
double ScreenArea(const Polygon &polygon);

// One turn every period frames, as an angle.
double FramePhase(int32_t frame, int32_t period);
