// r3dtrace dump FILE [--data] [--calls A-B] [--frames A-B]: one line per
// call: its index, the host's frame number, the context, the call with its
// codes named, its result; with --data each data block decoded below the
// first call that names it.
#include <stdio.h>

#include <set>
#include <string>

#include "call_selection.h"
#include "call_text.h"
#include "commands.h"
#include "data_decode.h"
#include "frame_marks.h"
#include "options.h"
#include "trace_input.h"

namespace r3dtrace {
namespace {

namespace tf = r3d::tracefile;

// The call's blocks below its line; a block shown already (the trace keeps
// each distinct block once, so a bitmap drawn every frame is one block)
// names the call it was shown at.
void PrintData(const tf::TraceReader &reader, const tf::TraceCall &call, std::set<int64_t> &shown) {
    const tf::CallLayout *layout = tf::LayoutOf(call.call.kind);
    std::string text;
    for (uint8_t i = 0; layout != nullptr && i < layout->fieldCount; ++i) {
        const int64_t id = call.call.values[i];
        if (layout->fields[i].meaning != tf::Meaning::Blob || id == 0) continue;
        if (!shown.insert(id).second) {
            text += "    ";
            text += DataLabel(call.call, i);
            text += " #" + std::to_string(id) + ": shown above\n";
            continue;
        }
        DecodeData(call.call, i, id, tf::TraceBlob(reader, id), text);
    }
    fputs(text.c_str(), stdout);
}

} // namespace

int RunDump(int argc, char **argv) {
    ParsedOptions options;
    switch (ParseOptions(kDumpCommand, argc, argv, &options)) {
    case ParseResult::Help: PrintCommandHelp(kDumpCommand, stdout); return kExitSame;
    case ParseResult::Bad: return kExitBad;
    case ParseResult::Ok: break;
    }
    CallSelection selection;
    if (!ParseSelection(kDumpCommand, options, &selection)) return kExitBad;
    const bool data = OptionValue(kDumpCommand, options, "--data") != nullptr;
    const char *path = options.operands[0];
    std::vector<uint8_t> bytes;
    tf::TraceReader reader;
    if (!LoadTrace(path, bytes, reader)) return kExitBad;
    FrameNumbering numbering;
    std::set<int64_t> shown;
    tf::TraceCall call;
    tf::ReadError error{};
    tf::ReadStatus status;
    while ((status = tf::NextCall(reader, &call, &error)) == tf::ReadStatus::Call) {
        if (PastSelection(selection, call.index)) break;
        const CallFrame frame = NumberCall(numbering, call.call);
        if (!Selected(selection, call.index, frame)) continue;
        const int64_t context = tf::NamedContext(call.call);
        printf("%llu frame=%u context=%llu %s\n", static_cast<unsigned long long>(call.index),
               frame.frame, static_cast<unsigned long long>(context),
               CallText(reader, call.call).c_str());
        if (data) PrintData(reader, call, shown);
    }
    if (status == tf::ReadStatus::Error) {
        fflush(stdout);
        ReportStop(path, error);
        return kExitBad;
    }
    return kExitSame;
}

} // namespace r3dtrace
