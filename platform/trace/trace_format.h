// The trace file's format, version 1 (docs/trace.md): a 16-byte header, then
// records of [u32 body length][u8 kind][body][u32 check], little-endian.
// Every call kind has a fixed body described by a table of fields, made from
// the list of calls in trace_calls.h, which the writer, the reader and the
// tool's decoding all read; data (vertex arrays,
// bitmaps, texels, buffers) lives in blob records that calls name by number,
// each distinct block kept once.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "trace_calls.h"

namespace r3d::tracefile {

constexpr char kMagic[8] = {'R', '3', 'D', 'T', 'R', 'A', 'C', 'E'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kRecordHeadSize = 5; // body length, kind
constexpr size_t kRecordTailSize = 4; // check word
// The largest data block a trace keeps (a bigger one is recorded as missing):
// the reader allocates nothing from a file's numbers, but a replay holds
// blocks in memory.
constexpr uint32_t kMaxBlobBytes = 1u << 30;

// The call kinds, numbered as in the list; 1 is a data block.
enum class CallKind : uint8_t {
    Blob = 1,
#define R3D_TRACE_KIND(Kind, number, shownName, fields, FIELDS) Kind = number,
    R3D_TRACE_CALLS(R3D_TRACE_KIND)
#undef R3D_TRACE_KIND
};
#define R3D_TRACE_COUNT(Kind, number, shownName, fields, FIELDS) +1
constexpr uint8_t kCallKindCount = 0 R3D_TRACE_CALLS(R3D_TRACE_COUNT);
#undef R3D_TRACE_COUNT
constexpr uint8_t kFirstCallKind = 2;
constexpr uint8_t kLastCallKind = kFirstCallKind + kCallKindCount - 1;
// A call kind's place in tables made from the list (dispatch tables, the
// layouts): kind - kFirstCallKind.
constexpr size_t CallSlot(CallKind kind) { return static_cast<uint8_t>(kind) - kFirstCallKind; }

enum class Wire : uint8_t { U8, U16, I32, U32, U64 };

// How the tool shows a field.
enum class Meaning : uint8_t {
    Context,
    Texture,
    Int,
    Hex,
    Pointer,
    StateCode,
    StateValue, // decoded by the call's state code
    Primitive,
    VertexFormat,
    ClearMask,
    Result,
    Hash,
    Blob,
    Bits,
    DepthFunction,
    Blend,
    Colour,
    BufferOption,    // R3dBufferOptionValue
    BufferSelection, // R3dBufferSelection
    Unread,          // an argument the library does not read, shown as given
};

struct Field {
    const char *name;
    Wire wire;
    Meaning meaning;
};

struct CallLayout {
    const char *name; // the exported call's name
    const Field *fields;
    uint8_t fieldCount;
    uint32_t bodySize;
};

constexpr int kMaxFields = 20;

// The layout of a call kind; null for Blob and for kinds the format lacks.
const CallLayout *LayoutOf(CallKind kind);
const CallLayout *LayoutOf(uint8_t kind);
size_t WireSize(Wire wire);

// Field positions: create_rc::kWidth and so on, kFieldCount the number of
// fields of the kind.
#define R3D_TRACE_POSITION(name, Name, wire, meaning) k##Name,
#define R3D_TRACE_POSITIONS(Kind, number, shownName, fields, FIELDS)                               \
    namespace fields {                                                                             \
    enum : uint8_t { FIELDS(R3D_TRACE_POSITION) kFieldCount };                                     \
    }
R3D_TRACE_CALLS(R3D_TRACE_POSITIONS)
#undef R3D_TRACE_POSITIONS
#undef R3D_TRACE_POSITION

// One call as the trace holds it: every field widened to 64 bits (signed
// fields sign-extended), blob fields holding the blob's number (0: none).
struct Call {
    CallKind kind;
    int64_t values[kMaxFields];
};

// Each call kind's fields by name, for building a call where its values
// are gathered (the capture): record::Bitmap{.context = c, .width = w, ...}
// names the fields in the list's order, which the compiler holds to, and
// leaves the ones not named 0. ToCall lays them out as the record holds them.
namespace record {
#define R3D_TRACE_MEMBER(name, Name, wire, meaning) int64_t name = 0;
#define R3D_TRACE_RECORD(Kind, number, shownName, fields, FIELDS)                                  \
    struct Kind {                                                                                  \
        FIELDS(R3D_TRACE_MEMBER)                                                                   \
    };
R3D_TRACE_CALLS(R3D_TRACE_RECORD)
#undef R3D_TRACE_RECORD
#undef R3D_TRACE_MEMBER
} // namespace record

#define R3D_TRACE_VALUE(name, Name, wire, meaning) fields.name,
#define R3D_TRACE_TO_CALL(Kind, number, shownName, names, FIELDS)                                  \
    constexpr Call ToCall(const record::Kind &fields) {                                            \
        return Call{CallKind::Kind, {FIELDS(R3D_TRACE_VALUE)}};                                    \
    }
R3D_TRACE_CALLS(R3D_TRACE_TO_CALL)
#undef R3D_TRACE_TO_CALL
#undef R3D_TRACE_VALUE

// Bytes of one vertex of a format code, 0 for a code the renderer lacks.
int32_t VertexBytes(int64_t format);
// Bytes a data field of a call must hold, or -1 when the call cannot carry
// data in that field (its other fields do not describe a readable block).
int64_t ExpectedDataBytes(const Call &call, uint8_t field);
// Frame marks: a swap of a known context, a read-back that described a frame.
bool IsFrameMark(const Call &call);
// The context a call names: its first field the list shows as a context
// (R3dCreateRC's result, every other kind's context); 0 for a kind the
// format lacks.
int64_t NamedContext(const Call &call);

} // namespace r3d::tracefile
