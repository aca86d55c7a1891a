// The pieces of the demo's small world, each drawn into the viewport it is
// given with that viewport's current render mode: a textured floor, the
// turning crate, a keyed grille, a transparent pane, orbiting markers, the
// crate's edges and corners, and a sphere of points.
#pragma once

#include "scene_kit.h"

// The crate's turn for a frame: one spin every 96 frames, a slow nod.
Orientation CrateOrientation(int32_t frame);

// Floor under the crate, perspective-textured (flat colour white).
void DrawFloor(Viewport *viewport, const Camera &camera);
// The crate, smoothly shaded by its corner colours; textured or not.
void DrawCrate(Viewport *viewport, const Camera &camera, const Orientation &turn, bool textured);
// A plate whose pure black texels are holes, standing front right.
void DrawGrille(Viewport *viewport, const Camera &camera);
// A half transparent pane standing front left; drawn last.
void DrawPane(Viewport *viewport, const Camera &camera);
// Three markers circling the crate.
void DrawSatellites(Viewport *viewport, const Camera &camera, int32_t frame);
// The crate's visible faces as triangle pairs whose shared diagonal is a
// hidden edge, so that the wireframe shows the crate's true edges only;
// faces turned away are left out. Markers sit on the visible corners.
void DrawCrateEdges(Viewport *viewport, const Camera &camera, const Orientation &turn);
// A globe of latitude rings, each one 16-vertex polygon, with markers on its
// three axes.
void DrawPointGlobe(Viewport *viewport, const Camera &camera, const Orientation &turn);
