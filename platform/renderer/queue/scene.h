// The scene: what a context drawing over threads has been asked to draw and
// not yet drawn, in the order of the calls. Every drawing call becomes
// commands (set-up triangles, lines and points with a copy of their
// vertices, bitmaps with a copy of their rows, clears), each a draw
// function, a payload and the rows it reaches, kept in segments: one that
// the calling thread records into, or, for a large polygon call, one per run
// of its set-up, each filled by the worker that sets the run up. The scene
// is drawn, and emptied, by one band loop: each band of rows runs every
// command that reaches it, segment after segment, in order, over its own
// rows only, so per pixel the writes come in the order of the calls and the
// frame is the one a single thread drawing at once would give.
//
// The scene's memory is fixed when it is made: nothing is allocated per
// call or per command.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "threads/thread_policy.h"

namespace r3d {

struct QueuedTriangle;
struct Scene;
struct WorkerPool;

// Draws a command's pixels in rows [top, bottom), which lie within the rows
// it was recorded for; last when it is the scene's last command.
using CommandRows = void (*)(const void *payload, int32_t top, int32_t bottom, bool last);

// An empty scene with room for the commands of a few thousand calls; null
// when memory runs out.
Scene *NewScene();
void DeleteScene(Scene *scene);
// Adds the room a large call's set-up runs record into (made once, when
// the context's workers start); false when memory runs out.
bool AddRunRoom(Scene &scene);

// Room for a command of payloadBytes covering rows [firstRow, endRow), at
// the end of the scene; work is a rough count of the pixels it writes. Null
// when the scene has no room left for it: the caller draws the scene first.
void *RecordCommand(Scene &scene, CommandRows draw, int32_t firstRow, int32_t endRow,
                    size_t payloadBytes, uint64_t work);

uint32_t SceneCommandCount(const Scene &scene);
uint64_t SceneWork(const Scene &scene);

// Runs every command over rows [top, bottom): the band loop.
void DrawSceneRows(const Scene &scene, int32_t top, int32_t bottom);
// Draws the scene over a frame of height rows, over the pool's workers cut
// as grain says (pool null: on the calling thread, all rows at once), and
// empties it.
void DrawScene(Scene &scene, WorkerPool *pool, int32_t height, RowGrain grain);

// A large call's set-up runs: count segments after what the scene holds,
// sharing the run room evenly, each holding set-up triangles only.
// RunCapacity is how many triangles each would hold (0: no run room, or
// too many runs).
uint32_t RunCapacity(const Scene &scene, int32_t count);
bool OpenRuns(Scene &scene, int32_t count);
// The triangles a run still has room for.
uint32_t RunRoom(const Scene &scene, int32_t run);
// Room for a set-up triangle covering rows [firstRow, endRow) in a run's
// segment, which only the run's own worker records into; null when the run
// is full.
QueuedTriangle *RecordTriangleInRun(Scene &scene, int32_t run, int32_t firstRow, int32_t endRow,
                                    uint64_t work);
// Ends the runs: those from run kept on are emptied (not drawn), the rest
// are part of the scene from now on.
void CloseRuns(Scene &scene, int32_t kept);

} // namespace r3d
