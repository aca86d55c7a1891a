// The trace reader over fuzzed files: every record read, every data block a
// call names looked at, each call turned into the tool's text and numbered
// into its frame, and each block decoded as dump --data shows it, whole and
// cut short (the decoder must hold to the block's size, whatever the call
// says), so that a crafted length, count or number that slips past the
// checks shows up as an out-of-bounds read under AddressSanitizer.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "call_text.h"
#include "data_decode.h"
#include "frame_marks.h"
#include "trace_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    namespace tf = r3d::tracefile;
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, data, size, &error)) return 0;
    tf::TraceCall call;
    uint64_t sum = 0;
    size_t previous = 0;
    tf::ReadStatus status;
    r3dtrace::FrameNumbering numbering;
    std::string text;
    while ((status = tf::NextCall(reader, &call, &error)) == tf::ReadStatus::Call) {
        text = r3dtrace::CallText(reader, call.call);
        sum += text.size();
        sum += r3dtrace::NumberCall(numbering, call.call).frame;
        // Calls come in file order, each record wholly before the next.
        if (call.offset < tf::kHeaderSize || call.offset < previous || call.offset >= reader.offset)
            __builtin_trap();
        previous = reader.offset;
        const tf::CallLayout *layout = tf::LayoutOf(call.call.kind);
        if (layout == nullptr) __builtin_trap();
        for (uint8_t i = 0; i < layout->fieldCount; ++i) {
            if (layout->fields[i].meaning != tf::Meaning::Blob) continue;
            tf::BlobView blob = tf::TraceBlob(reader, call.call.values[i]);
            if (blob.size > 0) sum += blob.bytes[0] + blob.bytes[blob.size - 1];
            int64_t expected = tf::ExpectedDataBytes(call.call, i);
            if (blob.size > 0 && expected != static_cast<int64_t>(blob.size)) __builtin_trap();
            // A big block's text is big: only its first part, whole, one
            // byte short and halved,
            // each copied to a heap block of its own size, so that a read
            // past it is the sanitizer's (in the file, the next record's
            // bytes lie right behind it).
            constexpr size_t kDecoded = 1u << 16;
            const size_t shown = blob.size < kDecoded ? blob.size : kDecoded;
            for (size_t size : {shown, shown - (shown > 0), shown / 2}) {
                const std::vector<uint8_t> alone(blob.bytes, blob.bytes + size);
                text.clear();
                r3dtrace::DecodeData(call.call, i, call.call.values[i],
                                     tf::BlobView{alone.data(), alone.size()}, text);
                sum += text.size();
            }
        }
    }
    // Everything before the error was read: it names the record where
    // reading stopped, never one before or after it.
    if (status == tf::ReadStatus::Error && error.offset != reader.offset) __builtin_trap();
    if (status == tf::ReadStatus::End && reader.offset != size) __builtin_trap();
    return static_cast<int>(sum & 0);
}
