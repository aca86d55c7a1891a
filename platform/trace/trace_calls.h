// The trace's calls, listed once: each call kind with its record number, the
// name the dump shows, and its fields in the order its record holds them
// (name, wire type, how the tool shows it). The kinds, the field positions,
// the writer's and reader's tables, the capture's records and both replays'
// dispatch are all made from this list, so a call cannot be described one
// way in one place and another way in the next. Changing a call here changes
// the file format: that is a new version (docs/trace.md, "Adding a call").
//
// R3D_TRACE_CALLS(X) calls X(Kind, number, shownName, fieldsNamespace, FIELDS)
// once per call kind, in the order of their numbers; FIELDS(F) calls
// F(name, Name, Wire, Meaning) once per field, name as the dump and the
// capture's record spell it, Name as its position's constant (kName).
#pragma once

#define R3D_TRACE_CALLS(X)                                                                         \
    X(CreateRC, 2, R3dCreateRC, create_rc, R3D_TRACE_CREATE_RC_FIELDS)                             \
    X(DeleteRC, 3, R3dDeleteRC, delete_rc, R3D_TRACE_DELETE_RC_FIELDS)                             \
    X(SetState, 4, R3dSetState, set_state, R3D_TRACE_SET_STATE_FIELDS)                             \
    X(GetState, 5, R3dGetState, get_state, R3D_TRACE_GET_STATE_FIELDS)                             \
    X(Primitive, 6, R3dPrimitive, primitive, R3D_TRACE_PRIMITIVE_FIELDS)                           \
    X(Bitmap, 7, R3dBitmap, bitmap, R3D_TRACE_BITMAP_FIELDS)                                       \
    X(ClearBuffers, 8, R3dClearBuffers, clear_buffers, R3D_TRACE_CLEAR_BUFFERS_FIELDS)             \
    X(SwapBuffers, 9, R3dSwapBuffers, swap_buffers, R3D_TRACE_SWAP_BUFFERS_FIELDS)                 \
    X(GetBuffers, 10, R3dGetBuffers, get_buffers, R3D_TRACE_GET_BUFFERS_FIELDS)                    \
    X(NewTexture, 11, R3dNewTexture, new_texture, R3D_TRACE_NEW_TEXTURE_FIELDS)                    \
    X(LoadTexture, 12, R3dLoadTexture, load_texture, R3D_TRACE_LOAD_TEXTURE_FIELDS)                \
    X(FreeTexture, 13, R3dFreeTexture, free_texture, R3D_TRACE_FREE_TEXTURE_FIELDS)                \
    /* a context already open when the trace first met it, as it was then */                      \
    X(ContextSeen, 14, ContextSeen, context_seen, R3D_TRACE_CONTEXT_SEEN_FIELDS)

// The width and height are the context's as made; 0 when none was made.
#define R3D_TRACE_CREATE_RC_FIELDS(F)                                                              \
    F(deviceContext, DeviceContext, U64, Pointer)                                                  \
    F(option, Option, I32, BufferOption)                                                           \
    F(width, Width, I32, Int)                                                                      \
    F(height, Height, I32, Int)                                                                    \
    F(result, Result, U32, Context)

#define R3D_TRACE_DELETE_RC_FIELDS(F)                                                              \
    F(context, Context, U32, Context)                                                              \
    F(result, Result, I32, Result)

#define R3D_TRACE_SET_STATE_FIELDS(F)                                                              \
    F(context, Context, U32, Context)                                                              \
    F(code, Code, U16, StateCode)                                                                  \
    F(value, Value, U32, StateValue)                                                               \
    F(result, Result, I32, Result)

#define R3D_TRACE_GET_STATE_FIELDS(F)                                                              \
    F(context, Context, U32, Context)                                                              \
    F(which, Which, I32, StateCode)                                                                \
    F(result, Result, U32, Bits)

// data: the vertices as the call read them, count x the format's vertex size.
#define R3D_TRACE_PRIMITIVE_FIELDS(F)                                                              \
    F(context, Context, U32, Context)                                                              \
    F(primitive, Primitive, I32, Primitive)                                                        \
    F(format, Format, I32, VertexFormat)                                                           \
    F(count, Count, U16, Int)                                                                      \
    F(stride, Stride, I32, Int)                                                                    \
    F(vertices, Vertices, U64, Pointer)                                                            \
    F(data, Data, U32, Blob)                                                                       \
    F(result, Result, I32, Result)

// data: height rows of the bytes the width uses (RowBytesUsed).
#define R3D_TRACE_BITMAP_FIELDS(F)                                                                 \
    F(context, Context, U32, Context)                                                              \
    F(reserved0, Reserved0, I32, Int)                                                              \
    F(bitsPerPixel, BitsPerPixel, I32, Int)                                                        \
    F(width, Width, U16, Int)                                                                      \
    F(height, Height, U16, Int)                                                                    \
    F(rowBytes, RowBytes, I32, Int)                                                                \
    F(reserved1, Reserved1, I32, Int)                                                              \
    F(reserved2, Reserved2, I32, Int)                                                              \
    F(x, X, I32, Int)                                                                              \
    F(y, Y, I32, Int)                                                                              \
    F(reserved3, Reserved3, I32, Int)                                                              \
    F(bits, Bits, U64, Pointer)                                                                    \
    F(data, Data, U32, Blob)                                                                       \
    F(result, Result, I32, Result)

#define R3D_TRACE_CLEAR_BUFFERS_FIELDS(F)                                                          \
    F(context, Context, U32, Context)                                                              \
    F(mask, Mask, I32, ClearMask)                                                                  \
    F(result, Result, I32, Result)

// frame: the hash of the frame presented; width 0 for an unknown context.
#define R3D_TRACE_SWAP_BUFFERS_FIELDS(F)                                                           \
    F(context, Context, U32, Context)                                                              \
    F(which, Which, I32, Unread)                                                                   \
    F(result, Result, I32, Result)                                                                 \
    F(width, Width, I32, Int)                                                                      \
    F(height, Height, I32, Int)                                                                    \
    F(frame, Frame, U64, Hash)

// The call answers 1 or 0, not a result code: its result shows as a number.
#define R3D_TRACE_GET_BUFFERS_FIELDS(F)                                                            \
    F(context, Context, U32, Context)                                                              \
    F(info, Info, U64, Pointer)                                                                    \
    F(what, What, I32, BufferSelection)                                                            \
    F(flags, Flags, I32, Int)                                                                      \
    F(result, Result, I32, Int)                                                                    \
    F(width, Width, U16, Int)                                                                      \
    F(height, Height, U16, Int)                                                                    \
    F(bitsPerPixel, BitsPerPixel, U16, Int)                                                        \
    F(pitch, Pitch, I32, Int)                                                                      \
    F(frame, Frame, U64, Hash)

#define R3D_TRACE_NEW_TEXTURE_FIELDS(F)                                                            \
    F(context, Context, U32, Context)                                                              \
    F(reserved, Reserved, I32, Int)                                                                \
    F(bitsPerPixel, BitsPerPixel, I32, Int)                                                        \
    F(width, Width, I32, Int)                                                                      \
    F(height, Height, I32, Int)                                                                    \
    F(result, Result, U32, Texture)

// data: height rows of width 32-bit texels.
#define R3D_TRACE_LOAD_TEXTURE_FIELDS(F)                                                           \
    F(context, Context, U32, Context)                                                              \
    F(sourceBits, SourceBits, I32, Int)                                                            \
    F(textureBits, TextureBits, I32, Int)                                                          \
    F(reserved0, Reserved0, I32, Int)                                                              \
    F(width, Width, I32, Int)                                                                      \
    F(height, Height, I32, Int)                                                                    \
    F(pitch, Pitch, I32, Int)                                                                      \
    F(texture, Texture, U32, Texture)                                                              \
    F(reserved1, Reserved1, I32, Int)                                                              \
    F(pixels, Pixels, U64, Pointer)                                                                \
    F(data, Data, U32, Blob)                                                                       \
    F(result, Result, I32, Result)

#define R3D_TRACE_FREE_TEXTURE_FIELDS(F)                                                           \
    F(context, Context, U32, Context)                                                              \
    F(texture, Texture, U32, Texture)                                                              \
    F(result, Result, I32, Result)

// The buffers are blocks of width x height 32-bit words each.
#define R3D_TRACE_CONTEXT_SEEN_FIELDS(F)                                                           \
    F(context, Context, U32, Context)                                                              \
    F(width, Width, I32, Int)                                                                      \
    F(height, Height, I32, Int)                                                                    \
    F(bufferOption, BufferOption, U32, BufferOption)                                               \
    F(bits, Bits, U32, Bits)                                                                       \
    F(depthFunction, DepthFunction, U32, DepthFunction)                                            \
    F(sourceBlend, SourceBlend, U32, Blend)                                                        \
    F(destinationBlend, DestinationBlend, U32, Blend)                                              \
    F(drawColour, DrawColour, U32, Colour)                                                         \
    F(clearColour, ClearColour, U32, Colour)                                                       \
    F(alphaReference, AlphaReference, U32, Int)                                                    \
    F(texture, Texture, U32, Texture)                                                              \
    F(viewportLeft, ViewportLeft, I32, Int)                                                        \
    F(viewportTop, ViewportTop, I32, Int)                                                          \
    F(viewportRight, ViewportRight, I32, Int)                                                      \
    F(viewportBottom, ViewportBottom, I32, Int)                                                    \
    F(drawBuffer, DrawBuffer, U32, Blob)                                                           \
    F(shownBuffer, ShownBuffer, U32, Blob)                                                         \
    F(depthBuffer, DepthBuffer, U32, Blob)
