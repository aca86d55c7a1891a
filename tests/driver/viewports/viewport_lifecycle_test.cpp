// Viewports through the channel's and their own slots: creation with the
// template, registration, allocation failures, the render-mode decode, the
// rectangle sent to the rendering context, and destruction.
#include <limits.h>
#include <string.h>

#include <vector>

#include <gmock/gmock.h>

#include "driver_fixture.h"
#include "polygons/markers.h"
#include "polygons/routine_tables.h"
#include "polygons/outline_polygons.h"
#include "polygons/solid_polygons.h"
#include "viewports/background.h"
#include "viewports/read_frame.h"
#include "viewports/viewport_lifecycle.h"

using namespace r3ddrv;

using ::testing::ElementsAre;

namespace {

// Calls the viewport functions through their slots and judges them by the record's bytes, the
// channel's viewport list, the number of live blocks and the calls the recorder captured.
// CreateViewport is reached from the channel and fills the record's own slots, through which the
// later calls go. Three objects are tied together: the record points to its state block, the state
// holds the key of a list entry, and that entry points back to the record. A record must therefore
// be destroyed before its memory goes away, or the list keeps a pointer to nothing.
constexpr uint8_t kHostPattern = 0x5A;

// Filling the record with memset gives every byte a known value, so any write by CreateViewport
// shows up, and the state field starts as a garbage non-null pointer. The channel has to be real,
// because CreateViewport receives just the record and finds the channel through it.
Viewport PatternedViewport(Channel *channel) {
    Viewport viewport;
    memset(&viewport, kHostPattern, sizeof viewport);
    viewport.channel = channel;
    return viewport;
}

} // namespace

TEST_F(DriverTest, CreateViewportCopiesTheTemplateAndRegisters) {
    OpenQuietly();
    Viewport viewport = PatternedViewport(&channel);
    viewport.viewportFlags = 0x7F;
    Viewport before = viewport;
    ASSERT_EQ(channel.ops.CreateViewport(&viewport), ResultOk);

    // The null slots are written too, replacing the host's pattern. DrawPoint and DrawPolygon stay
    // null until SetRenderMode chooses their routines, so neither can be called on a viewport
    // fresh from creation.
    const ViewportOps &ops = viewport.ops;
    EXPECT_EQ(ops.DrawPoint, nullptr);
    EXPECT_EQ(ops.Clear, &Clear);
    EXPECT_EQ(ops.ClearAlt, &ClearAlt);
    EXPECT_EQ(ops.slot3, nullptr);
    EXPECT_EQ(ops.DestroyViewport, &DestroyViewport);
    EXPECT_EQ(ops.slot5, nullptr);
    EXPECT_EQ(ops.SetRenderMode, &SetRenderMode);
    EXPECT_EQ(ops.slot7, nullptr);
    EXPECT_EQ(ops.ReadFrame, &ReadFrame);
    EXPECT_EQ(ops.slot9, nullptr);
    EXPECT_EQ(ops.DrawPolygon, nullptr);
    EXPECT_EQ(ops.slot11, nullptr);
    EXPECT_EQ(ops.slot12, nullptr);
    EXPECT_EQ(ops.EnableBackgroundImage, &EnableBackgroundImage);
    EXPECT_EQ(ops.SetBackgroundColour, &SetBackgroundColour);
    EXPECT_EQ(ops.SetBackgroundImage, &SetBackgroundImage);
    EXPECT_EQ(ops.ScrollBackground, &ScrollBackground);
    EXPECT_EQ(ops.SetViewportOrigin, &SetViewportOrigin);
    EXPECT_EQ(ops.SetViewportSize, &SetViewportSize);

    ASSERT_NE(viewport.state, nullptr);
    const ViewportState &state = *viewport.state;
    EXPECT_EQ(state.backgroundEnabled, 0);
    EXPECT_EQ(state.backgroundImageId, 0);
    EXPECT_EQ(state.backgroundImage, nullptr);
    EXPECT_EQ(state.backgroundX, 0);
    EXPECT_EQ(state.backgroundY, 0);
    EXPECT_EQ(state.backgroundColour.red, 0.0f);

    // Creation clears the two low bits, which record that the size and the origin were set, and
    // keeps the other flags: 0x7F becomes 0x7C.
    EXPECT_EQ(viewport.viewportFlags, 0x7C);
    // Everything past the slots but the flags and the state is the host's.
    EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t *>(&viewport) + sizeof(ViewportOps),
                     reinterpret_cast<const uint8_t *>(&before) + sizeof(ViewportOps),
                     offsetof(Viewport, viewportFlags) - sizeof(ViewportOps)),
              0);
    EXPECT_TRUE(Recorder().calls.empty());

    // The key stored in the state must lead back to this very record, since the entry holds the
    // record's address and not a copy.
    auto *entry =
        static_cast<ViewportEntry *>(VGFindListItem(&channel.state->viewports, state.listKey));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->viewport, &viewport);
    viewport.ops.DestroyViewport(&viewport);
}

// Each pass fails one of the two allocations creation needs. When the list item fails, the state
// block already exists and must be released, which the live count checks. The record has to match
// byte for byte, so a failed creation may leave neither slots nor a state pointer behind.
TEST_F(DriverTest, CreateViewportFailuresLeaveTheRecordAndTheListAsTheyWere) {
    OpenQuietly();
    for (FailurePlan *plan : {&Services().malloc, &Services().createListItem}) {
        Viewport viewport = PatternedViewport(&channel);
        Viewport before = viewport;
        size_t live = Services().LiveBlocks();
        plan->Arm(1);
        EXPECT_EQ(channel.ops.CreateViewport(&viewport), ResultNoMemory);
        // Disarms the plan so that the failure cannot carry over into the next pass.
        plan->Arm(0);
        EXPECT_EQ(memcmp(&viewport, &before, sizeof viewport), 0);
        EXPECT_EQ(Services().LiveBlocks(), live);
        EXPECT_EQ(VGFirstListItem(&channel.state->viewports), nullptr);
    }
}

TEST_F(DriverTest, DestroyViewportUnregistersOnlyItself) {
    OpenQuietly();
    Viewport *first = NewViewport();
    Viewport *second = NewViewport();
    int32_t secondKey = second->state->listKey;
    EXPECT_NE(first->state->listKey, secondKey);
    EXPECT_EQ(first->ops.DestroyViewport(first), ResultOk);
    // Destruction nulls the state pointer but leaves the slots installed, so a null state is what
    // marks a destroyed record.
    EXPECT_EQ(first->state, nullptr);
    EXPECT_EQ(first->ops.SetRenderMode, &SetRenderMode);
    auto *entry = static_cast<ViewportEntry *>(VGFirstListItem(&channel.state->viewports));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->viewport, second);
    // Continues the walk begun by VGFirstListItem above; null here proves that the second
    // viewport's entry is the sole one left.
    EXPECT_EQ(VGNextListItem(&channel.state->viewports), nullptr);
    EXPECT_TRUE(Recorder().calls.empty());
}

namespace {

// The viewport records the channel's list holds, in list order.
std::vector<Viewport *> Registered(Channel *channel) {
    std::vector<Viewport *> records;
    for (void *item = VGFirstListItem(&channel->state->viewports); item != nullptr;
         item = VGNextListItem(&channel->state->viewports)) {
        records.push_back(static_cast<ViewportEntry *>(item)->viewport);
    }
    return records;
}

} // namespace

TEST_F(DriverTest, CreatingAgainOnALiveViewportReplacesIt) {
    OpenQuietly();
    size_t live = Services().LiveBlocks();
    Viewport *viewport = NewViewport();
    Viewport *other = NewViewport();
    size_t withTwo = Services().LiveBlocks();
    // Dirties both the state and the flags, so that the checks after the second creation can tell
    // a fresh viewport from one left as it was.
    viewport->state->backgroundEnabled = 1;
    viewport->viewportFlags = ViewportSizeSet | ViewportOriginSet;

    ASSERT_EQ(channel.ops.CreateViewport(viewport), ResultOk);
    ASSERT_NE(viewport->state, nullptr);
    EXPECT_EQ(viewport->state->backgroundEnabled, 0);
    EXPECT_EQ(viewport->viewportFlags, 0);
    EXPECT_EQ(Services().LiveBlocks(), withTwo) << "the first viewport's blocks were kept";
    // The replaced viewport now comes after the other one: its old entry is gone and a new one was
    // added at the end. A leftover entry would show up as a third element.
    EXPECT_THAT(Registered(&channel), ElementsAre(other, viewport));
    auto *entry = static_cast<ViewportEntry *>(
        VGFindListItem(&channel.state->viewports, viewport->state->listKey));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->viewport, viewport);

    EXPECT_EQ(viewport->ops.DestroyViewport(viewport), ResultOk);
    EXPECT_EQ(other->ops.DestroyViewport(other), ResultOk);
    EXPECT_EQ(Services().LiveBlocks(), live);
    EXPECT_TRUE(Registered(&channel).empty());
}

// A replacement must obtain both of its blocks before it gives up the old viewport. If it
// destroyed the old one first, a failed allocation would leave the host with no viewport at all.
TEST_F(DriverTest, AFailedReplacementKeepsTheFirstViewport) {
    OpenQuietly();
    for (FailurePlan *plan : {&Services().malloc, &Services().createListItem}) {
        Viewport *viewport = NewViewport();
        // A mark inside the state block, which the comparison of the record cannot see because the
        // record holds just the pointer.
        viewport->state->backgroundImageId = 7;
        Viewport before = *viewport;
        size_t live = Services().LiveBlocks();
        plan->Arm(1);
        EXPECT_EQ(channel.ops.CreateViewport(viewport), ResultNoMemory);
        plan->Arm(0);
        EXPECT_EQ(memcmp(viewport, &before, sizeof before), 0);
        EXPECT_EQ(viewport->state->backgroundImageId, 7);
        EXPECT_EQ(Services().LiveBlocks(), live);
        EXPECT_THAT(Registered(&channel), ElementsAre(viewport));
        // Empties the list again, so the next pass can expect its own viewport as the single
        // entry.
        EXPECT_EQ(viewport->ops.DestroyViewport(viewport), ResultOk);
    }
}

TEST_F(DriverTest, AStateFieldTheListDoesNotHoldIsNeverFollowed) {
    // A copy of a record carries its state pointer without being registered:
    // once the original is destroyed the pointer dangles, and while it lives
    // it belongs to the original. Either way the copy becomes a new viewport
    // and the original is left alone.
    OpenQuietly();
    size_t live = Services().LiveBlocks();
    Viewport *original = NewViewport();
    Viewport copyOfLive = *original;
    ASSERT_EQ(channel.ops.CreateViewport(&copyOfLive), ResultOk);
    // The copy gets a state of its own. Sharing the original's would let destroying one viewport
    // free the block the other still uses.
    EXPECT_NE(copyOfLive.state, original->state);
    EXPECT_THAT(Registered(&channel), ElementsAre(original, &copyOfLive));

    // Must be copied before the original is destroyed, because DestroyViewport nulls the state
    // field and the copy would then carry no dangling pointer to test.
    Viewport copyOfDestroyed = *original;
    EXPECT_EQ(original->ops.DestroyViewport(original), ResultOk);
    EXPECT_EQ(original->state, nullptr);
    ASSERT_EQ(channel.ops.CreateViewport(&copyOfDestroyed), ResultOk);
    EXPECT_THAT(Registered(&channel), ElementsAre(&copyOfLive, &copyOfDestroyed));

    EXPECT_EQ(copyOfLive.ops.DestroyViewport(&copyOfLive), ResultOk);
    EXPECT_EQ(copyOfDestroyed.ops.DestroyViewport(&copyOfDestroyed), ResultOk);
    EXPECT_EQ(Services().LiveBlocks(), live);
}

// One mode word and what SetRenderMode must derive from it: the two drawing routines, the weights,
// and whether the Gouraud and depth states are enabled or disabled.
struct RenderModeCase {
    int32_t mode;
    PolygonRoutine polygon;
    MarkerRoutine marker;
    bool solid;
    int64_t gouraudOperation; // 1 enable, 2 disable
    int64_t depthOperation;
};

// gtest prints every parameter when it registers the cases; without this it
// prints the record's raw bytes, padding included, which are uninitialised.
void PrintTo(const RenderModeCase &c, std::ostream *out) { *out << "mode " << c.mode; }

class RenderModeDecode : public DriverTest, public ::testing::WithParamInterface<RenderModeCase> {};

// SetRenderMode returns the mode it was given, so -1 comes back as a mode and not as an error. The
// solid and outline weights are complements: solid modes give 1 and 0, while points and wire both
// give 0 and 1. Both states are sent on every call, Gouraud first, even when the result is to
// disable them.
TEST_P(RenderModeDecode, InstallsRoutinesWeightsAndStates) {
    const RenderModeCase &c = GetParam();
    OpenQuietly();
    Viewport *viewport = NewViewport();
    EXPECT_EQ(viewport->ops.SetRenderMode(viewport, c.mode), c.mode);
    EXPECT_EQ(viewport->ops.DrawPolygon, c.polygon);
    EXPECT_EQ(viewport->ops.DrawPoint, c.marker);
    EXPECT_EQ(viewport->renderMode, c.mode);
    float solid = c.solid ? 1.0f : 0.0f;
    EXPECT_EQ(viewport->solidWeights[0], solid);
    EXPECT_EQ(viewport->solidWeights[1], solid);
    EXPECT_EQ(viewport->outlineWeights[0], 1.0f - solid);
    EXPECT_EQ(viewport->outlineWeights[1], 1.0f - solid);
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dSetState", {101, c.gouraudOperation, 1}),
                                              Call("R3dSetState", {101, c.depthOperation, 8})));
}

// Bits 0x18 pick the routines: 0x08 points, 0x10 wire, and both or neither solid, as 0x1C and
// 0x000 show. Shading is smooth when 4 stands alone in the low three bits, so 0x24 is smooth but
// 0x03 and -1 are flat. Depth is enabled when bits 0x600 equal 0x400: 0x500 enables it, 0x600 does
// not. For 0x412 this gives wire from 0x10, flat from the low value 2, and depth on from 0x400.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderModeDecode,
    ::testing::Values(RenderModeCase{0x0C, DrawPointsSmooth, DrawMarkerPoints, false, 1, 2},
                      RenderModeCase{0x08, DrawPointsFlat, DrawMarkerPoints, false, 2, 2},
                      RenderModeCase{0x412, DrawWireFlat, DrawMarkerWire, false, 2, 1},
                      RenderModeCase{0x14, DrawWireSmooth, DrawMarkerWire, false, 1, 2},
                      RenderModeCase{0x1C, DrawSolidSmooth, DrawMarkerSolid, true, 1, 2},
                      RenderModeCase{0x03, DrawSolidFlat, DrawMarkerSolid, true, 2, 2},
                      RenderModeCase{0x24, DrawSolidSmooth, DrawMarkerSolid, true, 1, 2},
                      RenderModeCase{0x400, DrawSolidFlat, DrawMarkerSolid, true, 2, 1},
                      RenderModeCase{0x500, DrawSolidFlat, DrawMarkerSolid, true, 2, 1},
                      RenderModeCase{0x600, DrawSolidFlat, DrawMarkerSolid, true, 2, 2},
                      RenderModeCase{0x000, DrawSolidFlat, DrawMarkerSolid, true, 2, 2},
                      RenderModeCase{0x2010, DrawWireFlat, DrawMarkerWire, false, 2, 2},
                      RenderModeCase{-1, DrawSolidFlat, DrawMarkerSolid, true, 2, 2}));

TEST_F(DriverTest, OriginThenSizeSendTheWholeRectangle) {
    OpenQuietly();
    Viewport *viewport = NewViewport();
    EXPECT_EQ(viewport->ops.SetViewportOrigin(viewport, 10, 20), ResultOk);
    // Drops the calls made by setting the origin, so that what follows comes from SetViewportSize
    // alone.
    Recorder().calls.clear();
    EXPECT_EQ(viewport->ops.SetViewportSize(viewport, 320, 200), ResultOk);
    // The size call sends the origin again along with the far edges, which are sums: 10 + 320 =
    // 330 and 20 + 200 = 220. The y origin goes out before the x origin.
    EXPECT_THAT(Recorder().RenderCalls(),
                ElementsAre(Call("R3dSetState", {101, 57, 20}), Call("R3dSetState", {101, 56, 10}),
                            Call("R3dSetState", {101, 58, 330}),
                            Call("R3dSetState", {101, 59, 220})));
    EXPECT_EQ(viewport->width, 320);
    EXPECT_EQ(viewport->height, 200);
    EXPECT_EQ(viewport->viewportFlags & 3, 3);
}

TEST_F(DriverTest, RectangleSumsWrapAroundLikeTheHostsIntegers) {
    OpenQuietly();
    Viewport *viewport = NewViewport();
    // Written straight into the record, so the size takes part in the sums while its flag stays
    // clear.
    viewport->width = 1;
    viewport->height = 5;
    EXPECT_EQ(viewport->ops.SetViewportOrigin(viewport, INT_MAX, -10), ResultOk);
    // The sums must be formed in unsigned arithmetic, as signed overflow is undefined in C++.
    // INT_MAX + 1 gives 0x80000000, and -10 + 5 gives -5, sent as 0xFFFFFFFB. Negative values are
    // recorded as their 32-bit pattern without sign extension.
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dSetState", {101, 57, 0xFFFFFFF6}),
                                              Call("R3dSetState", {101, 56, INT_MAX}),
                                              Call("R3dSetState", {101, 58, 0x80000000}),
                                              Call("R3dSetState", {101, 59, 0xFFFFFFFB})));
    // Just the origin's bit, 2, is set; bit 1 waits for SetViewportSize, whatever width and height
    // hold.
    EXPECT_EQ(viewport->viewportFlags & 3, 2);
}
