// A call as a line of the dump: its name, its fields' names and how each
// shows come from the list of calls (trace_format.h); the codes are r3d.h's,
// named as docs/renderer.md names them.
#include "call_text.h"

#include <stdio.h>

#include "r3d.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

struct Name {
    int64_t value;
    const char *name;
};

const Name kStateCodes[] = {
    {R3dEnableBits, "enable"},
    {R3dDisableBits, "disable"},
    {R3dBufferOption, "buffering"},
    {R3dDepthFunction, "depth-function"},
    {R3dSourceBlend, "source-blend"},
    {R3dDestinationBlend, "destination-blend"},
    {R3dDrawColour, "draw-colour"},
    {R3dClearColour, "clear-colour"},
    {R3dAlphaReference, "alpha-reference"},
    {R3dTextureHandle, "texture"},
    {R3dViewportLeft, "viewport-left"},
    {R3dViewportTop, "viewport-top"},
    {R3dViewportRight, "viewport-right"},
    {R3dViewportBottom, "viewport-bottom"},
};
const Name kBits[] = {
    {R3dBitGouraud, "gouraud"},         {R3dBitTexture, "texture"},
    {R3dBitBilinear, "bilinear"},       {R3dBitDepth, "depth"},
    {R3dBitPerspective, "perspective"}, {R3dBitBlend, "blend"},
    {R3dBitCullBack, "cull-back"},      {R3dBitAlphaTest, "alpha-test"},
    {R3dBitModulate, "modulate"},       {R3dBitViewportClip, "viewport-clip"},
};
const Name kPrimitives[] = {{R3dPoints, "points"},        {R3dLineList, "line-list"},
                            {R3dLineStrip, "line-strip"}, {R3dTriangle, "triangle"},
                            {R3dPolygon, "polygon"},      {R3dQuad, "quad"}};
const Name kFormats[] = {{R3dFormatOverlay, "xyz-fixed"},
                         {R3dFormatPosition, "xyz"},
                         {R3dFormatPositionColour, "xyz-rgba"},
                         {R3dFormatPositionTexture, "xyz-wuv"},
                         {R3dFormatPositionTextureColour, "xyz-rgba-wuv"}};
const Name kBufferOptions[] = {{R3dDoubleBuffered, "double"}, {R3dSingleBuffered, "single"}};
// A depth function is the mask of the outcomes that pass.
const Name kDepthFunctions[] = {{0, "never"},
                                {R3dDepthFarther, "farther"},
                                {R3dDepthSame, "equal"},
                                {R3dDepthFarther | R3dDepthSame, "farther-or-equal"},
                                {R3dDepthNearer, "nearer"},
                                {R3dDepthFarther | R3dDepthNearer, "not-equal"},
                                {R3dDepthSame | R3dDepthNearer, "nearer-or-equal"},
                                {R3dDepthFarther | R3dDepthSame | R3dDepthNearer, "always"}};
const Name kBlends[] = {{R3dBlendZero, "zero"},
                        {R3dBlendOne, "one"},
                        {R3dBlendSourceColour, "source-colour"},
                        {R3dBlendInverseSourceColour, "one-minus-source-colour"},
                        {R3dBlendSourceAlpha, "source-alpha"},
                        {R3dBlendInverseSourceAlpha, "one-minus-source-alpha"},
                        {R3dBlendDestinationColour, "destination-colour"},
                        {R3dBlendInverseDestinationColour, "one-minus-destination-colour"}};
const Name kResults[] = {{R3dOk, "ok"},
                         {R3dErrorContext, "error-context"},
                         {R3dErrorArgument, "error-argument"},
                         {R3dErrorCount, "error-count"},
                         {R3dErrorStride, "error-stride"},
                         {R3dErrorVertex, "error-vertex"},
                         {R3dErrorTexture, "error-texture"},
                         {R3dErrorSize, "error-size"},
                         {R3dErrorMemory, "error-memory"},
                         {R3dErrorPresent, "error-present"}};
const Name kClearMasks[] = {{R3dClearColourBuffer, "colour"},
                            {R3dClearDepthBuffer, "depth"},
                            {R3dClearColourBuffer | R3dClearDepthBuffer, "colour|depth"}};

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
    case R3dEnableBits:
    case R3dDisableBits: return BitsText(static_cast<uint64_t>(value));
    case R3dBufferOption: return Named(kBufferOptions, value);
    case R3dDepthFunction: return Named(kDepthFunctions, value);
    case R3dSourceBlend:
    case R3dDestinationBlend: return Named(kBlends, value);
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
    case tf::Meaning::StateCode: return Named(kStateCodes, value);
    case tf::Meaning::StateValue: return StateValue(call.values[tf::set_state::kCode], value);
    case tf::Meaning::Primitive: return Named(kPrimitives, value);
    case tf::Meaning::VertexFormat: return Named(kFormats, value);
    case tf::Meaning::ClearMask: return Named(kClearMasks, value);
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
