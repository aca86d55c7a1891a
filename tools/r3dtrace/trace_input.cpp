// Loading traces for the commands.
#include "trace_input.h"

#include <stdio.h>

namespace r3dtrace {

bool LoadTrace(const char *path, std::vector<uint8_t> &bytes, r3d::tracefile::TraceReader &reader) {
    char message[512];
    if (!r3d::tracefile::ReadWholeFile(path, bytes, message, sizeof message)) {
        fprintf(stderr, "r3dtrace: %s\n", message);
        return false;
    }
    r3d::tracefile::ReadError error{};
    if (!r3d::tracefile::OpenTrace(reader, bytes.data(), bytes.size(), &error)) {
        ReportStop(path, error);
        return false;
    }
    return true;
}

void ReportStop(const char *path, const r3d::tracefile::ReadError &error) {
    fprintf(stderr, "r3dtrace: %s: reading stopped at byte %llu: %s\n", path,
            static_cast<unsigned long long>(error.offset), error.message);
}

} // namespace r3dtrace
