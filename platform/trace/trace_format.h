// The trace file's format, version 1 (docs/trace.md): a 16-byte header, then
// records of [u32 body length][u8 kind][body][u32 check], little-endian.
// Every call kind has a fixed body described by a table of fields, which the
// writer, the reader and the tool's decoding all read; data (vertex arrays,
// bitmaps, texels, buffers) lives in blob records that calls name by number,
// each distinct block kept once.
#pragma once

#include <stddef.h>
#include <stdint.h>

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

enum class CallKind : uint8_t {
    Blob = 1,
    CreateRC,
    DeleteRC,
    SetState,
    GetState,
    Primitive,
    Bitmap,
    ClearBuffers,
    SwapBuffers,
    GetBuffers,
    NewTexture,
    LoadTexture,
    FreeTexture,
    ContextSeen, // a context already open when the trace began, as it was then
};
constexpr uint8_t kFirstCallKind = 2;
constexpr uint8_t kLastCallKind = 14;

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

// Field positions, in the order of the tables in trace_format.cpp.
namespace create_rc {
enum : uint8_t { kDeviceContext, kOption, kWidth, kHeight, kResult };
}
namespace delete_rc {
enum : uint8_t { kContext, kResult };
}
namespace set_state {
enum : uint8_t { kContext, kCode, kValue, kResult };
}
namespace get_state {
enum : uint8_t { kContext, kWhich, kResult };
}
namespace primitive {
enum : uint8_t { kContext, kPrimitive, kFormat, kCount, kStride, kVertices, kData, kResult };
}
namespace bitmap {
enum : uint8_t {
    kContext,
    kReserved0,
    kBitsPerPixel,
    kWidth,
    kHeight,
    kRowBytes,
    kReserved1,
    kReserved2,
    kX,
    kY,
    kReserved3,
    kBits,
    kData,
    kResult
};
}
namespace clear_buffers {
enum : uint8_t { kContext, kMask, kResult };
}
namespace swap_buffers {
enum : uint8_t { kContext, kWhich, kResult, kWidth, kHeight, kFrame };
}
namespace get_buffers {
enum : uint8_t {
    kContext,
    kInfo,
    kWhat,
    kFlags,
    kResult,
    kWidth,
    kHeight,
    kBitsPerPixel,
    kPitch,
    kFrame
};
}
namespace new_texture {
enum : uint8_t { kContext, kReserved, kBitsPerPixel, kWidth, kHeight, kResult };
}
namespace load_texture {
enum : uint8_t {
    kContext,
    kSourceBits,
    kTextureBits,
    kReserved0,
    kWidth,
    kHeight,
    kPitch,
    kTexture,
    kReserved1,
    kPixels,
    kData,
    kResult
};
}
namespace free_texture {
enum : uint8_t { kContext, kTexture, kResult };
}
namespace context_seen {
enum : uint8_t {
    kContext,
    kWidth,
    kHeight,
    kBufferOption,
    kBits,
    kDepthFunction,
    kSourceBlend,
    kDestinationBlend,
    kDrawColour,
    kClearColour,
    kAlphaReference,
    kTexture,
    kViewportLeft,
    kViewportTop,
    kViewportRight,
    kViewportBottom,
    kDrawBuffer,
    kShownBuffer,
    kDepthBuffer
};
}

// One call as the trace holds it: every field widened to 64 bits (signed
// fields sign-extended), blob fields holding the blob's number (0: none).
struct Call {
    CallKind kind;
    int64_t values[kMaxFields];
};

// Bytes of one vertex of a format code, 0 for a code the renderer lacks.
int32_t VertexBytes(int64_t format);
// Bytes a data field of a call must hold, or -1 when the call cannot carry
// data in that field (its other fields do not describe a readable block).
int64_t ExpectedDataBytes(const Call &call, uint8_t field);
// Frame marks: a swap of a known context, a read-back that described a frame.
bool IsFrameMark(const Call &call);

} // namespace r3d::tracefile
