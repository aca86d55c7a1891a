// The replay of each call kind. A call that was handed an array but kept no
// data was refused before reading it and changed nothing; it is not sent
// again, and its recorded result stands.
#include "replay.h"

#include <string.h>

#include <iterator>

#include "call_text.h"
#include "offscreen.h"
#include "row_bytes.h"
#include "trace_hash.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

R3dContext MapContext(const Replay &replay, int64_t recorded) {
    auto found = replay.contexts.find(static_cast<uint32_t>(recorded));
    return found != replay.contexts.end() ? found->second.handle : 0;
}

// The result points into replay.contexts, so it must not be used after that entry is erased.
const ReplayContext *FindContext(const Replay &replay, int64_t recorded) {
    auto found = replay.contexts.find(static_cast<uint32_t>(recorded));
    return found != replay.contexts.end() ? &found->second : nullptr;
}

// A crafted trace can name a live handle again; the context it named goes,
// as a recording could not have had both.
void DropContext(Replay &replay, uint32_t recorded) {
    // The budget is left alone here: both callers have already claimed the same recorded handle
    // with TakeContext for the context about to be made.
    auto old = replay.contexts.find(recorded);
    if (old == replay.contexts.end()) return;
    R3dDeleteRC(old->second.handle);
    replay.contexts.erase(old);
}

// Unknown textures map to a handle no replay texture has, so that using one
// fails as the recording's would have had it not been made before the trace.
R3dTexture MapTexture(const Replay &replay, int64_t recorded) {
    // Zero stays zero and is not treated as an unknown handle.
    if (recorded == 0) return 0;
    auto found = replay.textures.find(static_cast<uint32_t>(recorded));
    return found != replay.textures.end() ? found->second : 0xFFFFFFFFu;
}

// Gives the block's bytes at an address fit for uint32_t reads: in place when they already lie so,
// else as a copy. A copy in replay.scratch lasts only until the next call that needs scratch, so a
// handler must use it before asking for another block.
const void *Aligned(Replay &replay, int64_t blob) {
    tf::BlobView view = tf::TraceBlob(replay.reader, blob);
    if (view.size > 0 && reinterpret_cast<uintptr_t>(view.bytes) % alignof(uint32_t) == 0)
        return view.bytes;
    constexpr size_t kKeptBlockBytes = size_t{64} << 10;
    // Blocks of 65536 bytes or more are copied once and found again by blob number when the caller
    // supplies a map. The number means something only within one trace, so the map must not be
    // shared between different traces.
    if (replay.alignedBlocks != nullptr && view.size >= kKeptBlockBytes) {
        std::vector<uint32_t> &kept = (*replay.alignedBlocks)[blob];
        if (kept.empty()) {
            // Rounds up to whole words: 10 bytes take 3 words, and 8 bytes also take 3, one of
            // them spare. As there is always at least one word, an empty vector can only mean that
            // the block was not copied yet.
            kept.resize(view.size / 4 + 1);
            memcpy(kept.data(), view.bytes, view.size);
        }
        return kept.data();
    }
    // The extra word also keeps the pointer non-null for an empty block, so the renderer does not
    // take it for a missing array.
    replay.scratch.resize(view.size / 4 + 1);
    if (view.size > 0) memcpy(replay.scratch.data(), view.bytes, view.size);
    return replay.scratch.data();
}

// Only the first text is kept; later differences just raise the count.
void Differ(Replay &replay, const std::string &text) {
    replay.differences += 1;
    if (replay.firstDifference.empty()) replay.firstDifference = text;
}

void Compare(Replay &replay, const tf::TraceCall &call, int64_t recorded, int64_t replayed) {
    if (recorded == replayed) return;
    std::string text = "call " + std::to_string(call.index) + " " +
                       CallText(replay.reader, call.call) + ": replayed result " +
                       std::to_string(replayed);
    // A call can name a context the replay has not met, which MapContext turns into 0, so its
    // result is bound to differ from a successful one. The difference is held back, for a
    // ContextSeen that follows may bring that context in and explain it. ReplayCall reports it if
    // another kind of call comes first, and ReplayNextCall if the trace ends.
    uint32_t context = static_cast<uint32_t>(tf::NamedContext(call.call));
    if (context != 0 && replay.contexts.count(context) == 0) {
        replay.pending = true;
        replay.pendingContext = context;
        replay.pendingText = text;
        return;
    }
    Differ(replay, text);
}

// One handler per call kind, named as the kind in the list of calls; true
// when the call was a frame mark, with the frame filled in.
namespace replayed {

bool CreateRC(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::create_rc;
    const int64_t *v = traced.call.values;
    // A creation that failed in the recording left no context behind, so there is nothing to make
    // or compare.
    if (v[f::kResult] == 0) return false;
    const uint32_t recorded = static_cast<uint32_t>(v[f::kResult]);
    // The budget is asked before anything is made, as the sizes come from the trace and could ask
    // for any amount of memory.
    if (!TakeContext(replay.budget, traced.index, recorded, v[f::kWidth], v[f::kHeight]))
        return false;
    DropContext(replay, recorded);
    R3dContext made = r3d::CreateOffscreenContext(static_cast<int32_t>(v[f::kWidth]),
                                                  static_cast<int32_t>(v[f::kHeight]),
                                                  static_cast<int32_t>(v[f::kOption]));
    if (made == 0) {
        // The claim is given back, since no context exists to hold it.
        ReleaseContext(replay.budget, recorded);
        Differ(replay, "call " + std::to_string(traced.index) + ": the context of " +
                           CallText(replay.reader, traced.call) + " could not be made again");
        return false;
    }
    // Zero or less leaves the renderer's own number of threads.
    if (replay.threads > 0) r3d::SetRenderThreads(made, replay.threads);
    replay.contexts[recorded] = {made, static_cast<int32_t>(v[f::kWidth]),
                                 static_cast<int32_t>(v[f::kHeight])};
    return false;
}

bool DeleteRC(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::delete_rc;
    const int64_t *v = traced.call.values;
    int32_t result = R3dDeleteRC(MapContext(replay, v[f::kContext]));
    // Compare must run before the erase below: it looks the context up in replay.contexts, and
    // would take one already erased for a context not yet seen and hold the difference back.
    Compare(replay, traced, v[f::kResult], result);
    // The entry and its claim go only when the live context really went, so that EndReplay still
    // finds one whose deletion failed.
    if (result == R3dOk) {
        replay.contexts.erase(static_cast<uint32_t>(v[f::kContext]));
        ReleaseContext(replay.budget, static_cast<uint32_t>(v[f::kContext]));
    }
    return false;
}

bool SetState(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::set_state;
    const int64_t *v = traced.call.values;
    uint32_t value = static_cast<uint32_t>(v[f::kValue]);
    // For this one state the value is itself a recorded handle and has to be mapped; the other
    // states take their value as recorded.
    if (v[f::kCode] == R3dTextureHandle) value = MapTexture(replay, value);
    int32_t result =
        R3dSetState(MapContext(replay, v[f::kContext]), static_cast<uint16_t>(v[f::kCode]), value);
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool GetState(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::get_state;
    const int64_t *v = traced.call.values;
    uint32_t result =
        R3dGetState(MapContext(replay, v[f::kContext]), static_cast<int32_t>(v[f::kWhich]));
    // The result is unsigned and widens without a sign: 0xFFFFFFFF is compared as 4294967295, not
    // as -1.
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool Primitive(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::primitive;
    const int64_t *v = traced.call.values;
    const void *vertices = nullptr;
    int32_t stride = static_cast<int32_t>(v[f::kStride]);
    // Three cases: kept data is drawn from the trace; an array without kept data is skipped; and a
    // null array is sent as null, so that the renderer's answer to it is compared too.
    if (v[f::kData] != 0) {
        vertices = Aligned(replay, v[f::kData]);
        // The kept vertices are read back to back, so the recorded stride, which may have stepped
        // over other data, no longer applies.
        stride = tf::VertexBytes(v[f::kFormat]);
    } else if (v[f::kVertices] != 0) {
        return false;
    }
    int32_t result = R3dPrimitive(
        MapContext(replay, v[f::kContext]), static_cast<int32_t>(v[f::kPrimitive]),
        static_cast<int32_t>(v[f::kFormat]), static_cast<uint16_t>(v[f::kCount]), stride, vertices);
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool Bitmap(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::bitmap;
    const int64_t *v = traced.call.values;
    const void *bits = nullptr;
    int32_t rowBytes = static_cast<int32_t>(v[f::kRowBytes]);
    // The same three cases as in Primitive: kept bits, bits without data, and a null pointer that
    // is passed on.
    if (v[f::kData] != 0) {
        // The trace kept only the bytes each row uses, row after row.
        bits = Aligned(replay, v[f::kData]);
        rowBytes = static_cast<int32_t>(tf::RowBytesUsed(v[f::kWidth], v[f::kBitsPerPixel]));
    } else if (v[f::kBits] != 0) {
        return false;
    }
    int32_t result = R3dBitmap(
        MapContext(replay, v[f::kContext]), static_cast<int32_t>(v[f::kReserved0]),
        static_cast<int32_t>(v[f::kBitsPerPixel]), static_cast<uint16_t>(v[f::kWidth]),
        static_cast<uint16_t>(v[f::kHeight]), rowBytes, static_cast<int32_t>(v[f::kReserved1]),
        static_cast<int32_t>(v[f::kReserved2]), static_cast<int32_t>(v[f::kX]),
        static_cast<int32_t>(v[f::kY]), static_cast<int32_t>(v[f::kReserved3]), bits);
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool ClearBuffers(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::clear_buffers;
    const int64_t *v = traced.call.values;
    int32_t result =
        R3dClearBuffers(MapContext(replay, v[f::kContext]), static_cast<int32_t>(v[f::kMask]));
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool SwapBuffers(Replay &replay, const tf::TraceCall &traced, ReplayFrame *frame) {
    namespace f = tf::swap_buffers;
    const tf::Call &call = traced.call;
    const int64_t *v = call.values;
    const ReplayContext *made = FindContext(replay, v[f::kContext]);
    // An unknown context is sent as 0, as MapContext would do; the entry itself is needed below
    // for the frame's size.
    R3dContext context = made != nullptr ? made->handle : 0;
    int32_t result = R3dSwapBuffers(context, static_cast<int32_t>(v[f::kWhich]));
    // An off-screen context presents nowhere, so the window's refusal
    // cannot happen again.
    if (!(v[f::kResult] == R3dErrorPresent && result == R3dOk))
        Compare(replay, traced, v[f::kResult], result);
    // The result is compared for every swap, but only a frame mark goes on to fill in the frame.
    if (!tf::IsFrameMark(call)) return false;
    const uint32_t *pixels = made != nullptr ? r3d::ShownFrame(context) : nullptr;
    if (pixels == nullptr) return false;
    // The frame is the replayed context's: the record's size is only
    // what the recording said, and a crafted one can say anything.
    frame->readBack = false;
    frame->context = static_cast<uint32_t>(v[f::kContext]);
    frame->width = made->width;
    frame->height = made->height;
    // The recorded size is carried along only for ReplayNextCall to compare with the real one.
    frame->recordedWidth = static_cast<int32_t>(v[f::kWidth]);
    frame->recordedHeight = static_cast<int32_t>(v[f::kHeight]);
    // Borrowed from the context, not copied: a caller that wants to keep the picture must copy it
    // before the replay goes on.
    frame->pixels = pixels;
    frame->recordedHash = static_cast<uint64_t>(v[f::kFrame]);
    // Four bytes a pixel: 640x480 hashes 1228800 bytes. The factors are widened first, as
    // 40000x40000x4 would not fit in 32 bits. Without checkFrames the recorded hash is repeated,
    // so the comparison in ReplayNextCall finds no difference and the cost of hashing is saved.
    frame->replayedHash = replay.checkFrames
                              ? tf::HashBytes(pixels, static_cast<size_t>(frame->width) *
                                                          static_cast<size_t>(frame->height) * 4)
                              : frame->recordedHash;
    return true;
}

bool GetBuffers(Replay &replay, const tf::TraceCall &traced, ReplayFrame *frame) {
    namespace f = tf::get_buffers;
    const tf::Call &call = traced.call;
    const int64_t *v = call.values;
    FrameBufferInfo info{};
    R3dContext context = MapContext(replay, v[f::kContext]);
    int32_t result =
        R3dGetBuffers(context, v[f::kInfo] != 0 ? &info : nullptr,
                      static_cast<int32_t>(v[f::kWhat]), static_cast<int32_t>(v[f::kFlags]));
    Compare(replay, traced, v[f::kResult], result);
    // Here a result of 0 means that no buffer was handed out, and info then describes nothing to
    // read.
    if (!tf::IsFrameMark(call) || result == 0) return false;
    // The description is compared field by field before the pixels are touched; a frame of another
    // shape is one difference and is not handed on.
    if (info.width != v[f::kWidth] || info.height != v[f::kHeight] || info.pitch != v[f::kPitch] ||
        info.bitsPerPixel != v[f::kBitsPerPixel]) {
        Differ(replay, "call " + std::to_string(traced.index) +
                           ": the frame read back is described otherwise");
        return false;
    }
    frame->readBack = true;
    frame->context = static_cast<uint32_t>(v[f::kContext]);
    frame->width = info.width;
    frame->height = info.height;
    // Both sizes are the same by now, so for a frame read back ReplayNextCall can only find the
    // hashes unequal.
    frame->recordedWidth = info.width;
    frame->recordedHeight = info.height;
    frame->pixels = static_cast<const uint32_t *>(info.pixels);
    frame->recordedHash = static_cast<uint64_t>(v[f::kFrame]);
    frame->replayedHash = replay.checkFrames
                              ? tf::HashBytes(info.pixels, static_cast<size_t>(info.width) *
                                                               static_cast<size_t>(info.height) * 4)
                              : frame->recordedHash;
    return true;
}

bool NewTexture(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::new_texture;
    const int64_t *v = traced.call.values;
    const uint32_t recorded = static_cast<uint32_t>(v[f::kResult]);
    // A texture the recording did not get is made only to compare the
    // result, and freed at once; it is accounted under handle 0.
    if (!TakeTexture(replay.budget, traced.index, recorded, v[f::kWidth], v[f::kHeight]))
        return false;
    // An unknown context gives 0 here, and the creation is still tried so that its outcome can be
    // compared.
    const R3dContext context = MapContext(replay, v[f::kContext]);
    if (recorded != 0) {
        // A crafted trace can name a live handle again.
        auto old = replay.textures.find(recorded);
        if (old != replay.textures.end()) {
            R3dFreeTexture(context, old->second);
            replay.textures.erase(old);
        }
    }
    R3dTexture made = R3dNewTexture(
        context, static_cast<int32_t>(v[f::kReserved]), static_cast<int32_t>(v[f::kBitsPerPixel]),
        static_cast<int32_t>(v[f::kWidth]), static_cast<int32_t>(v[f::kHeight]));
    if (made != 0 && recorded != 0)
        replay.textures[recorded] = made;
    else if (made != 0)
        R3dFreeTexture(context, made);
    // Keeps the claim only for a texture that went into replay.textures; one that failed or was
    // freed at once gives it back.
    if (made == 0 || recorded == 0) ReleaseTexture(replay.budget, recorded);
    // Handles are numbered afresh in a replay, so only success is compared: a recorded 7 and a
    // replayed 3 both count as 1 and agree.
    Compare(replay, traced, v[f::kResult] != 0, made != 0);
    return false;
}

bool LoadTexture(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::load_texture;
    const int64_t *v = traced.call.values;
    const void *pixels = nullptr;
    int32_t pitch = static_cast<int32_t>(v[f::kPitch]);
    // Handled as in Primitive: kept texels are sent, texels without data skip the call, and null
    // is passed on.
    if (v[f::kData] != 0) {
        // The trace kept the rows of texels back to back.
        pixels = Aligned(replay, v[f::kData]);
        // The rows have no padding left in the trace, so the pitch is worked out from the width
        // and not taken from the record.
        pitch = static_cast<int32_t>(tf::RowBytesUsed(v[f::kWidth], R3dColourBitsPerPixel));
    } else if (v[f::kPixels] != 0) {
        return false;
    }
    int32_t result = R3dLoadTexture(
        MapContext(replay, v[f::kContext]), static_cast<int32_t>(v[f::kSourceBits]),
        static_cast<int32_t>(v[f::kTextureBits]), static_cast<int32_t>(v[f::kReserved0]),
        static_cast<int32_t>(v[f::kWidth]), static_cast<int32_t>(v[f::kHeight]), pitch,
        MapTexture(replay, v[f::kTexture]), static_cast<int32_t>(v[f::kReserved1]), pixels);
    Compare(replay, traced, v[f::kResult], result);
    return false;
}

bool FreeTexture(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::free_texture;
    const int64_t *v = traced.call.values;
    int32_t result =
        R3dFreeTexture(MapContext(replay, v[f::kContext]), MapTexture(replay, v[f::kTexture]));
    Compare(replay, traced, v[f::kResult], result);
    // A handle the replay does not know was sent as 0xFFFFFFFF; only a free that worked removes
    // the entry and its claim.
    if (result == R3dOk) {
        replay.textures.erase(static_cast<uint32_t>(v[f::kTexture]));
        ReleaseTexture(replay.budget, static_cast<uint32_t>(v[f::kTexture]));
    }
    return false;
}

// Brings in a context from a record of its size, states and buffers instead of from its creation
// call. It is made as in CreateRC, then given the recorded states, and last the contents of its
// buffers. Nothing is compared, as the record holds no result.
bool ContextSeen(Replay &replay, const tf::TraceCall &traced, ReplayFrame *) {
    namespace f = tf::context_seen;
    const tf::Call &call = traced.call;
    const int64_t *v = call.values;
    uint32_t recorded = static_cast<uint32_t>(v[f::kContext]);
    if (!TakeContext(replay.budget, traced.index, recorded, v[f::kWidth], v[f::kHeight]))
        return false;
    DropContext(replay, recorded);
    R3dContext made = r3d::CreateOffscreenContext(static_cast<int32_t>(v[f::kWidth]),
                                                  static_cast<int32_t>(v[f::kHeight]),
                                                  static_cast<int32_t>(v[f::kBufferOption]));
    if (made == 0) {
        ReleaseContext(replay.budget, recorded);
        Differ(replay, "context " + std::to_string(recorded) + " could not be made again");
        return false;
    }
    if (replay.threads > 0) r3d::SetRenderThreads(made, replay.threads);
    replay.contexts[recorded] = {made, static_cast<int32_t>(v[f::kWidth]),
                                 static_cast<int32_t>(v[f::kHeight])};
    // Clearing all bits first leaves exactly the recorded set, whatever a new context starts with:
    // for 0x5, everything goes off and then bits 0 and 2 come on.
    R3dSetState(made, R3dDisableBits, 0xFFFFFFFFu);
    R3dSetState(made, R3dEnableBits, static_cast<uint32_t>(v[f::kBits]));
    const struct {
        uint16_t code;
        uint8_t field;
    } kStates[] = {
        {R3dDepthFunction, f::kDepthFunction},       {R3dSourceBlend, f::kSourceBlend},
        {R3dDestinationBlend, f::kDestinationBlend}, {R3dDrawColour, f::kDrawColour},
        {R3dClearColour, f::kClearColour},           {R3dAlphaReference, f::kAlphaReference},
        {R3dViewportLeft, f::kViewportLeft},         {R3dViewportTop, f::kViewportTop},
        {R3dViewportRight, f::kViewportRight},       {R3dViewportBottom, f::kViewportBottom}};
    for (const auto &state : kStates)
        R3dSetState(made, state.code, static_cast<uint32_t>(v[state.field]));
    // A recorded 0 leaves the new context's own texture state. Any other handle must already be in
    // replay.textures to find its texture, or it is mapped to the unknown handle.
    if (v[f::kTexture] != 0)
        R3dSetState(made, R3dTextureHandle, MapTexture(replay, v[f::kTexture]));
    // One vector for each buffer, because all three pointers are in use at once; with Aligned, a
    // second copy in replay.scratch would overwrite the first. They are declared outside the
    // lambda so that its pointers outlive it.
    std::vector<uint32_t> draw, shown, depth;
    auto copy = [&](int64_t blob, std::vector<uint32_t> &to) -> const void * {
        if (blob == 0) return nullptr;
        tf::BlobView view = tf::TraceBlob(replay.reader, blob);
        to.resize(view.size / 4);
        memcpy(to.data(), view.bytes, view.size);
        return to.data();
    };
    r3d::LoadContextBuffers(made, copy(v[f::kDrawBuffer], draw), copy(v[f::kShownBuffer], shown),
                            copy(v[f::kDepthBuffer], depth));
    // The held-back difference came from the replay not having this context, so it is dropped
    // uncounted. One that waits for another context stays.
    if (replay.pending && replay.pendingContext == recorded) replay.pending = false;
    return false;
}

} // namespace replayed

using CallReplay = bool (*)(Replay &, const tf::TraceCall &, ReplayFrame *);

// Indexed by CallSlot(kind), made from the list of calls: a kind with no
// handler in replayed stops the build.
constexpr CallReplay kCallReplays[] = {
#define R3DTRACE_REPLAY(Kind, number, shownName, fields, FIELDS) &replayed::Kind,
    R3D_TRACE_CALLS(R3DTRACE_REPLAY)
#undef R3DTRACE_REPLAY
};
// ReplayCall indexes the table with CallSlot and no bounds check, so the table must have exactly
// one entry for each slot.
static_assert(std::size(kCallReplays) == tf::kCallKindCount);

// One call; true when it was a frame mark, with the frame filled in.
bool ReplayCall(Replay &replay, const tf::TraceCall &traced, ReplayFrame *frame) {
    // Settles the held-back difference before the handler runs, so at most one is waiting when
    // Compare stores the next. A run of ContextSeen records leaves it waiting until its own
    // context turns up.
    if (replay.pending && traced.call.kind != tf::CallKind::ContextSeen) {
        replay.pending = false;
        Differ(replay, replay.pendingText);
    }
    // A data block is no call.
    if (tf::LayoutOf(traced.call.kind) == nullptr) return false;
    return kCallReplays[tf::CallSlot(traced.call.kind)](replay, traced, frame);
}

} // namespace

bool StartReplay(Replay &replay, const std::vector<uint8_t> &bytes, int32_t threads) {
    // Only stored here; the handlers apply it to each context as they make it.
    replay.threads = threads;
    if (!tf::OpenTrace(replay.reader, bytes.data(), bytes.size(), &replay.error)) {
        replay.failed = true;
        return false;
    }
    return true;
}

StepResult ReplayNextCall(Replay &replay, tf::TraceCall *call, ReplayFrame *frame) {
    // Once stopped, by the end, an error or the budget, each further call gives End again without
    // reading.
    if (replay.stopped) return StepResult::End;
    tf::ReadStatus status = tf::NextCall(replay.reader, call, &replay.error);
    if (status != tf::ReadStatus::Call) {
        // The normal end and a broken trace both return End; replay.failed tells them apart.
        replay.failed = status == tf::ReadStatus::Error;
        replay.stopped = true;
        // No ContextSeen can follow any more, so a difference still held back is counted now.
        if (replay.pending) {
            replay.pending = false;
            Differ(replay, replay.pendingText);
        }
        return StepResult::End;
    }
    replay.calls += 1;
    ReplayFrame found{};
    const bool mark = ReplayCall(replay, *call, &found);
    // Looked at only after the handler, which itself returns early when its claim is refused. The
    // call that went over the budget is included in replay.calls.
    if (replay.budget.exceeded) {
        replay.stopped = true;
        return StepResult::End;
    }
    if (!mark) return StepResult::Call;
    found.frame = call->frame;
    found.callIndex = call->index;
    const std::string which =
        "frame " + std::to_string(call->frame) + " (call " + std::to_string(call->index) + ")";
    // Pictures of different size are reported by size alone, as their hashes cover different
    // numbers of bytes. A 320x240 replay of a 640x480 frame is thus one difference here, not two.
    if (found.width != found.recordedWidth || found.height != found.recordedHeight)
        Differ(replay, which + " is " + std::to_string(found.width) + "x" +
                           std::to_string(found.height) + ", the recording's " +
                           std::to_string(found.recordedWidth) + "x" +
                           std::to_string(found.recordedHeight));
    else if (found.recordedHash != found.replayedHash)
        Differ(replay, which + " differs from the recording's");
    *frame = found;
    return StepResult::Frame;
}

StepResult ReplayToFrame(Replay &replay, ReplayFrame *frame) {
    tf::TraceCall call;
    for (;;) {
        // Calls passed over on the way are still compared, so their differences are counted as
        // well.
        const StepResult step = ReplayNextCall(replay, &call, frame);
        if (step != StepResult::Call) return step;
    }
}

const ReplayContext *ReplayedContext(const Replay &replay, uint32_t recorded) {
    return FindContext(replay, recorded);
}

void EndReplay(Replay &replay) {
    // Textures belong to no context, but freeing one needs a live context.
    R3dContext any = r3d::CreateOffscreenContext(1, 1, R3dSingleBuffered);
    for (auto &[recorded, made] : replay.textures)
        R3dFreeTexture(any, made);
    R3dDeleteRC(any);
    for (auto &[recorded, made] : replay.contexts)
        R3dDeleteRC(made.handle);
    // Emptied so that no dead handle can be found or freed again. The counts and the first
    // difference are left as they are and can still be read.
    replay.contexts.clear();
    replay.textures.clear();
    ClearBudget(replay.budget);
}

} // namespace r3dtrace
