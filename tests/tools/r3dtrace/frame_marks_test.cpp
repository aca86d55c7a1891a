// The host's frame numbers of a trace's marks: a double-buffered host reads
// each frame back before it presents it, a single-buffered one after, and
// both must number the read-back as the frame it wrote (the demo's
// frame_NNNN.png); a context made anew after the last one closed carries
// on the count, contexts open at once count apart; a second read-back of
// one frame gets a file of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_marks.h"
#include "r3d.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;
using r3dtrace::CallFrame;
using r3dtrace::MarkKind;

// The created handle travels in the record's result, since a creation hands it back rather than
// taking it. A handle of 0 therefore stands for a creation that gave no context, which the table
// uses as Create(0, ...).
tf::Call Create(int64_t handle, int64_t option) {
    return tf::ToCall(
        tf::record::CreateRC{.option = option, .width = 8, .height = 8, .result = handle});
}
tf::Call Swap(int64_t context) {
    return tf::ToCall(tf::record::SwapBuffers{.context = context, .width = 8, .height = 8});
}
// The result of 1 makes this a read-back that succeeded, so it counts as a mark. The second test
// sets that value to 0 to get a failed one.
tf::Call Read(int64_t context) {
    return tf::ToCall(tf::record::GetBuffers{
        .context = context, .what = R3dDrawingColourBuffer, .result = 1, .width = 8});
}
// Any call that neither swaps nor reads back would do here; it shows which frame an unmarked call
// belongs to.
tf::Call Draw(int64_t context) {
    return tf::ToCall(tf::record::ClearBuffers{.context = context, .mask = 1});
}
tf::Call Delete(int64_t context) { return tf::ToCall(tf::record::DeleteRC{.context = context}); }
tf::Call SetBuffering(int64_t context, int64_t option) {
    return tf::ToCall(
        tf::record::SetState{.context = context, .code = R3dBufferOption, .value = option});
}

// What NumberCall must give for the call at the same index. The frame is checked for unmarked
// calls too, where it is the frame being drawn at that moment.
struct Expected {
    MarkKind mark;
    // repeat counts the earlier read-backs of the same frame, so the first has 0. File names count
    // from one instead: repeat 1 gives frame_0000_read_2.png.
    uint32_t context, frame, repeat;
    // Null for a call without a mark, whose file name is not checked.
    const char *file; // with the trace's context count
};

struct Case {
    const char *name;
    std::vector<tf::Call> calls;
    // Handed to FrameFileName as it stands, not worked out from the calls. When true the name
    // carries the context, as in frame_0000_c5_swap.png.
    bool severalContexts;
    std::vector<Expected> expected;
};

const MarkKind S = MarkKind::Swap, R = MarkKind::ReadBack, N = MarkKind::None;

// A swap takes the current count as its frame and then raises the count. A double-buffered
// read-back takes the count as it is, a single-buffered one the frame just swapped: after one
// Swap(5) the count is 1, so Read(5) gives 0 while the next Draw(5) gives 1. Before any swap there
// is no earlier frame, so a single-buffered read-back gives 0 as well, and the one after the first
// swap is then already repeat 1.
std::vector<Case> Cases() {
    // Context 7 starts at 1 when 5 was deleted after one swap, but at 0 when 5 is still open. In
    // that last case 5 has swapped twice, so its double-buffered read-back is frame 2, whatever 7
    // did in between.
    return {
        {"double-buffered host reads, then presents",
         {Create(5, R3dDoubleBuffered), Draw(5), Read(5), Swap(5), Draw(5), Read(5), Swap(5)},
         false,
         {{N, 5, 0, 0, nullptr},
          {N, 5, 0, 0, nullptr},
          {R, 5, 0, 0, "frame_0000_read.png"},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {N, 5, 1, 0, nullptr},
          {R, 5, 1, 0, "frame_0001_read.png"},
          {S, 5, 1, 0, "frame_0001_swap.png"}}},
        {"single-buffered host presents, then reads",
         {Create(5, R3dSingleBuffered), Draw(5), Swap(5), Read(5), Draw(5), Swap(5), Read(5)},
         false,
         {{N, 5, 0, 0, nullptr},
          {N, 5, 0, 0, nullptr},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {R, 5, 0, 0, "frame_0000_read.png"},
          {N, 5, 1, 0, nullptr},
          {S, 5, 1, 0, "frame_0001_swap.png"},
          {R, 5, 1, 0, "frame_0001_read.png"}}},
        {"a second read-back of a frame, and a read-back before any swap",
         {Create(5, R3dSingleBuffered), Read(5), Swap(5), Read(5), Read(5)},
         false,
         {{N, 5, 0, 0, nullptr},
          {R, 5, 0, 0, "frame_0000_read.png"},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {R, 5, 0, 1, "frame_0000_read_2.png"},
          {R, 5, 0, 2, "frame_0000_read_3.png"}}},
        {"buffering changed by state code 3",
         {Create(5, R3dDoubleBuffered), Swap(5), SetBuffering(5, R3dSingleBuffered), Read(5)},
         false,
         {{N, 5, 0, 0, nullptr},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {N, 5, 1, 0, nullptr},
          {R, 5, 0, 0, "frame_0000_read.png"}}},
        {"calls naming no known context stay in the frame of the call before",
         {Create(5, R3dDoubleBuffered), Swap(5), Create(0, R3dDoubleBuffered), Draw(99), Draw(5)},
         false,
         {{N, 5, 0, 0, nullptr},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {N, 0, 1, 0, nullptr},
          {N, 99, 1, 0, nullptr},
          {N, 5, 1, 0, nullptr}}},
        {"a context made after the last one closed carries on its count",
         {Create(5, R3dDoubleBuffered), Read(5), Swap(5), Delete(5), Create(7, R3dSingleBuffered),
          Swap(7), Read(7)},
         false,
         {{N, 5, 0, 0, nullptr},
          {R, 5, 0, 0, "frame_0000_read.png"},
          {S, 5, 0, 0, "frame_0000_swap.png"},
          {N, 5, 1, 0, nullptr},
          {N, 7, 1, 0, nullptr},
          {S, 7, 1, 0, "frame_0001_swap.png"},
          {R, 7, 1, 0, "frame_0001_read.png"}}},
        {"two contexts open at once count apart",
         {Create(5, R3dDoubleBuffered), Create(7, R3dDoubleBuffered), Swap(5), Swap(5), Read(7),
          Swap(7), Read(5)},
         true,
         {{N, 5, 0, 0, nullptr},
          {N, 7, 0, 0, nullptr},
          {S, 5, 0, 0, "frame_0000_c5_swap.png"},
          {S, 5, 1, 0, "frame_0001_c5_swap.png"},
          {R, 7, 0, 0, "frame_0000_c7_read.png"},
          {S, 7, 0, 0, "frame_0000_c7_swap.png"},
          {R, 5, 2, 0, "frame_0002_c5_read.png"}}},
    };
}

TEST(FrameMarks, NumbersMarksAsTheHostNumberedItsFrames) {
    for (const Case &test : Cases()) {
        SCOPED_TRACE(test.name);
        // Fatal, because the loop indexes expected by the call's position and a shorter table
        // would be read past its end.
        ASSERT_EQ(test.calls.size(), test.expected.size());
        // New for each case: the numbering remembers contexts and counts from call to call, and a
        // count carried over from the case before would shift every frame.
        r3dtrace::FrameNumbering numbering;
        for (size_t i = 0; i < test.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            const CallFrame got = r3dtrace::NumberCall(numbering, test.calls[i]);
            const Expected &want = test.expected[i];
            EXPECT_EQ(got.mark, want.mark);
            EXPECT_EQ(got.context, want.context);
            EXPECT_EQ(got.frame, want.frame);
            EXPECT_EQ(got.repeat, want.repeat);
            if (want.file != nullptr) {
                EXPECT_EQ(r3dtrace::FrameFileName(got, test.severalContexts), want.file);
            }
        }
    }
}

TEST(FrameMarks, CallsThatMarkNoFrameAreNoMarks) {
    r3dtrace::FrameNumbering numbering;
    // Makes context 5 known first, so that the read-back below is refused for its result alone and
    // not for an unknown context.
    r3dtrace::NumberCall(numbering, Create(5, R3dDoubleBuffered));
    // A failed read-back and a swap of a context the library did not know.
    tf::Call failedRead = Read(5);
    failedRead.values[tf::get_buffers::kResult] = 0;
    // No creation named context 9, so this swap has no count to take a frame from or to raise.
    const tf::Call unknownSwap = tf::ToCall(tf::record::SwapBuffers{.context = 9});
    EXPECT_EQ(r3dtrace::NumberCall(numbering, failedRead).mark, MarkKind::None);
    EXPECT_EQ(r3dtrace::NumberCall(numbering, unknownSwap).mark, MarkKind::None);
    // Still frame 0: neither call above moved the count of context 5, and a swap is numbered
    // before it raises the count itself.
    EXPECT_EQ(r3dtrace::NumberCall(numbering, Swap(5)).frame, 0u);
    // Compared as text, since the names are C strings and EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(r3dtrace::MarkKindName(MarkKind::Swap), "swap");
    EXPECT_STREQ(r3dtrace::MarkKindName(MarkKind::ReadBack), "read-back");
}

} // namespace
} // namespace r3d_test
