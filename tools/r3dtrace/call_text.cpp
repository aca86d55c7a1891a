// A call as a line of the dump: its name, its fields' names and how each
// shows come from the list of calls (trace_format.h); the codes are r3d.h's,
// named as docs/renderer.md names them.
#include "call_text.h"

#include <stdio.h>

#include "code_names.h"
#include "r3d.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// A code's name, or its number for a value the renderer lacks.
std::string Named(CodeSet set, int64_t value) {
    // A value without a name falls through to its decimal number, so a call with an unknown code
    // still gives a full line.
    if (const char *name = CodeName(set, value)) return name;
    return std::to_string(value);
}

// digits is the least width, filled with zeros: Hex(255, 8) gives 0x000000ff, Hex(255, 0) gives
// 0xff.
std::string Hex(uint64_t value, int digits) {
    char text[32];
    snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// Red lies in the lowest byte and alpha in the highest, so 0xFF0000FF gives rgba(255,0,0,255).
std::string Colour(uint64_t packed) {
    char text[48];
    snprintf(text, sizeof text, "rgba(%u,%u,%u,%u)", static_cast<unsigned>(packed & 0xFF),
             static_cast<unsigned>((packed >> 8) & 0xFF),
             static_cast<unsigned>((packed >> 16) & 0xFF),
             static_cast<unsigned>((packed >> 24) & 0xFF));
    return text;
}

// How a state's value reads depends on its code: bits, a named option or a colour. Codes without a
// case here, such as the viewport edges, show the plain number.
std::string StateValue(int64_t code, int64_t value) {
    switch (code) {
    case R3dEnableBits:
    case R3dDisableBits: return BitsText(static_cast<uint64_t>(value));
    case R3dBufferOption: return Named(CodeSet::BufferOption, value);
    case R3dDepthFunction: return Named(CodeSet::DepthFunction, value);
    case R3dSourceBlend:
    case R3dDestinationBlend: return Named(CodeSet::Blend, value);
    case R3dDrawColour:
    case R3dClearColour: return Colour(static_cast<uint64_t>(value));
    default: return std::to_string(value);
    }
}

std::string FieldText(const tf::TraceReader &reader, const tf::Call &call, const tf::Field &field,
                      int64_t value) {
    switch (field.meaning) {
    case tf::Meaning::Context:
    case tf::Meaning::Texture:
    case tf::Meaning::Int: return std::to_string(value);
    case tf::Meaning::Hex: return Hex(static_cast<uint64_t>(value), 8);
    case tf::Meaning::Pointer: return value == 0 ? "null" : "set";
    case tf::Meaning::StateCode: return Named(CodeSet::StateCode, value);
    // The value alone does not say how to show it, so the code is taken from the same call's
    // values.
    case tf::Meaning::StateValue: return StateValue(call.values[tf::set_state::kCode], value);
    case tf::Meaning::Primitive: return Named(CodeSet::Primitive, value);
    case tf::Meaning::VertexFormat: return Named(CodeSet::VertexFormat, value);
    case tf::Meaning::ClearMask: return Named(CodeSet::ClearMask, value);
    case tf::Meaning::Result: return Named(CodeSet::Result, value);
    case tf::Meaning::Hash: return Hex(static_cast<uint64_t>(value), 16);
    case tf::Meaning::Blob: {
        // Zero stands for no block, so it must not reach TraceBlob as a block's number.
        if (value == 0) return "none";
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in
        // "literal" + std::string and warns (-Wrestrict).
        std::string text = "#";
        text += std::to_string(value);
        text += '(';
        text += std::to_string(tf::TraceBlob(reader, value).size);
        text += " bytes)";
        return text;
    }
    case tf::Meaning::Bits: return BitsText(static_cast<uint64_t>(value));
    case tf::Meaning::DepthFunction: return Named(CodeSet::DepthFunction, value);
    case tf::Meaning::Blend: return Named(CodeSet::Blend, value);
    case tf::Meaning::Colour: return Colour(static_cast<uint64_t>(value));
    case tf::Meaning::BufferOption: return Named(CodeSet::BufferOption, value);
    case tf::Meaning::BufferSelection: return Named(CodeSet::BufferSelection, value);
    case tf::Meaning::Unread: return std::to_string(value) + "(unread)";
    }
    // The switch has no default, so a compiler can warn when a new meaning lacks a case; this line
    // serves a value outside the enumeration.
    return std::to_string(value);
}

} // namespace

const char *StateCodeName(int64_t code) { return CodeName(CodeSet::StateCode, code); }

std::string BitsText(uint64_t bits) {
    if (bits == 0) return "none";
    std::string text;
    // The counter has 64 bits so that it can pass UINT32_MAX and end the loop; a 32-bit one would
    // shift to 0 and go round forever.
    for (uint64_t bit = 1; bit <= UINT32_MAX; bit <<= 1) {
        const char *name = (bits & bit) != 0 ? CodeName(CodeSet::StateBit, bit) : nullptr;
        if (name == nullptr) continue;
        if (!text.empty()) text += '|';
        text += name;
        // Named bits are cleared as they are written, which leaves only the nameless ones for the
        // step after the loop.
        bits &= ~bit;
    }
    // What is left, the upper 32 bits included, goes last as one hex number, so no set bit is lost
    // from the text.
    if (bits != 0) {
        if (!text.empty()) text += '|';
        text += Hex(bits, 0);
    }
    return text;
}

std::string CallText(const tf::TraceReader &reader, const tf::Call &call) {
    const tf::CallLayout *layout = tf::LayoutOf(call.kind);
    // A kind without a layout has no field names to walk.
    if (layout == nullptr) return "?";
    std::string text = layout->name;
    std::string result;
    text += '(';
    bool first = true;
    for (uint8_t i = 0; i < layout->fieldCount; ++i) {
        const tf::Field &field = layout->fields[i];
        std::string value = FieldText(reader, call, field, call.values[i]);
        // The result is held back from the list of arguments, wherever its field stands, and
        // follows the closing bracket.
        if (std::string(field.name) == "result") {
            result = value;
            continue;
        }
        if (!first) text += ", ";
        first = false;
        text += field.name;
        text += '=';
        text += value;
    }
    text += ')';
    // A call whose layout has no result field ends at the bracket.
    if (!result.empty()) text += " -> " + result;
    return text;
}

} // namespace r3dtrace
