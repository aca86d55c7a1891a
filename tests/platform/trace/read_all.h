// Test helpers for traces: a per-process temporary path, and a whole trace
// read into a list of calls with the error that ended it.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "trace_reader.h"

#include "process_id.h"

namespace r3d_test {

inline std::string TempTracePath(const std::string &name) {
    return ::testing::TempDir() + "r3d_" + std::to_string(TestProcessId()) + "_" + name;
}

struct ReadBack {
    std::vector<uint8_t> bytes;
    r3d::tracefile::TraceReader reader;
    std::vector<r3d::tracefile::TraceCall> calls;
    bool opened = false;
    bool ended = false; // reached the end cleanly
    r3d::tracefile::ReadError error{};
};

// Reads every call of bytes (kept in out.bytes, which the blobs point into).
inline void ReadAll(std::vector<uint8_t> bytes, ReadBack &out) {
    using namespace r3d::tracefile;
    out.bytes = std::move(bytes);
    out.calls.clear();
    out.opened = OpenTrace(out.reader, out.bytes.data(), out.bytes.size(), &out.error);
    if (!out.opened) return;
    TraceCall call;
    ReadStatus status;
    while ((status = NextCall(out.reader, &call, &out.error)) == ReadStatus::Call)
        out.calls.push_back(call);
    out.ended = status == ReadStatus::End;
}

inline bool ReadAllFile(const std::string &path, ReadBack &out) {
    std::vector<uint8_t> bytes;
    char message[256];
    if (!r3d::tracefile::ReadWholeFile(path.c_str(), bytes, message, sizeof message)) return false;
    ReadAll(std::move(bytes), out);
    return true;
}

} // namespace r3d_test
