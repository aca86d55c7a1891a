// The deferred queue (deferred_queue.h): commands in one block of fixed
// size, an index of where each lies and the rows it reaches, and the flush
// that draws them band by band.
#include "deferred_queue.h"

#include <stdlib.h>

#include "platform/renderer/api/context.h"
#include "platform/renderer/pixels/texture.h"
#include "platform/renderer/threads/frame_split.h"

namespace r3d {
namespace {

// Room for about 6,000 set-up triangles, or a few hundred glyphs, before a
// flush; the index holds as many commands as the payloads leave room for.
constexpr size_t kQueueBytes = size_t{2} << 20;
constexpr uint32_t kQueueCommands = 16384;
constexpr size_t kPayloadAlignment = 16;

// Below this many pixels a flush is drawn on the calling thread: waking the
// workers and waiting for the last of them costs about as much as drawing
// this much. The showcase's flush at 160 x 120 stays below it; at 320 x 240
// it passes it and gains from sharing (figures: docs/performance.md).
constexpr uint64_t kSharedFlushWork = 96 * 1024;

struct CommandRecord {
    CommandRows draw;
    uint32_t offset; // of the payload in the block
};

struct RowSpan {
    int32_t first, end;
};

} // namespace

struct DeferredQueue {
    uint8_t *block;
    size_t used;
    CommandRecord *commands;
    RowSpan *rows; // kept apart: a band skipping commands reads 8 bytes of each
    uint32_t count;
    uint64_t work;
};

DeferredQueue *NewDeferredQueue() {
    DeferredQueue *queue = static_cast<DeferredQueue *>(calloc(1, sizeof(DeferredQueue)));
    if (queue == nullptr) return nullptr;
    queue->block = static_cast<uint8_t *>(malloc(kQueueBytes));
    queue->commands = static_cast<CommandRecord *>(malloc(kQueueCommands * sizeof(CommandRecord)));
    queue->rows = static_cast<RowSpan *>(malloc(kQueueCommands * sizeof(RowSpan)));
    if (queue->block == nullptr || queue->commands == nullptr || queue->rows == nullptr) {
        DeleteDeferredQueue(queue);
        return nullptr;
    }
    return queue;
}

void DeleteDeferredQueue(DeferredQueue *queue) {
    if (queue == nullptr) return;
    free(queue->block);
    free(queue->commands);
    free(queue->rows);
    free(queue);
}

namespace {

void *Reserve(DeferredQueue &queue, CommandRows draw, int32_t firstRow, int32_t endRow,
              size_t payloadBytes, uint64_t work) {
    const size_t at = (queue.used + kPayloadAlignment - 1) & ~(kPayloadAlignment - 1);
    if (queue.count == kQueueCommands || at > kQueueBytes || kQueueBytes - at < payloadBytes)
        return nullptr;
    queue.commands[queue.count] = {draw, static_cast<uint32_t>(at)};
    queue.rows[queue.count] = {firstRow, endRow};
    ++queue.count;
    queue.used = at + payloadBytes;
    queue.work += work;
    return queue.block + at;
}

void DrawQueuedRows(const DeferredQueue &queue, int32_t top, int32_t bottom) {
    for (uint32_t i = 0; i < queue.count; ++i) {
        const RowSpan span = queue.rows[i];
        if (span.first >= bottom || span.end <= top) continue;
        queue.commands[i].draw(queue.block + queue.commands[i].offset,
                               span.first > top ? span.first : top,
                               span.end < bottom ? span.end : bottom, i + 1 == queue.count);
    }
}

void DrawQueuedBand(void *argument, int32_t top, int32_t bottom) {
    DrawQueuedRows(*static_cast<const DeferredQueue *>(argument), top, bottom);
}

} // namespace

void *QueueCommand(Context &context, CommandRows draw, int32_t firstRow, int32_t endRow,
                   size_t payloadBytes, uint64_t work) {
    DeferredQueue *queue = context.deferred;
    if (queue == nullptr) return nullptr;
    if (void *room = Reserve(*queue, draw, firstRow, endRow, payloadBytes, work)) return room;
    FlushContext(context);
    return Reserve(*queue, draw, firstRow, endRow, payloadBytes, work);
}

void FlushContext(Context &context) {
    DeferredQueue *queue = context.deferred;
    if (queue == nullptr || queue->count == 0) return;
    if (queue->work >= kSharedFlushWork && StartContextThreads(context))
        RunOverTiles(*context.split, DrawQueuedBand, queue);
    else
        DrawQueuedRows(*queue, 0, context.height);
    queue->count = 0;
    queue->used = 0;
    queue->work = 0;
}

void NoteTextureQueued(Context &context, R3dTexture texture) {
    MarkTextureQueued(texture, context.slot);
}

void FlushContextsUsingTexture(R3dTexture texture) {
    uint64_t slots = TakeTextureQueuedSlots(texture);
    for (uint32_t slot = 0; slots != 0; ++slot, slots >>= 1) {
        if ((slots & 1u) == 0) continue;
        if (Context *context = ContextInSlot(slot)) FlushContext(*context);
    }
}

uint32_t QueuedCommandCount(const Context &context) {
    return context.deferred != nullptr ? context.deferred->count : 0;
}

} // namespace r3d
