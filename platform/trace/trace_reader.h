// Reading a trace held in memory: the header, then one call at a time with
// its index and frame number, the data blocks taken in as they come. Every
// count and length is checked against the bytes that are there, so a cut,
// damaged or crafted file ends with an error naming the offset where reading
// stopped, and nothing is allocated beyond what the file's size allows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "trace_format.h"

namespace r3d::tracefile {

struct BlobView {
    const uint8_t *bytes;
    size_t size;
};

struct TraceReader {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t offset = 0;           // of the next record
    uint64_t callIndex = 0;      // of the next call
    uint32_t frame = 0;          // the frame the next call belongs to
    std::vector<BlobView> blobs; // blob n at n - 1
};

struct ReadError {
    size_t offset; // where reading stopped
    char message[160];
};

enum class ReadStatus { Call, End, Error };

struct TraceCall {
    Call call;
    uint64_t index;
    uint32_t frame;
    size_t offset; // of its record
};

// False, with the error, when data does not start with a trace header this
// reader knows.
bool OpenTrace(TraceReader &reader, const uint8_t *data, size_t size, ReadError *error);
ReadStatus NextCall(TraceReader &reader, TraceCall *out, ReadError *error);
// A blob named by a call; an empty view for 0.
BlobView TraceBlob(const TraceReader &reader, int64_t id);

// A whole file read into memory; false with a message when it cannot be.
bool ReadWholeFile(const char *path, std::vector<uint8_t> &bytes, char *message, size_t capacity);

} // namespace r3d::tracefile
