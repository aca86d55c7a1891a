// The one record of a set-up triangle in a scene, whoever recorded it (the
// calling thread, or a worker setting up a run of a large call): the
// triangle after snapping and planes, the rows function of its pixel stage
// and the job values that stage reads. A few hundred bytes.
#pragma once

#include <stdint.h>

#include "pixels/fragment_job.h"
#include "setup/triangle_walk.h"

namespace r3d {

struct QueuedTriangle {
    TriangleSetup setup;
    RowsFunction rows;
    FragmentJob job;
};

// The scene's draw function of a QueuedTriangle payload (scene.h).
void DrawQueuedTriangle(const void *payload, int32_t top, int32_t bottom, bool last);

// About the pixels a set-up triangle covers: half its rows times its width.
uint64_t TriangleWork(const TriangleSetup &setup);

} // namespace r3d
