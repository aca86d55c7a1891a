// A context's scene (scene.h): a context that draws over threads records
// its drawing calls there, and the scene is drawn at the flush points:
// R3dGetBuffers, R3dSwapBuffers, R3dDeleteRC, a load or free of a texture
// a recorded command reads, a change of threads, a command that does not
// fit, and the library's own looks at the buffers (offscreen.h, the
// trace's picture of a context). A context on one thread has no scene and
// draws each command at once, over all its rows: the scene's reference.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "scene.h"
#include "r3d.h"

namespace r3d {

struct Context;

// Starts the workers of a context that draws over threads, if not yet
// running, with the room its large calls' set-up runs record into; false
// on one thread, or when they cannot start (the context then goes on with
// one thread, its scene drawn by the calling thread).
bool StartContextThreads(Context &context);

// Room for a command of payloadBytes covering rows [firstRow, endRow),
// drawing the context's scene first when it is full; work is a rough count
// of the pixels it writes. Null when the context has no scene or the
// command is larger than a whole scene: the caller then draws it at once
// (after the scene, so still in order).
void *QueueCommand(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                   size_t payloadBytes, uint64_t work);

// Draws the context's scene, then the command whose payload (read in
// place, not copied) is given, over the workers cut as grain says, before
// returning: for a call too large to record. False, having drawn nothing
// of the command, when the context has no scene or no workers; the caller
// then draws it at once.
bool DrawOverWorkers(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                     const void *payload, size_t payloadBytes, uint64_t work, RowGrain grain);

// Draws everything the context has recorded and empties its scene.
void FlushContext(Context &context);

// Marks that the context's scene reads the texture, so that loading or
// freeing it flushes the context first.
void NoteTextureQueued(Context &context, R3dTexture texture);
// Flushes every context whose scene may read the texture.
void FlushContextsUsingTexture(R3dTexture texture);

// The commands recorded and not yet drawn, for tests.
uint32_t QueuedCommandCount(const Context &context);

} // namespace r3d
