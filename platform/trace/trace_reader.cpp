// The trace reader. Records are taken only whole: a length that runs past
// the end is a cut trace, a check word that does not match a damaged one,
// and a call whose fields contradict each other (a blob that does not
// exist, data of another size than the call describes) a crafted one.
#include "trace_reader.h"

#include <stdio.h>
#include <string.h>

#include "trace_hash.h"

namespace r3d::tracefile {
namespace {

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of at matters: the bytes 2C 01 give 0x2C + (0x01 << 8) = 300. At most 8 bytes, since a
// wider shift would be undefined; the caller has checked that they are there.
uint64_t GetLittle(const uint8_t *at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= uint64_t{at[i]} << (8 * i);
    return value;
}

// Undoes the narrowing of a field to its wire width. Only I32 is sign-extended: the raw bits
// 0xFFFFFFFF become -1 as I32 but 4294967295 as U32. A U64 with its top bit set comes out
// negative.
int64_t Widen(uint64_t raw, Wire wire) {
    switch (wire) {
    case Wire::U8: return static_cast<int64_t>(raw & 0xFF);
    case Wire::U16: return static_cast<int64_t>(raw & 0xFFFF);
    case Wire::I32: return static_cast<int32_t>(static_cast<uint32_t>(raw));
    case Wire::U32: return static_cast<int64_t>(raw & 0xFFFFFFFFu);
    case Wire::U64: return static_cast<int64_t>(raw);
    }
    return 0;
}

// Returns Error so that a caller can report and leave in one statement. Format may use only %llu,
// at most twice: the typed parameters widen each number before it reaches snprintf's variable
// arguments.
ReadStatus Fail(ReadError *error, size_t offset, const char *format, unsigned long long a = 0,
                unsigned long long b = 0) {
    if (error != nullptr) {
        error->offset = offset;
        snprintf(error->message, sizeof error->message, format, a, b);
    }
    return ReadStatus::Error;
}

// A call's blob fields against the blobs read so far and the call's own
// description of its data.
ReadStatus CheckData(const TraceReader &reader, const Call &call, const CallLayout &layout,
                     size_t offset, ReadError *error) {
    for (uint8_t i = 0; i < layout.fieldCount; ++i) {
        if (layout.fields[i].meaning != Meaning::Blob) continue;
        int64_t id = call.values[i];
        // 0 names no block, so there is no size to compare.
        if (id == 0) continue;
        // Only blocks already read count, so a block's record must come before the first call that
        // names it. This also keeps the index id - 1 below in range.
        if (id < 0 || static_cast<uint64_t>(id) > reader.blobs.size())
            return Fail(error, offset, "call names data block %llu, which the trace lacks",
                        static_cast<unsigned long long>(id));
        // A negative result means no size fits the call's arguments; the call is refused and the
        // message shows 0.
        int64_t expected = ExpectedDataBytes(call, i);
        size_t size = reader.blobs[static_cast<size_t>(id - 1)].size;
        if (expected < 0 || static_cast<uint64_t>(expected) != size)
            return Fail(error, offset,
                        "call's data block holds %llu bytes where its arguments describe %llu",
                        size, expected < 0 ? 0ull : static_cast<unsigned long long>(expected));
    }
    return ReadStatus::Call;
}

} // namespace

bool OpenTrace(TraceReader &reader, const uint8_t *data, size_t size, ReadError *error) {
    // Drops the views and counts of an earlier trace, so a reader can be used again. The data is
    // borrowed, not copied, and must outlive the reader and every view taken from it.
    reader = TraceReader{};
    reader.data = data;
    reader.size = size;
    // The size is tested first, which keeps memcmp and the version read within the data.
    if (size < kHeaderSize || memcmp(data, kMagic, sizeof kMagic) != 0) {
        Fail(error, 0, "not a trace: no trace header");
        return false;
    }
    uint64_t version = GetLittle(data + 8, 2);
    if (version != kVersion) {
        Fail(error, 8, "trace format version %llu; this reader reads version %llu", version,
             kVersion);
        return false;
    }
    reader.offset = kHeaderSize;
    return true;
}

// Takes in blob records until a call, the end or an error comes. The offset moves only past a
// record that passed every check, so after an error it still names the refused record and another
// call fails there again.
ReadStatus NextCall(TraceReader &reader, TraceCall *out, ReadError *error) {
    for (;;) {
        size_t at = reader.offset;
        size_t left = reader.size - at;
        if (left == 0) return ReadStatus::End;
        if (left < kRecordHeadSize + kRecordTailSize)
            return Fail(error, at, "trace cut short: %llu bytes of a record", left);
        uint64_t bodySize = GetLittle(reader.data + at, 4);
        uint8_t kind = reader.data[at + 4];
        // The body is compared with what is left after head and tail, rather than added to the
        // offset, so a huge length cannot wrap. The test above keeps the subtraction from going
        // below zero.
        if (bodySize > left - kRecordHeadSize - kRecordTailSize)
            return Fail(error, at, "trace cut short: a record of %llu bytes, %llu left", bodySize,
                        left - kRecordHeadSize - kRecordTailSize);
        const uint8_t *body = reader.data + at + kRecordHeadSize;
        uint32_t check = static_cast<uint32_t>(GetLittle(body + bodySize, 4));
        // The check covers kind and body but not the length; a wrong length moves both the hashed
        // range and the place the check word is read from.
        if (check != RecordCheck(kind, body, bodySize))
            return Fail(error, at, "damaged record (kind %llu): its check word does not match",
                        kind);
        size_t next = at + kRecordHeadSize + bodySize + kRecordTailSize;

        if (kind == static_cast<uint8_t>(CallKind::Blob)) {
            if (bodySize < 4) return Fail(error, at, "blob record of %llu bytes", bodySize);
            uint64_t id = GetLittle(body, 4);
            // Blocks are numbered 1, 2, 3 in file order without gaps, which lets the number serve
            // as an index: with two blocks held, only 3 is accepted.
            if (id != reader.blobs.size() + 1)
                return Fail(error, at, "data block %llu out of order (expected %llu)", id,
                            reader.blobs.size() + 1);
            if (bodySize - 4 > kMaxBlobBytes)
                return Fail(error, at, "data block of %llu bytes", bodySize - 4);
            // The view points into the trace's own bytes; nothing is copied.
            reader.blobs.push_back(BlobView{body + 4, static_cast<size_t>(bodySize - 4)});
            reader.offset = next;
            continue;
        }
        const CallLayout *layout = LayoutOf(kind);
        if (layout == nullptr) return Fail(error, at, "unknown record kind %llu", kind);
        // The field loop below has no bounds check of its own and relies on this exact match.
        if (bodySize != layout->bodySize)
            return Fail(error, at, "call record of %llu bytes where its kind has %llu", bodySize,
                        layout->bodySize);
        TraceCall call{};
        call.call.kind = static_cast<CallKind>(kind);
        const uint8_t *field = body;
        for (uint8_t i = 0; i < layout->fieldCount; ++i) {
            size_t width = WireSize(layout->fields[i].wire);
            call.call.values[i] = Widen(GetLittle(field, width), layout->fields[i].wire);
            field += width;
        }
        // Checked before the counters move, so a refused call takes no index and ends no frame.
        if (CheckData(reader, call.call, *layout, at, error) != ReadStatus::Call)
            return ReadStatus::Error;
        call.index = reader.callIndex++;
        call.frame = reader.frame;
        call.offset = at;
        // A frame mark belongs to the frame it closes: in frame 4 the mark itself is given 4, and
        // the call after it 5.
        if (IsFrameMark(call.call)) reader.frame += 1;
        reader.offset = next;
        if (out != nullptr) *out = call;
        return ReadStatus::Call;
    }
}

BlobView TraceBlob(const TraceReader &reader, int64_t id) {
    if (id <= 0 || static_cast<uint64_t>(id) > reader.blobs.size()) return BlobView{nullptr, 0};
    return reader.blobs[static_cast<size_t>(id - 1)];
}

bool ReadWholeFile(const char *path, std::vector<uint8_t> &bytes, char *message, size_t capacity) {
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        snprintf(message, capacity, "%s: cannot open", path);
        return false;
    }
    bytes.clear();
    uint8_t chunk[1 << 16];
    size_t got;
    // Grown as the bytes arrive, never from a size announced beforehand.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread gives 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before fclose. After an error, bytes keeps what had arrived.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) snprintf(message, capacity, "%s: read error", path);
    return !failed;
}

} // namespace r3d::tracefile
