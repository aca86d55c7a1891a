// The names of the renderer's codes as docs/renderer.md gives them.
#include "call_text.h"

#include <stdio.h>

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

struct Name {
    int64_t value;
    const char *name;
};

const Name kStateCodes[] = {
    {1, "enable"},           {2, "disable"},           {3, "buffering"},      {4, "depth-function"},
    {5, "source-blend"},     {6, "destination-blend"}, {50, "draw-colour"},   {51, "clear-colour"},
    {53, "alpha-reference"}, {55, "texture"},          {56, "viewport-left"}, {57, "viewport-top"},
    {58, "viewport-right"},  {59, "viewport-bottom"},
};
const Name kBits[] = {
    {0x1, "gouraud"},       {0x2, "texture"},
    {0x4, "bilinear"},      {0x8, "depth"},
    {0x100, "perspective"}, {0x400, "blend"},
    {0x2000, "cull-back"},  {0x4000, "alpha-test"},
    {0x200000, "modulate"}, {0x400000, "viewport-clip"},
};
const Name kPrimitives[] = {{4, "points"},   {5, "line-list"}, {6, "line-strip"},
                            {7, "triangle"}, {9, "polygon"},   {10, "quad"}};
const Name kFormats[] = {
    {0, "xyz-fixed"}, {1, "xyz"}, {3, "xyz-rgba"}, {5, "xyz-wuv"}, {7, "xyz-rgba-wuv"}};
const Name kDepthFunctions[] = {
    {0, "never"},  {1, "farther"},   {2, "equal"},           {3, "farther-or-equal"},
    {4, "nearer"}, {5, "not-equal"}, {6, "nearer-or-equal"}, {7, "always"}};
const Name kBlends[] = {{0, "zero"},
                        {1, "one"},
                        {2, "source-colour"},
                        {3, "one-minus-source-colour"},
                        {4, "source-alpha"},
                        {5, "one-minus-source-alpha"},
                        {6, "destination-colour"},
                        {7, "one-minus-destination-colour"}};
const Name kResults[] = {{0, "ok"},
                         {-1, "error-context"},
                         {-2, "error-argument"},
                         {-3, "error-count"},
                         {-4, "error-stride"},
                         {-5, "error-vertex"},
                         {-6, "error-texture"},
                         {-7, "error-size"},
                         {-8, "error-memory"},
                         {-9, "error-present"}};

template <size_t N> const char *Find(const Name (&names)[N], int64_t value) {
    for (const Name &name : names)
        if (name.value == value) return name.name;
    return nullptr;
}

template <size_t N> std::string Named(const Name (&names)[N], int64_t value) {
    if (const char *name = Find(names, value)) return name;
    return std::to_string(value);
}

std::string Hex(uint64_t value, int digits) {
    char text[32];
    snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string Colour(uint64_t packed) {
    char text[48];
    snprintf(text, sizeof text, "rgba(%u,%u,%u,%u)", static_cast<unsigned>(packed & 0xFF),
             static_cast<unsigned>((packed >> 8) & 0xFF),
             static_cast<unsigned>((packed >> 16) & 0xFF),
             static_cast<unsigned>((packed >> 24) & 0xFF));
    return text;
}

std::string StateValue(int64_t code, int64_t value) {
    switch (code) {
    case 1:
    case 2: return BitsText(static_cast<uint64_t>(value));
    case 3: return value == 0 ? "double" : value == 1 ? "single" : std::to_string(value);
    case 4: return Named(kDepthFunctions, value);
    case 5:
    case 6: return Named(kBlends, value);
    case 50:
    case 51: return Colour(static_cast<uint64_t>(value));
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
    case tf::Meaning::StateCode: return Named(kStateCodes, value);
    case tf::Meaning::StateValue: return StateValue(call.values[tf::set_state::kCode], value);
    case tf::Meaning::Primitive: return Named(kPrimitives, value);
    case tf::Meaning::VertexFormat: return Named(kFormats, value);
    case tf::Meaning::ClearMask: {
        if (value == 1) return "colour";
        if (value == 4) return "depth";
        if (value == 5) return "colour|depth";
        return std::to_string(value);
    }
    case tf::Meaning::Result: return Named(kResults, value);
    case tf::Meaning::Hash: return Hex(static_cast<uint64_t>(value), 16);
    case tf::Meaning::Blob: {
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
    case tf::Meaning::DepthFunction: return Named(kDepthFunctions, value);
    case tf::Meaning::Blend: return Named(kBlends, value);
    case tf::Meaning::Colour: return Colour(static_cast<uint64_t>(value));
    }
    return std::to_string(value);
}

} // namespace

const char *StateCodeName(int64_t code) { return Find(kStateCodes, code); }

std::string BitsText(uint64_t bits) {
    if (bits == 0) return "none";
    std::string text;
    for (const Name &name : kBits) {
        if ((bits & static_cast<uint64_t>(name.value)) == 0) continue;
        if (!text.empty()) text += '|';
        text += name.name;
        bits &= ~static_cast<uint64_t>(name.value);
    }
    if (bits != 0) {
        if (!text.empty()) text += '|';
        text += Hex(bits, 0);
    }
    return text;
}

std::string CallText(const tf::TraceReader &reader, const tf::Call &call) {
    const tf::CallLayout *layout = tf::LayoutOf(call.kind);
    if (layout == nullptr) return "?";
    std::string text = layout->name;
    std::string result;
    text += '(';
    bool first = true;
    for (uint8_t i = 0; i < layout->fieldCount; ++i) {
        const tf::Field &field = layout->fields[i];
        std::string value = FieldText(reader, call, field, call.values[i]);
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
    if (!result.empty()) text += " -> " + result;
    return text;
}

} // namespace r3dtrace
