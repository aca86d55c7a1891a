// A context's recording into its scene and the flushes (context_scene.h).
#include "context_scene.h"

#include <string.h>

#include "api/context.h"
#include "pixels/texture.h"
#include "threads/thread_policy.h"
#include "threads/worker_pool.h"

namespace r3d {

// Keeps a context's drawing calls in order between recording and drawing. QueueCommand hands out
// payload room in the scene, and FlushContext draws the scene and leaves it empty. Workers start
// only when a draw first needs them; callers check for a scene beforehand, because the start
// dereferences it. Textures carry a mask of context slots, which leads back to the scenes to
// flush.
bool StartContextThreads(Context &context) {
    if (context.workers != nullptr) return true;
    if (context.threads <= 1) return false;
    if (AddRunRoom(*context.scene) && (context.workers = NewWorkerPool(context.threads)) != nullptr)
        return true;
    // Later calls then stop at the thread test above, so a failed start is not tried again.
    context.threads = 1; // and the scene is drawn on the calling thread
    return false;
}

void *QueueCommand(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                   size_t payloadBytes, uint64_t work) {
    Scene *scene = context.scene;
    if (scene == nullptr) return nullptr;
    if (void *room = RecordCommand(*scene, draw, firstRow, endRow, payloadBytes, work)) return room;
    FlushContext(context);
    return RecordCommand(*scene, draw, firstRow, endRow, payloadBytes, work);
}

bool DrawOverWorkers(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                     const void *payload, size_t payloadBytes, uint64_t work, RowGrain grain) {
    if (context.scene == nullptr) return false;
    FlushContext(context);
    if (!StartContextThreads(context)) return false;
    // The flush emptied the scene, so this is its sole command and every band it reaches gets last
    // as true.
    void *room = RecordCommand(*context.scene, draw, firstRow, endRow, payloadBytes, work);
    if (room == nullptr) return false;
    memcpy(room, payload, payloadBytes);
    DrawScene(*context.scene, context.workers, context.height, grain);
    return true;
}

void FlushContext(Context &context) {
    Scene *scene = context.scene;
    if (scene == nullptr || SceneCommandCount(*scene) == 0) return;
    // The work is tested first, so a flush too small to share never starts the workers.
    const bool shared = SharesTheScene(SceneWork(*scene)) && StartContextThreads(context);
    DrawScene(*scene, shared ? context.workers : nullptr, context.height, RowGrain::Tiles);
}

void NoteTextureQueued(Context &context, R3dTexture texture) {
    MarkTextureQueued(texture, context.slot);
}

void FlushContextsUsingTexture(R3dTexture texture) {
    uint64_t slots = TakeTextureQueuedSlots(texture);
    // Bit n stands for slot n: a mask of 5 flushes slots 0 and 2, then the loop ends.
    for (uint32_t slot = 0; slots != 0; ++slot, slots >>= 1) {
        if ((slots & 1u) == 0) continue;
        if (Context *context = ContextInSlot(slot)) FlushContext(*context);
    }
}

uint32_t QueuedCommandCount(const Context &context) {
    return context.scene != nullptr ? SceneCommandCount(*context.scene) : 0;
}

} // namespace r3d
