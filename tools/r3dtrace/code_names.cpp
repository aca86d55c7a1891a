// The code tables (code_names.h): r3d.h's values beside the words the dump
// shows for them.
#include "code_names.h"

#include <stddef.h>

#include "r3d.h"

namespace r3dtrace {
namespace {

// Turns a numeric code into the word the dump shows for it. Each set of codes is an array of value
// and word pairs, and kTables lists those arrays in CodeSet's order, so the set itself is the
// index of its table. CodeName picks the table and searches it for the exact value, giving null
// when there is none. The tables are constant and the words are string literals, so a returned
// name stays valid for the whole run and nobody frees it.
struct Name {
    int64_t value;
    const char *name;
};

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
// One bit to an entry: a mask of several bits matches nothing here, which is why BitsText asks for
// each bit by itself.
const Name kBits[] = {
    {R3dBitGouraud, "gouraud"},         {R3dBitTexture, "texture"},
    {R3dBitBilinear, "bilinear"},       {R3dBitDepth, "depth"},
    {R3dBitPerspective, "perspective"}, {R3dBitBlend, "blend"},
    {R3dBitCullBack, "cull-back"},      {R3dBitAlphaTest, "alpha-test"},
    {R3dBitModulate, "modulate"},       {R3dBitViewportClip, "viewport-clip"},
};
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
const Name kPrimitives[] = {{R3dPoints, "points"},        {R3dLineList, "line-list"},
                            {R3dLineStrip, "line-strip"}, {R3dTriangle, "triangle"},
                            {R3dPolygon, "polygon"},      {R3dQuad, "quad"}};
const Name kFormats[] = {{R3dFormatOverlay, "xyz-fixed"},
                         {R3dFormatPosition, "xyz"},
                         {R3dFormatPositionColour, "xyz-rgba"},
                         {R3dFormatPositionTexture, "xyz-wuv"},
                         {R3dFormatPositionTextureColour, "xyz-wuv-rgba"}};
const Name kBufferOptions[] = {{R3dDoubleBuffered, "double"}, {R3dSingleBuffered, "single"}};
// The lookup matches whole values and does not split masks, so both buffers together need an entry
// of their own. A mask of 0 has no name.
const Name kClearMasks[] = {{R3dClearColourBuffer, "colour"},
                            {R3dClearDepthBuffer, "depth"},
                            {R3dClearColourBuffer | R3dClearDepthBuffer, "colour|depth"}};
const Name kBufferSelections[] = {{R3dDrawingColourBuffer, "drawing-colour"}};

// An array's length is lost once it is held by pointer, so the count travels with it; that lets
// tables of different lengths share one list.
struct Table {
    const Name *names;
    size_t count;
};

// N is deduced from the array itself, so an entry added to a table is counted without any other
// change.
template <size_t N> constexpr Table TableOf(const Name (&names)[N]) { return {names, N}; }

// In CodeSet's order.
const Table kTables[] = {TableOf(kResults),         TableOf(kStateCodes),    TableOf(kBits),
                         TableOf(kDepthFunctions),  TableOf(kBlends),        TableOf(kPrimitives),
                         TableOf(kFormats),         TableOf(kBufferOptions), TableOf(kClearMasks),
                         TableOf(kBufferSelections)};
// Holds the number of tables to the number of sets, as BufferSelection is the last enumerator. It
// checks the count and not the order: two tables swapped would still compile and give wrong words,
// so a new set must take the same place in both lists.
static_assert(sizeof kTables / sizeof kTables[0] ==
              static_cast<size_t>(CodeSet::BufferSelection) + 1);

} // namespace

// set is used as an index without a check, so it must be one of the enumerators.
const char *CodeName(CodeSet set, int64_t value) {
    const Table &table = kTables[static_cast<size_t>(set)];
    for (size_t i = 0; i < table.count; ++i)
        if (table.names[i].value == value) return table.names[i].name;
    // Null lets the caller choose what to show instead: Named falls back to the number, BitsText
    // to hex.
    return nullptr;
}

} // namespace r3dtrace
