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
        // A new context starts its own count.
        frames = FrameNumbering::ContextFrames{};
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

} // namespace

CallFrame NumberCall(FrameNumbering &numbering, const tf::Call &call) {
    const int64_t named = tf::NamedContext(call);
    CallFrame where{MarkKind::None, static_cast<uint32_t>(named), numbering.current, 0};
    const bool mark = tf::IsFrameMark(call);
    auto known = numbering.contexts.find(where.context);
    // A context is known once it is made, described or marks a frame (only a
    // context the library knew can); a call naming another (none, a wrong
    // handle) stays in the frame of the call before it.
    if (known == numbering.contexts.end()) {
        const bool makes = (call.kind == tf::CallKind::CreateRC && named != 0) ||
                           call.kind == tf::CallKind::ContextSeen;
        if (!makes && !mark) return where;
        known = numbering.contexts.emplace(where.context, FrameNumbering::ContextFrames{}).first;
    }
    FrameNumbering::ContextFrames &frames = known->second;
    FollowBuffering(frames, call);
    where.frame = frames.swaps;
    numbering.current = where.frame;
    if (!mark) return where;
    if (call.kind == tf::CallKind::SwapBuffers) {
        where.mark = MarkKind::Swap;
        frames.swaps += 1;
        numbering.current = frames.swaps;
        return where;
    }
    where.mark = MarkKind::ReadBack;
    if (frames.singleBuffered && frames.swaps > 0) where.frame = frames.swaps - 1;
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
