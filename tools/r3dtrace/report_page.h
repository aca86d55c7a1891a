// The report's page: one HTML file with its style, its script and the
// trace's data inline (the pictures are PNG files beside it), so that it
// opens from disk with no server and no network.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace r3dtrace {

struct ReportFrame {
    uint32_t frame;                    // the trace's frame number of its mark
    std::string name;                  // the mark's file name, as the host numbered it
    std::string thumbnail;             // relative to the page
    uint64_t firstCall, mark;          // the frame's calls run from firstCall to mark
    bool listed;                       // its calls are in the page
    std::vector<uint64_t> timeByKind;  // nanoseconds, by CallSlot
    std::vector<uint64_t> countByKind; // calls, by CallSlot
};

struct ReportCall {
    uint64_t index;
    uint32_t frame;
    uint8_t slot; // CallSlot of its kind
    std::string text;
    uint64_t nanoseconds;
    int64_t snapshot; // into ReportData::snapshots; -1 for none
    int64_t state;    // into ReportData::states; -1 for none
};

struct ReportData {
    std::string title;
    std::vector<std::string> kindNames; // by CallSlot
    std::vector<ReportFrame> frames;
    std::vector<ReportCall> calls;      // the listed frames' calls, in order
    std::vector<std::string> snapshots; // file names relative to the page
    std::vector<std::string> states;    // the state text, one per distinct state
    std::vector<std::pair<std::string, std::string>> statistics; // name, value
    std::vector<std::string> notes; // what the report left out, and why
};

// The page as text.
std::string ReportPage(const ReportData &data);

} // namespace r3dtrace
