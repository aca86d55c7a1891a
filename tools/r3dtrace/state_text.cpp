// Following each context's render state through a trace's calls, and the
// state as named fields. A new context starts in the renderer's working
// state (docs/renderer.md); a context the trace found open starts as its
// record describes it.
#include "state_text.h"

#include <stdio.h>

#include <algorithm>

#include "call_text.h"
#include "code_names.h"
#include "r3d.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// Follows a trace's calls on plain records, so that the state of each context can be told after a
// call. TrackCall has to be given the calls in trace order: a context made or seen open gets a
// record under its handle, successful state calls change it, and a successful delete drops it.
// ContextState turns one record into named fields but takes the size and the bits from the replay
// when that holds the context, so tracker and replay should stand at the same call. LiveContexts
// lists the handles, oldest record first.
TrackedContext NewContext(uint64_t at, int64_t width, int64_t height, int64_t option) {
    // The empty braces matter: bits, alpha reference, texture and the viewport's left and top are
    // not set below.
    TrackedContext made{};
    made.madeAt = at;
    made.width = static_cast<int32_t>(width);
    made.height = static_cast<int32_t>(height);
    made.bufferOption = static_cast<uint32_t>(option);
    made.depthFunction = R3dDepthLessEqual;
    made.sourceBlend = R3dBlendSourceAlpha;
    made.destinationBlend = R3dBlendInverseSourceAlpha;
    // Colours are packed with red in the low byte and alpha in the high one, so this is opaque
    // white and the clear colour is opaque black.
    made.drawColour = 0xFFFFFFFFu;
    made.clearColour = 0xFF000000u;
    // The viewport is left, top, right, bottom, so a 640x480 context starts with (0, 0) to (640,
    // 480), its whole picture.
    made.viewport[2] = made.width;
    made.viewport[3] = made.height;
    return made;
}

void SetState(TrackedContext &context, int64_t code, uint32_t value) {
    switch (code) {
    // These two codes change only the bits named in value: from 5, enabling 2 gives 7, and
    // disabling 4 then gives 3. The other codes replace their field outright.
    case R3dEnableBits: context.bits |= value; break;
    case R3dDisableBits: context.bits &= ~value; break;
    case R3dBufferOption: context.bufferOption = value; break;
    case R3dDepthFunction: context.depthFunction = value; break;
    case R3dSourceBlend: context.sourceBlend = value; break;
    case R3dDestinationBlend: context.destinationBlend = value; break;
    case R3dDrawColour: context.drawColour = value; break;
    case R3dClearColour: context.clearColour = value; break;
    case R3dAlphaReference: context.alphaReference = value; break;
    case R3dTextureHandle: context.texture = value; break;
    // The edges arrive as unsigned words and are signed here, so 0xFFFFFFF6 is stored as -10.
    case R3dViewportLeft: context.viewport[0] = static_cast<int32_t>(value); break;
    case R3dViewportTop: context.viewport[1] = static_cast<int32_t>(value); break;
    case R3dViewportRight: context.viewport[2] = static_cast<int32_t>(value); break;
    case R3dViewportBottom: context.viewport[3] = static_cast<int32_t>(value); break;
    default: break;
    }
}

// A code named as the dump names it, its number when it has no name.
std::string Named(CodeSet set, uint32_t value) {
    const char *name = CodeName(set, value);
    return name != nullptr ? name : std::to_string(value);
}

// PackedColour: red in the low byte, as the dump shows it.
std::string Colour(uint32_t packed) {
    char text[48];
    // For example, 0x80402010 gives rgba(16,32,64,128). The longest text, with four values of 255,
    // is 21 characters and fits.
    snprintf(text, sizeof text, "rgba(%u,%u,%u,%u)", packed & 0xFF, (packed >> 8) & 0xFF,
             (packed >> 16) & 0xFF, packed >> 24);
    return text;
}

std::string Size(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

// Calls that failed in the recording leave the tracker as it was. Making a context or texture
// counts when the resulting handle is not 0; deleting, freeing and setting state count when the
// result is R3dOk.
void TrackCall(StateTracker &tracker, const tf::TraceCall &traced) {
    const int64_t *v = traced.call.values;
    switch (traced.call.kind) {
    case tf::CallKind::CreateRC: {
        namespace f = tf::create_rc;
        if (v[f::kResult] == 0) return;
        // Assigning replaces a record still held under this handle, so a handle given out again
        // starts from the defaults and not from the earlier context's state.
        tracker.contexts[static_cast<uint32_t>(v[f::kResult])] =
            NewContext(traced.index, v[f::kWidth], v[f::kHeight], v[f::kOption]);
        return;
    }
    case tf::CallKind::DeleteRC:
        if (v[tf::delete_rc::kResult] == R3dOk)
            tracker.contexts.erase(static_cast<uint32_t>(v[tf::delete_rc::kContext]));
        return;
    case tf::CallKind::SetState: {
        namespace f = tf::set_state;
        // Looked up with find, since indexing would add an empty record for a context the trace
        // has not introduced.
        auto found = tracker.contexts.find(static_cast<uint32_t>(v[f::kContext]));
        if (v[f::kResult] != R3dOk || found == tracker.contexts.end()) return;
        SetState(found->second, v[f::kCode], static_cast<uint32_t>(v[f::kValue]));
        return;
    }
    case tf::CallKind::NewTexture: {
        namespace f = tf::new_texture;
        if (v[f::kResult] == 0) return;
        tracker.textures[static_cast<uint32_t>(v[f::kResult])] = {v[f::kWidth], v[f::kHeight],
                                                                  traced.index};
        return;
    }
    case tf::CallKind::FreeTexture:
        if (v[tf::free_texture::kResult] == R3dOk)
            tracker.textures.erase(static_cast<uint32_t>(v[tf::free_texture::kTexture]));
        return;
    case tf::CallKind::ContextSeen: {
        namespace f = tf::context_seen;
        // NewContext only supplies the base; the state it defaults is overwritten below with the
        // recorded values. madeAt becomes the call at which the context was seen, which is where
        // LiveContexts will place it.
        TrackedContext seen =
            NewContext(traced.index, v[f::kWidth], v[f::kHeight], v[f::kBufferOption]);
        seen.bits = static_cast<uint32_t>(v[f::kBits]);
        seen.depthFunction = static_cast<uint32_t>(v[f::kDepthFunction]);
        seen.sourceBlend = static_cast<uint32_t>(v[f::kSourceBlend]);
        seen.destinationBlend = static_cast<uint32_t>(v[f::kDestinationBlend]);
        seen.drawColour = static_cast<uint32_t>(v[f::kDrawColour]);
        seen.clearColour = static_cast<uint32_t>(v[f::kClearColour]);
        seen.alphaReference = static_cast<uint32_t>(v[f::kAlphaReference]);
        seen.texture = static_cast<uint32_t>(v[f::kTexture]);
        seen.viewport[0] = static_cast<int32_t>(v[f::kViewportLeft]);
        seen.viewport[1] = static_cast<int32_t>(v[f::kViewportTop]);
        seen.viewport[2] = static_cast<int32_t>(v[f::kViewportRight]);
        seen.viewport[3] = static_cast<int32_t>(v[f::kViewportBottom]);
        tracker.contexts[static_cast<uint32_t>(v[f::kContext])] = seen;
        return;
    }
    default: return;
    }
}

std::vector<uint32_t> LiveContexts(const StateTracker &tracker) {
    std::vector<uint32_t> live;
    for (const auto &[handle, context] : tracker.contexts)
        live.push_back(handle);
    // Ordered by madeAt and not by number: handle 9 made at call 4 comes before handle 2 made at
    // call 30. The lookups with at cannot fail, as the handles were just taken from the same map.
    std::sort(live.begin(), live.end(), [&](uint32_t a, uint32_t b) {
        return tracker.contexts.at(a).madeAt < tracker.contexts.at(b).madeAt;
    });
    return live;
}

std::vector<StateField> ContextState(const StateTracker &tracker, uint32_t recorded,
                                     const Replay &replay) {
    std::vector<StateField> fields;
    auto found = tracker.contexts.find(recorded);
    // An unknown context gives an empty list, which a caller can tell from a known one, as that
    // has fields.
    if (found == tracker.contexts.end()) return fields;
    const TrackedContext &c = found->second;
    const ReplayContext *made = ReplayedContext(replay, recorded);
    // The renderer's own word of the bits, where the replay holds the
    // context; the size is the one the replay made it at.
    const uint32_t bits = made != nullptr ? R3dGetState(made->handle, R3dEnableBits) : c.bits;
    std::string size = made != nullptr ? Size(made->width, made->height)
                                       : Size(c.width, c.height) + " (not made by the replay)";
    // A field holds its name, the text shown and the text compared; for all but the texture the
    // last two are the same.
    auto add = [&](const char *name, const std::string &text) {
        fields.push_back({name, text, text});
    };
    add("size", size);
    add("buffering", Named(CodeSet::BufferOption, c.bufferOption));
    add("bits", BitsText(bits));
    add("depth-function", Named(CodeSet::DepthFunction, c.depthFunction));
    add("source-blend", Named(CodeSet::Blend, c.sourceBlend));
    add("destination-blend", Named(CodeSet::Blend, c.destinationBlend));
    add("alpha-reference", std::to_string(c.alphaReference));
    add("draw-colour", Colour(c.drawColour));
    add("clear-colour", Colour(c.clearColour));
    // Two runs number their textures apart: compared by size, shown with
    // the recording's handle and the call that made it.
    std::string texture = "none", compared = "none";
    if (c.texture != 0) {
        auto tex = tracker.textures.find(c.texture);
        texture = std::to_string(c.texture);
        // Stands when the tracker has no record of the handle and so no size to compare.
        compared = "a texture";
        if (tex != tracker.textures.end()) {
            const std::string texSize = Size(tex->second.width, tex->second.height);
            // Handle 7, a 64x64 texture made at call 12, is shown as "7 (64x64, made at call 12)"
            // but compared as "a 64x64 texture", so it matches a run that numbered its own 64x64
            // texture 9.
            texture +=
                " (" + texSize + ", made at call " + std::to_string(tex->second.madeAt) + ")";
            compared = "a " + texSize + " texture";
        } else {
            texture += " (not made in the trace)";
        }
    }
    fields.push_back({"texture", texture, compared});
    add("viewport", "(" + std::to_string(c.viewport[0]) + ", " + std::to_string(c.viewport[1]) +
                        ") to (" + std::to_string(c.viewport[2]) + ", " +
                        std::to_string(c.viewport[3]) + ")");
    return fields;
}

} // namespace r3dtrace
