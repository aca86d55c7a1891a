// The trace writer: records encoded into a buffer, blocks kept once by their
// 128-bit hash and size.
#include "trace_writer.h"

#include <string.h>

namespace r3d::tracefile {
namespace {

// A threshold rather than a hard limit: WriteCall appends first and drains afterwards, so the
// buffer may pass it by part of one call record.
constexpr size_t kBufferBytes = 1u << 20;

// Low byte first on every host, as GetLittle reads it. Bytes above the width are dropped: -1 in 4
// bytes is FF FF FF FF, which the reader's Widen turns back into -1 for an I32.
void PutLittle(std::vector<uint8_t> &out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutLittleAt(uint8_t *at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The first short write sets failed for good, so no later record can land behind a torn one.
bool WriteOut(TraceWriter &writer, const void *bytes, size_t size) {
    if (writer.failed) return false;
    if (size > 0 && fwrite(bytes, 1, size, writer.file) != size) writer.failed = true;
    return !writer.failed;
}

// The buffer is emptied even when the write fails; its records are then lost.
bool DrainBuffer(TraceWriter &writer) {
    bool written = WriteOut(writer, writer.buffer.data(), writer.buffer.size());
    writer.buffer.clear();
    return written;
}

} // namespace

// Appends to out and keeps what it holds; a kind without a layout adds nothing.
void EncodeCall(const Call &call, std::vector<uint8_t> &out) {
    const CallLayout *layout = LayoutOf(call.kind);
    if (layout == nullptr) return;
    size_t start = out.size();
    PutLittle(out, layout->bodySize, 4);
    out.push_back(static_cast<uint8_t>(call.kind));
    for (uint8_t i = 0; i < layout->fieldCount; ++i)
        PutLittle(out, static_cast<uint64_t>(call.values[i]), WireSize(layout->fields[i].wire));
    // start + 5 skips the length and the kind byte. The pointer is taken only now, since the
    // appends above may have moved the vector's storage.
    uint32_t check =
        RecordCheck(static_cast<uint8_t>(call.kind), out.data() + start + 5, layout->bodySize);
    PutLittle(out, check, 4);
}

bool BeginTrace(TraceWriter &writer, FILE *file) {
    writer.file = file;
    writer.buffer.reserve(kBufferBytes);
    uint8_t header[kHeaderSize] = {};
    memcpy(header, kMagic, sizeof kMagic);
    PutLittleAt(header + 8, kVersion, 2);
    PutLittleAt(header + 10, 0, 2); // reserved
    PutLittleAt(header + 12, 0, 4); // flags
    return WriteOut(writer, header, sizeof header) && FlushTrace(writer);
}

uint32_t WriteBlob(TraceWriter &writer, const void *base, size_t stride, size_t used, size_t rows) {
    // Dividing the limit avoids an overflow in used * rows; no rows at all make a valid empty
    // block.
    if (writer.failed || (rows != 0 && used > kMaxBlobBytes / rows)) return 0;
    size_t size = used * rows;
    const uint8_t *bytes = static_cast<const uint8_t *>(base);
    if (stride != used && rows > 1) {
        writer.gather.resize(size);
        for (size_t row = 0; row < rows; ++row)
            memcpy(writer.gather.data() + row * used, bytes + row * stride, used);
        bytes = writer.gather.data();
    }
    // Equal hash and size count as the same block; the bytes themselves are not compared.
    BlobKey key{HashBytes128(bytes, size), size};
    auto found = writer.blobs.find(key);
    if (found != writer.blobs.end()) return found->second;

    uint32_t id = writer.nextBlob;
    uint8_t head[kRecordHeadSize + 4];
    // The length counts the 4-byte number too: a block of 100 bytes is announced as 104.
    PutLittleAt(head, size + 4, 4);
    head[4] = static_cast<uint8_t>(CallKind::Blob);
    PutLittleAt(head + 5, id, 4);
    uint8_t tail[kRecordTailSize];
    PutLittleAt(tail, RecordCheck(head[4], head + 5, 4, bytes, size), 4);
    // Draining first keeps file order equal to call order, so a block never overtakes records made
    // before it.
    if (writer.buffer.size() + sizeof head + size + sizeof tail > kBufferBytes) {
        // Too big for what is left: the buffer first, then the block straight to the file.
        if (!DrainBuffer(writer) || !WriteOut(writer, head, sizeof head) ||
            !WriteOut(writer, bytes, size) || !WriteOut(writer, tail, sizeof tail))
            return 0;
    } else {
        writer.buffer.insert(writer.buffer.end(), head, head + sizeof head);
        writer.buffer.insert(writer.buffer.end(), bytes, bytes + size);
        writer.buffer.insert(writer.buffer.end(), tail, tail + sizeof tail);
    }
    // Registered only once written or buffered, so a failed block uses up no number and the
    // reader's gapless count holds.
    writer.blobs.emplace(key, id);
    writer.nextBlob += 1;
    return id;
}

// Reports nothing itself; a failed drain shows in writer.failed and in EndTrace's result.
void WriteCall(TraceWriter &writer, const Call &call) {
    if (writer.failed) return;
    EncodeCall(call, writer.buffer);
    if (writer.buffer.size() >= kBufferBytes) DrainBuffer(writer);
}

bool FlushTrace(TraceWriter &writer) {
    if (!DrainBuffer(writer)) return false;
    if (fflush(writer.file) != 0) writer.failed = true;
    return !writer.failed;
}

bool EndTrace(TraceWriter &writer) {
    if (writer.file == nullptr) return !writer.failed;
    // Kept rather than returned at once, so the file is closed even when the flush fails.
    bool flushed = FlushTrace(writer);
    // The close writes what the C library still holds: its failure loses
    // the end of the trace as surely as a failed write.
    bool closed = fclose(writer.file) == 0;
    // Makes a second EndTrace skip the closed file and just repeat whether anything failed.
    writer.file = nullptr;
    writer.buffer.clear();
    writer.blobs.clear();
    writer.nextBlob = 1;
    if (!closed) writer.failed = true;
    return flushed && closed;
}

} // namespace r3d::tracefile
