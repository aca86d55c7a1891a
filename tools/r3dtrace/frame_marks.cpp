// Counting a trace's frames the way its host counted them (frame_marks.h).
#include "frame_marks.h"

#include <stdio.h>

#include "r3d.h"

namespace r3dtrace {

namespace tf = r3d::tracefile;

namespace {

// The buffering a call gives its context, kept for its later read-backs.
void FollowBuffering(FrameNumbering::ContextFrames &frames, const tf::Call &call) {
    switch (call.kind) {
    case tf::CallKind::CreateRC:
        frames.singleBuffered = call.values[tf::create_rc::kOption] == R3dSingleBuffered;
        break;
    case tf::CallKind::ContextSeen:
        frames.singleBuffered = call.values[tf::context_seen::kBufferOption] == R3dSingleBuffered;
        break;
    case tf::CallKind::SetState:
        if (call.values[tf::set_state::kCode] == R3dBufferOption &&
            call.values[tf::set_state::kResult] == R3dOk)
            frames.singleBuffered = call.values[tf::set_state::kValue] == R3dSingleBuffered;
        break;
    default: break;
    }
}

// A context made, or found open: its count starts where the last closed
// one's stopped when no other is open, else at 0.
void Open(FrameNumbering &numbering, uint32_t context) {
    FrameNumbering::ContextFrames &frames = numbering.contexts[context];
    frames = FrameNumbering::ContextFrames{};
    frames.first = numbering.open.empty() ? numbering.closedAt : 0;
    numbering.open.insert(context);
    if (numbering.open.size() > numbering.mostOpen) numbering.mostOpen = numbering.open.size();
}

} // namespace

CallFrame NumberCall(FrameNumbering &numbering, const tf::Call &call) {
    const int64_t named = tf::NamedContext(call);
    CallFrame where{MarkKind::None, static_cast<uint32_t>(named), numbering.current, 0};
    const bool mark = tf::IsFrameMark(call);
    auto known = numbering.contexts.find(where.context);
    // A context is known once it is made, described or marks a frame (only a
    // context the library knew can); a call naming another (none, a wrong
    // handle) stays in the frame of the call before it.
    const bool made = call.kind == tf::CallKind::CreateRC && named != 0;
    const bool found =
        known == numbering.contexts.end() && (call.kind == tf::CallKind::ContextSeen || mark);
    if (made || found) {
        Open(numbering, where.context);
        known = numbering.contexts.find(where.context);
    }
    if (known == numbering.contexts.end()) return where;
    FrameNumbering::ContextFrames &frames = known->second;
    FollowBuffering(frames, call);
    where.frame = frames.first + frames.swaps;
    numbering.current = where.frame;
    if (call.kind == tf::CallKind::DeleteRC && call.values[tf::delete_rc::kResult] == R3dOk &&
        numbering.open.erase(where.context) > 0)
        numbering.closedAt = frames.first + frames.swaps;
    if (!mark) return where;
    if (call.kind == tf::CallKind::SwapBuffers) {
        where.mark = MarkKind::Swap;
        frames.swaps += 1;
        numbering.current = frames.first + frames.swaps;
        return where;
    }
    where.mark = MarkKind::ReadBack;
    if (frames.singleBuffered && frames.swaps > 0) where.frame -= 1;
    if (frames.reads > 0 && frames.readFrame == where.frame) {
        where.repeat = frames.reads;
    } else {
        frames.readFrame = where.frame;
        frames.reads = 0;
    }
    frames.reads += 1;
    return where;
}

const char *MarkKindName(MarkKind kind) {
    switch (kind) {
    case MarkKind::Swap: return "swap";
    case MarkKind::ReadBack: return "read-back";
    case MarkKind::None: break;
    }
    return "call";
}

std::string FrameFileName(const CallFrame &mark, bool severalContexts) {
    char context[24] = "";
    if (severalContexts) snprintf(context, sizeof context, "_c%u", mark.context);
    char repeat[24] = "";
    if (mark.repeat > 0) snprintf(repeat, sizeof repeat, "_%u", mark.repeat + 1);
    char name[96];
    snprintf(name, sizeof name, "frame_%04u%s_%s%s.png", mark.frame, context,
             mark.mark == MarkKind::Swap ? "swap" : "read", repeat);
    return name;
}

} // namespace r3dtrace
