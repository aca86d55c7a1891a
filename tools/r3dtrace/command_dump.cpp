// r3dtrace dump FILE [--frames A-B]: one line per call: its index, frame,
// context, the call with its codes named, its result.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "call_text.h"
#include "commands.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// "A-B" or "A": inclusive frame numbers.
bool ParseFrames(const char *text, uint32_t &first, uint32_t &last) {
    char *end = nullptr;
    unsigned long a = strtoul(text, &end, 10);
    if (end == text) return false;
    unsigned long b = a;
    if (*end == '-') {
        const char *second = end + 1;
        b = strtoul(second, &end, 10);
        if (end == second) return false;
    }
    if (*end != '\0' || a > b || b > 0xFFFFFFFFul) return false;
    first = static_cast<uint32_t>(a);
    last = static_cast<uint32_t>(b);
    return true;
}

} // namespace

int RunDump(int argc, char **argv) {
    const char *path = nullptr;
    uint32_t first = 0, last = 0xFFFFFFFFu;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            if (!ParseFrames(argv[++i], first, last)) {
                fprintf(stderr, "r3dtrace dump: --frames wants A-B, got %s\n", argv[i]);
                return kExitBad;
            }
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            fprintf(stderr, "usage: r3dtrace dump FILE [--frames A-B]\n");
            return kExitBad;
        }
    }
    if (path == nullptr) {
        fprintf(stderr, "usage: r3dtrace dump FILE [--frames A-B]\n");
        return kExitBad;
    }
    std::vector<uint8_t> bytes;
    tf::TraceReader reader;
    if (!LoadTrace(path, bytes, reader)) return kExitBad;
    tf::TraceCall call;
    tf::ReadError error{};
    tf::ReadStatus status;
    while ((status = tf::NextCall(reader, &call, &error)) == tf::ReadStatus::Call) {
        if (call.frame < first) continue;
        if (call.frame > last) break;
        const int64_t context = tf::NamedContext(call.call);
        printf("%llu frame=%u context=%llu %s\n", static_cast<unsigned long long>(call.index),
               call.frame, static_cast<unsigned long long>(context),
               CallText(reader, call.call).c_str());
    }
    if (status == tf::ReadStatus::Error) {
        fflush(stdout);
        ReportStop(path, error);
        return kExitBad;
    }
    return kExitSame;
}

} // namespace r3dtrace
