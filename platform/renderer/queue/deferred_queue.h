// Deferred drawing: a context that draws over threads queues its commands
// (set-up triangles, lines and points with a copy of their vertices,
// bitmaps with a copy of their rows, clears) in the order of the calls, and
// draws them at a flush, band by band over the frame split's workers: each
// band runs every command that reaches it, in order, over its own rows
// only. Per pixel the writes come in the order of the calls, so the frame
// is the one a single thread drawing at once would give.
//
// Flushes: R3dGetBuffers, R3dSwapBuffers, R3dDeleteRC, a load or free of a
// texture a queued command reads, a call too large for the queue, and the
// library's own looks at the buffers (offscreen.h, the trace's picture of a
// context). The queue's memory is fixed when the context is made; when a
// command does not fit, the queue is flushed first.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "r3d.h"

namespace r3d {

struct Context;
struct DeferredQueue;

// Draws a queued command's pixels in rows [top, bottom), which lie within
// the rows it was queued for; last when it is the queue's last command.
using CommandRows = void (*)(const void *payload, int32_t top, int32_t bottom, bool last);

// The queue of a context drawing over threads; null when memory runs out.
DeferredQueue *NewDeferredQueue();
void DeleteDeferredQueue(DeferredQueue *queue);

// Room for a command of payloadBytes covering rows [firstRow, endRow),
// flushing the context's queue first when it is full; work is a rough count
// of the pixels it writes. Null when the context does not defer or the
// command is larger than the whole queue: the caller then draws at once
// (after the flush, so still in order).
void *QueueCommand(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                   size_t payloadBytes, uint64_t work);

// Draws everything the context has queued and empties the queue.
void FlushContext(Context &context);

// Marks that the context's queue reads the texture, so that loading or
// freeing it flushes the context first.
void NoteTextureQueued(Context &context, R3dTexture texture);
// Flushes every context whose queue may read the texture.
void FlushContextsUsingTexture(R3dTexture texture);

// The commands queued and their bytes, for tests.
uint32_t QueuedCommandCount(const Context &context);

} // namespace r3d
