// Writing a trace: the header, call records and data blocks through a
// buffer that goes to the file when it fills and at every frame mark, so a
// program that crashes leaves a file readable up to its last whole record
// on disk. Each distinct data block is written once; calls name it by number.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <unordered_map>
#include <vector>

#include "trace_format.h"
#include "trace_hash.h"

namespace r3d::tracefile {

struct BlobKey {
    Hash128 hash;
    uint64_t size;
    bool operator==(const BlobKey &other) const = default;
};

struct BlobKeyHash {
    size_t operator()(const BlobKey &key) const { return static_cast<size_t>(key.hash.low); }
};

struct TraceWriter {
    FILE *file = nullptr;
    std::vector<uint8_t> buffer; // whole records waiting for the file
    std::vector<uint8_t> gather; // a block read at its stride, made contiguous
    std::unordered_map<BlobKey, uint32_t, BlobKeyHash> blobs;
    uint32_t nextBlob = 1;
    bool failed = false; // a write failed; nothing more is written
};

// Takes file (opened for binary writing) and writes the header.
bool BeginTrace(TraceWriter &writer, FILE *file);
// The number of a block of rows x used bytes, each row stride bytes after
// the one before (stride == used: one contiguous block); written when the
// trace has not held it before. 0 when the block is too large to keep or
// the write failed.
uint32_t WriteBlob(TraceWriter &writer, const void *base, size_t stride, size_t used, size_t rows);
void WriteCall(TraceWriter &writer, const Call &call);
// Hands the buffer to the file and the file to the system.
bool FlushTrace(TraceWriter &writer);
// Flushes and closes the file; false when a write, the flush or the close
// failed, now or before.
bool EndTrace(TraceWriter &writer);

// The bytes of one record of a call, for tests and tools that build traces.
void EncodeCall(const Call &call, std::vector<uint8_t> &out);

} // namespace r3d::tracefile
