// Loading traces for the commands.
#include "trace_input.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "frame_marks.h"

namespace r3dtrace {

FILE *OpenFrameList(const char *output) {
    std::error_code failed;
    // This overload reports through failed instead of throwing. Its bool result is false for a
    // folder that already exists, so only the error code tells failure.
    std::filesystem::create_directories(output, failed);
    if (failed) {
        fprintf(stderr, "r3dtrace replay: cannot make %s: %s\n", output, failed.message().c_str());
        return nullptr;
    }
    const std::string list = (std::filesystem::path(output) / "frames.txt").string();
    // Mode "w" empties a list left by an earlier replay; the caller closes the returned file.
    FILE *manifest = fopen(list.c_str(), "w");
    if (manifest == nullptr)
        fprintf(stderr, "r3dtrace replay: cannot write %s: %s\n", list.c_str(), strerror(errno));
    return manifest;
}

// Keep bytes alive and unchanged while reader is in use, since later NextCall calls are handed
// only the reader.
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

// Walks the trace with a reader of its own, so the caller's reading position does not move.
size_t TraceContextCount(const std::vector<uint8_t> &bytes) {
    namespace tf = r3d::tracefile;
    tf::TraceReader reader;
    tf::ReadError error{};
    if (!tf::OpenTrace(reader, bytes.data(), bytes.size(), &error)) return 0;
    FrameNumbering numbering;
    tf::TraceCall call;
    // A read error ends the loop just as the end of the trace does, with no message, leaving the
    // count reached so far.
    while (tf::NextCall(reader, &call, &error) == tf::ReadStatus::Call)
        NumberCall(numbering, call.call);
    // The peak, not the total: two contexts made, one deleted and another made give 2, not 3.
    return numbering.mostOpen;
}

void ReportStop(const char *path, const r3d::tracefile::ReadError &error) {
    fprintf(stderr, "r3dtrace: %s: reading stopped at byte %llu: %s\n", path,
            static_cast<unsigned long long>(error.offset), error.message);
}

} // namespace r3dtrace
