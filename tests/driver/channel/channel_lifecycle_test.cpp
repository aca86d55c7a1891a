// The channel's life through the exports and its slots: open (the proving
// context, the working state, the fields it writes and the ones it leaves),
// close, buffer-mode changes, present, the palette, the description, and
// every allocation failure of the open.
#include <string.h>

#include <gmock/gmock.h>

#include "driver_fixture.h"
#include "channel/channel_operations.h"
#include "core/state_access.h"
#include "channel/cursor.h"
#include "images/image_store.h"
#include "overlay/font_table.h"
#include "overlay/shapes.h"
#include "viewports/viewport_lifecycle.h"

using namespace r3ddrv;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The tests open a channel through the fixture, call it through the slots in channel.ops, and
// compare the recorded platform calls and the channel's fields with literal expectations. Handles
// in the record are small numbers: the device context is 1, and rendering contexts count up from
// 100. A working context must receive the ten state calls listed here right after its creation,
// and the option passed in is the same number that R3dCreateRC was given. Failures are scripted,
// either as handle 0 in createResults or by arming an allocation to fail. Most slot tests start
// with OpenQuietly, which leaves the call record empty, so what they compare comes from the slot
// alone.
std::vector<PlatformCall> WorkingState(int64_t context, int64_t option) {
    return {
        Call("R3dSetState", {context, 3, option}),   Call("R3dSetState", {context, 2, 0x2000}),
        Call("R3dSetState", {context, 2, 0x400}),    Call("R3dSetState", {context, 6, 5}),
        Call("R3dSetState", {context, 5, 4}),        Call("R3dSetState", {context, 1, 0x4000}),
        Call("R3dSetState", {context, 53, 0}),       Call("R3dSetState", {context, 4, 6}),
        Call("R3dSetState", {context, 1, 0x100}),    Call("R3dSetState", {context, 1, 0x400000}),
    };
}

// The first list is taken by value, so the caller's vector stays intact and may also be the target
// of the assignment.
std::vector<PlatformCall> Concat(std::vector<PlatformCall> a, const std::vector<PlatformCall> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A non-zero fill, so that a field the driver sets to zero can be told from one it never wrote. It
// also fills channel.state with a pointer to nothing, which a test has to clear if no open
// replaced it.
constexpr uint8_t kHostPattern = 0xA5;

} // namespace

// The first context, 100, is deleted before the second is created, so just 101 is alive when the
// state calls begin.
TEST_F(DriverTest, OpenMakesProvingContextThenWorkingContextWithItsState) {
    ASSERT_EQ(Open(), ResultOk);
    std::vector<PlatformCall> expected = {
        Call("GetDC", {1}),
        Call("R3dCreateRC", {1, 0}),
        Call("R3dDeleteRC", {100}),
        Call("R3dCreateRC", {1, 0}),
    };
    expected = Concat(expected, WorkingState(101, 0));
    // Copies as many calls as are expected, or fewer if fewer were recorded, so a short record
    // fails the comparison instead of being read past its end. Calls after this prefix are not
    // judged here.
    std::vector<PlatformCall> calls(Recorder().calls.begin(),
                                    Recorder().calls.begin() + std::min<size_t>(expected.size(),
                                                                                Recorder().calls.size()));
    EXPECT_THAT(calls, ElementsAreArray(expected));
    EXPECT_EQ(Context(), 101u);
    EXPECT_EQ(channel.bufferMode, 1);
    EXPECT_EQ(channel.state->window, FakeWindowHandle());
    EXPECT_EQ(channel.state->deviceContext, FakeDeviceContext());
}

TEST_F(DriverTest, OpenWritesItsFieldsAndLeavesEveryHostByte) {
    memset(&channel, kHostPattern, sizeof channel);
    // The fill alone would prove nothing here: its low digit 5 is binary 0101, with bit 0 already
    // set and bits 1 and 3 already clear, which is just what the open leaves.
    channel.channelFlags = 0x7FFFFFFA; // bits 1 and 3 set, bit 0 clear
    Channel before = channel;
    ASSERT_EQ(Open(320, 200), ResultOk);

    EXPECT_EQ(channel.width, 320);
    EXPECT_EQ(channel.height, 200);
    EXPECT_EQ(channel.preset120, 3);
    EXPECT_EQ(channel.preset128, 0);
    // The low digit goes from binary 1010 to 0001: bit 0 is set, bits 1 and 3 are cleared, and the
    // bits above keep the host's values.
    EXPECT_EQ(channel.channelFlags, 0x7FFFFFF1);
    // Masks, shifts and widths must agree: 8 bits shifted by 8 give the green mask 0x0000FF00.
    EXPECT_EQ(channel.redMask, 0x000000FFu);
    EXPECT_EQ(channel.greenMask, 0x0000FF00u);
    EXPECT_EQ(channel.blueMask, 0x00FF0000u);
    EXPECT_EQ(channel.redShift, 0);
    EXPECT_EQ(channel.greenShift, 8);
    EXPECT_EQ(channel.blueShift, 16);
    EXPECT_EQ(channel.redBits, 8);
    EXPECT_EQ(channel.greenBits, 8);
    EXPECT_EQ(channel.blueBits, 8);
    EXPECT_EQ(channel.cursorVisible, 0);
    EXPECT_EQ(channel.cursorX, 0);
    EXPECT_EQ(channel.cursorY, 0);
    EXPECT_EQ(channel.cursorColour, 0u);
    EXPECT_EQ(channel.cursorSize, 0);
    EXPECT_EQ(channel.cursorShape, 0);

    // The reserved bytes and the text fields stay as the host left them.
    EXPECT_EQ(memcmp(channel.reserved0, before.reserved0, sizeof before.reserved0), 0);
    EXPECT_EQ(memcmp(channel.reserved8, before.reserved8, sizeof before.reserved8), 0);
    EXPECT_EQ(memcmp(channel.reserved112, before.reserved112, sizeof before.reserved112), 0);
    EXPECT_EQ(memcmp(channel.reserved124, before.reserved124, sizeof before.reserved124), 0);
    EXPECT_EQ(memcmp(channel.reserved136, before.reserved136, sizeof before.reserved136), 0);
    EXPECT_EQ(memcmp(channel.reserved152, before.reserved152, sizeof before.reserved152), 0);
    EXPECT_EQ(memcmp(channel.reserved176, before.reserved176, sizeof before.reserved176), 0);
    EXPECT_EQ(memcmp(channel.reserved236, before.reserved236, sizeof before.reserved236), 0);
    EXPECT_EQ(memcmp(channel.reserved256, before.reserved256, sizeof before.reserved256), 0);
    // Compares the whole span from textColour up to, but not including, channelFlags, so the check
    // depends on the order of the fields in Channel.
    EXPECT_EQ(memcmp(&channel.textColour, &before.textColour,
                     offsetof(Channel, channelFlags) - offsetof(Channel, textColour)),
              0);
}

// Slots of the same signature could change places without a compile error; comparing each address
// catches that.
TEST_F(DriverTest, OpenInstallsTheChannelOperationsInSlotOrder) {
    ASSERT_EQ(Open(), ResultOk);
    const ChannelOps &ops = channel.ops;
    EXPECT_EQ(ops.CloseChannel, &CloseChannelOperation);
    EXPECT_EQ(ops.GetImageSize, &GetImageSize);
    EXPECT_EQ(ops.NoOp2, &NoOp2);
    EXPECT_EQ(ops.DrawLine, &DrawLine);
    EXPECT_EQ(ops.LoadImage, &LoadImage);
    EXPECT_EQ(ops.LoadFont, &LoadFont);
    EXPECT_EQ(ops.SetCursorPosition, &SetCursorPosition);
    EXPECT_EQ(ops.MoveCursor, &MoveCursor);
    EXPECT_EQ(ops.CreateViewport, &CreateViewport);
    EXPECT_EQ(ops.DrawPolygon2D, &DrawPolygon2D);
    EXPECT_EQ(ops.DrawRectangle, &DrawRectangle);
    EXPECT_EQ(ops.SelectChannelPalette, &SelectChannelPalette);
    EXPECT_EQ(ops.SetTextTransparent, &SetTextTransparent);
    EXPECT_EQ(ops.SetTextColours, &SetTextColours);
    EXPECT_EQ(ops.SetCursorStyle, &SetCursorStyle);
    EXPECT_EQ(ops.SelectFont, &SelectFont);
    EXPECT_EQ(ops.SetImageAttributes, &SetImageAttributes);
    EXPECT_EQ(ops.SetBufferMode, &SetBufferMode);
    EXPECT_EQ(ops.NoOp18, &NoOp18);
    EXPECT_EQ(ops.SetCursorVisible, &SetCursorVisible);
    EXPECT_EQ(ops.Present, &Present);
    EXPECT_EQ(ops.DrawString, &DrawString);
    EXPECT_EQ(ops.UnloadImage, &UnloadImage);
}

TEST_F(DriverTest, OpenWithoutMemoryForTheStateTouchesNothing) {
    memset(&channel, kHostPattern, sizeof channel);
    Channel before = channel;
    // The first allocation fails, and the empty call record below shows that it comes before the
    // device context is fetched.
    Services().malloc.Arm(1);
    EXPECT_EQ(Open(), ResultNoMemory);
    EXPECT_EQ(memcmp(&channel, &before, sizeof channel), 0);
    EXPECT_TRUE(Recorder().calls.empty());
    channel.state = nullptr; // the host's bytes, not a channel to close
}

TEST_F(DriverTest, OpenWithoutContextReleasesTheDeviceContextAndWritesOnlyState) {
    memset(&channel, kHostPattern, sizeof channel);
    Channel before = channel;
    // The scripted handle 0 is the answer to the first R3dCreateRC, so the proving context itself
    // fails.
    Recorder().createResults = {0};
    EXPECT_EQ(Open(), ResultNoContext);
    EXPECT_EQ(channel.state, nullptr);
    // The state pointer is the one field this failure may change. Putting the old bytes back lets
    // a single memcmp cover the whole record.
    channel.state = before.state;
    EXPECT_EQ(memcmp(&channel, &before, sizeof channel), 0);
    // No R3dDeleteRC appears, because no context was made; the device context still has to be
    // given back.
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("GetDC", {1}), Call("R3dCreateRC", {1, 0}),
                                              Call("ReleaseDC", {1, 1})));
    // The restored pointer is fill pattern again and must not be taken for an open channel.
    channel.state = nullptr;
}

TEST_F(DriverTest, OpenWhoseWorkingContextFailsIsRefusedAndLeavesNothingBehind) {
    // The proving context gets 100 and the working one fails, so the single delete counted below
    // belongs to the proving context.
    Recorder().createResults = {100, 0};
    EXPECT_EQ(Open(), ResultNoContext);
    EXPECT_EQ(channel.state, nullptr);
    EXPECT_EQ(Recorder().Named("ReleaseDC").size(), 1u);
    EXPECT_EQ(Recorder().Named("R3dDeleteRC").size(), 1u);
}

TEST_F(DriverTest, EveryAllocationFailureOfTheOpenLeavesNoLeakAndAClosableChannel) {
    for (bool forever : {false, true}) {
        // Fails the first allocation, then the second, and so on, with a fresh open each time, so
        // each point at which the open can run out of memory is reached once per round.
        for (int32_t failAt = 1;; ++failAt) {
            Services().malloc.Arm(failAt, forever);
            channel = Channel{};
            int32_t result = Open();
            // Taken before the plan is disarmed; the close and the checks then run with allocation
            // working again.
            bool failed = Services().malloc.failures != 0;
            Services().malloc.Arm(0);
            // An open may succeed although an allocation failed, so this branch does not look at
            // failed; such a channel must still close without a leak.
            if (result == ResultOk) {
                ASSERT_NE(channel.state, nullptr);
                CloseChannel(&channel);
            } else {
                EXPECT_EQ(result, ResultNoMemory) << "allocation " << failAt;
                EXPECT_EQ(channel.state, nullptr);
            }
            EXPECT_EQ(channel.state, nullptr);
            ASSERT_EQ(Services().LiveBlocks(), liveAtStart) << "allocation " << failAt;
            // Nothing failed, so failAt is past the last allocation of the open. If an open made
            // five, round six would end the loop.
            if (!failed) break;
            // Stops the loop if the open keeps failing at ever higher numbers.
            ASSERT_LT(failAt, 1000);
        }
    }
}

TEST_F(DriverTest, SetBufferModeKeepsTheContextForTheModeInForce) {
    OpenQuietly();
    // Mode 1 is what the open leaves in force, so asking for it again must not cost the channel
    // its context.
    EXPECT_EQ(channel.ops.SetBufferMode(&channel, 1), ResultOk);
    EXPECT_TRUE(Recorder().calls.empty());
}

TEST_F(DriverTest, SetBufferModeReplacesTheContextAndSendsTheWorkingState) {
    OpenQuietly();
    EXPECT_EQ(channel.ops.SetBufferMode(&channel, 2), ResultOk);
    // The old context goes before the new one is made. The creation option is the mode less one: 1
    // for mode 2, and 0 for mode 1 further down.
    std::vector<PlatformCall> expected = {Call("R3dDeleteRC", {101}), Call("R3dCreateRC", {1, 1})};
    EXPECT_THAT(Recorder().calls, ElementsAreArray(Concat(expected, WorkingState(102, 1))));
    EXPECT_EQ(channel.bufferMode, 2);
    EXPECT_EQ(Context(), 102u);

    Recorder().calls.clear();
    EXPECT_EQ(channel.ops.SetBufferMode(&channel, 1), ResultOk);
    expected = {Call("R3dDeleteRC", {102}), Call("R3dCreateRC", {1, 0})};
    EXPECT_THAT(Recorder().calls, ElementsAreArray(Concat(expected, WorkingState(103, 0))));
}

TEST_F(DriverTest, SetBufferModeWithoutNewContextLeavesNoDeletedHandleAndCanRetry) {
    OpenQuietly();
    Recorder().createResults = {0};
    EXPECT_EQ(channel.ops.SetBufferMode(&channel, 2), ResultNoContext);
    EXPECT_EQ(Context(), 0u);
    // Mode 0 equals neither real mode, so a repeated request for mode 2 is not mistaken for the
    // mode in force and creates a context again.
    EXPECT_EQ(channel.bufferMode, 0);

    // The next change tries again, and close does not delete handle 0.
    EXPECT_EQ(channel.ops.SetBufferMode(&channel, 2), ResultOk);
    // The failed creation used up no number, so the retry gets the handle after 101.
    EXPECT_EQ(Context(), 102u);
    // Fails a second change, so that the channel reaches its close holding handle 0.
    Recorder().createResults = {0};
    channel.ops.SetBufferMode(&channel, 1);
    // Drops the delete of 102 made by the failed change, which would otherwise count against the
    // close.
    Recorder().calls.clear();
    channel.ops.CloseChannel(&channel);
    EXPECT_TRUE(Recorder().Named("R3dDeleteRC").empty());
    EXPECT_EQ(Recorder().Named("ReleaseDC").size(), 1u);
}

TEST_F(DriverTest, PresentSwapsTheFrame) {
    OpenQuietly();
    EXPECT_EQ(channel.ops.Present(&channel), ResultOk);
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dSwapBuffers", {101, 4})));
}

TEST_F(DriverTest, SelectChannelPaletteOnlyOnPaletteDevices) {
    OpenQuietly();
    EXPECT_EQ(channel.ops.SelectChannelPalette(&channel), ResultOk);
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("GetDeviceCaps", {1, 38})));

    Recorder().calls.clear();
    // With this bit set in the raster capabilities the slot goes past its query; without it, as
    // above, the query is the only call. The palette has to be selected before it is realized.
    WindowDouble().rasterCaps = 0x100;
    EXPECT_EQ(channel.ops.SelectChannelPalette(&channel), ResultOk);
    EXPECT_THAT(Recorder().calls,
                ElementsAre(Call("GetDeviceCaps", {1, 38}), Call("GetCurrentObject", {1, 5}),
                            Call("SelectPalette", {1, 1, 0}), Call("RealizePalette", {1})));
}

TEST_F(DriverTest, NoOpSlotsAnswerZeroAndCallNothing) {
    OpenQuietly();
    EXPECT_EQ(channel.ops.NoOp2(&channel), 0);
    EXPECT_EQ(channel.ops.NoOp18(&channel), 0);
    EXPECT_TRUE(Recorder().calls.empty());
}

TEST_F(DriverTest, CloseDestroysRegisteredViewportsThenContextThenDeviceContext) {
    OpenQuietly();
    Viewport *first = NewViewport(0x10);
    Viewport *second = NewViewport(0x20);
    // Removes whatever creating the viewports recorded.
    Recorder().calls.clear();
    EXPECT_EQ(channel.ops.CloseChannel(&channel), ResultOk);
    EXPECT_EQ(first->state, nullptr);
    EXPECT_EQ(second->state, nullptr);
    EXPECT_EQ(channel.state, nullptr);
    // Destroying the viewports records no platform call. The context must be deleted while the
    // device context it was made on is still held.
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dDeleteRC", {101}), Call("ReleaseDC", {1, 1})));
    // The slots stay for a host that looks at them.
    EXPECT_EQ(channel.ops.CloseChannel, &CloseChannelOperation);
}

TEST_F(DriverTest, CloseOfAChannelNeverOpenedDoesNothing) {
    EXPECT_EQ(CloseChannel(&channel), ResultOk);
    EXPECT_TRUE(Recorder().calls.empty());
}

TEST(Description, ReportsNameCapabilitiesAndModesEveryTime) {
    // The second round runs after the first one's blocks were freed, so a description that handed
    // out the same block twice would fail here.
    for (int round = 0; round < 2; ++round) {
        DriverDescription description{};
        Description(&description);
        ASSERT_NE(description.name, nullptr);
        EXPECT_STREQ(description.name, "Intel 3DR");
        EXPECT_EQ(description.capabilities, 0x83);
        ASSERT_EQ(description.modeCount, 4);
        const int32_t depths[] = {8, 16, 24, 32};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(description.modes[i].modeValueA, 0);
            EXPECT_EQ(description.modes[i].modeValueB, 0);
            EXPECT_EQ(description.modes[i].bitsPerPixel, depths[i]);
        }
        // The caller owns both the name and the mode array and frees them through the host's
        // allocator.
        MMfree(description.name);
        MMfree(description.modes);
    }
}

TEST(Description, WithoutMemoryLeavesTheRecordAndLeaksNothing) {
    // This test runs without the fixture, so it takes its own count of live blocks.
    size_t live = Services().LiveBlocks();
    // Fails the first malloc in one round and the first strdup in the other. In both, any block
    // already made must be freed, and the record must stay unwritten until nothing can fail any
    // more.
    for (FailurePlan *plan : {&Services().malloc, &Services().strdup}) {
        DriverDescription description;
        memset(&description, kHostPattern, sizeof description);
        DriverDescription before = description;
        plan->Arm(1);
        EXPECT_EQ(Description(&description), ResultNoMemory);
        plan->Arm(0);
        EXPECT_EQ(memcmp(&description, &before, sizeof description), 0);
        EXPECT_EQ(Services().LiveBlocks(), live);
    }
}
