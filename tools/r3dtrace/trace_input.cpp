// Loading traces for the commands.
#include "trace_input.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace r3dtrace {

FILE *OpenFrameList(const char *output) {
    std::error_code failed;
    std::filesystem::create_directories(output, failed);
    if (failed) {
        fprintf(stderr, "r3dtrace replay: cannot make %s: %s\n", output, failed.message().c_str());
        return nullptr;
    }
    const std::string list = (std::filesystem::path(output) / "frames.txt").string();
    FILE *manifest = fopen(list.c_str(), "w");
    if (manifest == nullptr)
        fprintf(stderr, "r3dtrace replay: cannot write %s: %s\n", list.c_str(), strerror(errno));
    return manifest;
}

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

size_t TraceContextCount(const std::vector<uint8_t> &bytes) {
    namespace tf = r3d::tracefile;
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, bytes.data(), bytes.size(), &error)) return 0;
    std::set<int64_t> contexts;
    tf::TraceCall call;
    while (tf::NextCall(reader, &call, &error) == tf::ReadStatus::Call) {
        if (call.call.kind == tf::CallKind::CreateRC &&
            call.call.values[tf::create_rc::kResult] != 0)
            contexts.insert(call.call.values[tf::create_rc::kResult]);
        if (call.call.kind == tf::CallKind::ContextSeen) contexts.insert(call.call.values[0]);
    }
    return contexts.size();
}

void ReportStop(const char *path, const r3d::tracefile::ReadError &error) {
    fprintf(stderr, "r3dtrace: %s: reading stopped at byte %llu: %s\n", path,
            static_cast<unsigned long long>(error.offset), error.message);
}

} // namespace r3dtrace
