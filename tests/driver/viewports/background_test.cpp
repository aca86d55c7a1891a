// Clearing and the background image through the viewport's slots: the clear
// masks, the bitmap between the saved state bit 8, binding and enabling, the
// placement table, the clear colour, the refresh after image loads, and the
// bindings to entries that are released.
#include <gmock/gmock.h>

#include "scripted_images.h"

using namespace r3ddrv;

using ::testing::ElementsAre;

namespace {

// Drives a viewport's background through its slots and checks both the recorded platform calls and
// the viewport's state. An image is loaded under an id, bound to the viewport, then enabled;
// enabling computes a position that scrolling, resizing and later image loads compute again, and
// clearing draws the bitmap there. The bound pointer, the kept id, the enabled flag and the
// position are separate pieces of state, and several tests change one while checking that the
// others hold. Releasing an image has to clear the pointer in the viewports bound to it.
constexpr float kQuarterTurn = 1.5707964f;
constexpr uint32_t kModeBit = 0x8;

} // namespace

class BackgroundTest : public ImageStoreTest {
  protected:
    Viewport *viewport = nullptr;

    // The channel is opened before the viewport is made from it. The expected positions below rest
    // on the 640 x 480 size and the 256 x 128 sky; broken.png has no pixel function because
    // loading it fails.
    void SetUp() override {
        ImageStoreTest::SetUp();
        OpenQuietly();
        files["sky.png"] = {256, 128, [](int32_t, int32_t) { return Rgb{1, 2, 3}; }};
        files["dusk.png"] = {64, 32, [](int32_t, int32_t) { return Rgb{4, 5, 6}; }};
        files["broken.png"] = {8, 8, nullptr, ImageFileCorrupt};
        viewport = NewViewport();
        viewport->ops.SetViewportSize(viewport, 640, 480);
    }

    void LoadSky(int32_t id, ImageAttributes attributes = {0.0f, 0.0f, kQuarterTurn, 0}) {
        ASSERT_EQ(Load(id, "sky.png", ImageKindBackground, attributes), ResultOk);
    }

    // Loads the sky under id 1, binds and enables it on the viewport.
    void ShowSky(ImageAttributes attributes = {0.0f, 0.0f, kQuarterTurn, 0}) {
        // The order matters: binding needs an entry under the id, and enabling needs a bound
        // image. The calls are cleared last so that a test sees just what it causes itself.
        LoadSky(1, attributes);
        viewport->ops.SetBackgroundImage(viewport, 1);
        viewport->ops.EnableBackgroundImage(viewport, 1);
        Recorder().calls.clear();
    }

    std::pair<int32_t, int32_t> Position() const {
        return {viewport->state->backgroundX, viewport->state->backgroundY};
    }

    // The first angle moves the image vertically and the second horizontally; the third has no
    // effect on the position.
    std::pair<int32_t, int32_t> ScrollTo(float first, float second, float third = 0.0f) {
        viewport->ops.ScrollBackground(viewport, first, second, third);
        return Position();
    }
};

TEST_F(BackgroundTest, PlacementFollowsTheViewAngles) {
    ShowSky();
    EXPECT_EQ(Position(), std::pair(192, 176)); // enabling places for (0, 0)

    struct Case {
        float first, second;
        std::pair<int32_t, int32_t> expected;
    };
    // The centred position is ((640 - 256) / 2, (480 - 128) / 2) = (192, 176), and both axes use
    // 256 / 1.5708 = 162.97 pixels per radian. A second angle of 0.1 gives 192 - 16.3 = 175.7, cut
    // to 175. At 6.2 the difference exceeds pi, so a full turn is taken off: -0.083 gives 192 +
    // 13.6, cut to 205.
    const Case cases[] = {
        {0.0f, 0.0f, {192, 176}}, {0.0f, 0.1f, {175, 176}},   {0.0f, 6.2f, {205, 176}},
        {0.1f, 0.0f, {192, 159}}, {-0.3f, -0.2f, {224, 224}}, {0.0f, 0.1f + 6.2831855f, {175, 176}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScrollTo(c.first, c.second), c.expected) << c.first << ", " << c.second;
        EXPECT_EQ(ScrollTo(c.first, c.second, 1234.5f), c.expected) << "third value";
    }
}

TEST_F(BackgroundTest, ADifferenceBelowMinusPiIsNotBroughtIntoRange) {
    ShowSky({6.0f, 0.0f, kQuarterTurn, 0});
    // The difference is 0.1 - 6.0 = -5.9, so x is 192 + 5.9 x 162.97 = 1153.5, cut to 1153. Adding
    // a full turn would have given 129 instead.
    EXPECT_EQ(ScrollTo(0.0f, 0.1f), std::pair(1153, 176)); // dH -5.9: beyond the right edge
}

TEST_F(BackgroundTest, NoAngularWidthKeepsTheImageCentred) {
    for (float width : {0.0f, -1.0f, 9.0e-07f}) {
        // The image's own angles are nonzero, so even a scroll to (0, 0) leaves a difference that
        // would move it if the width were used as a divisor.
        ShowSky({0.5f, 0.25f, width, 0});
        for (auto [first, second] : {std::pair{0.0f, 0.0f}, {1.0f, 2.0f}, {-3.0f, 5.0f}}) {
            EXPECT_EQ(ScrollTo(first, second), std::pair(192, 176)) << width;
        }
        channel.ops.UnloadImage(&channel, 1);
    }
}

TEST_F(BackgroundTest, ScrollingWithoutABoundImageDoesNothing) {
    // Values set by hand, so that either a new placement or a reset to zero would show.
    viewport->state->backgroundX = 11;
    viewport->state->backgroundY = 12;
    EXPECT_EQ(ScrollTo(0.4f, 0.4f), std::pair(11, 12));
}

TEST_F(BackgroundTest, ClearMasksFollowTheFlagsWithoutABackground) {
    struct Case {
        int32_t first, second;
        std::vector<PlatformCall> calls;
    };
    // Each flag counts as set when nonzero, negatives included: the first contributes 1 and the
    // second 4, joined in one call, so {7, 1} gives 5. With neither set no call is made.
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {Call("R3dClearBuffers", {Context(), 1})}},
        {0, -3, {Call("R3dClearBuffers", {Context(), 4})}},
        {7, 1, {Call("R3dClearBuffers", {Context(), 5})}},
    };
    for (const Case &c : cases) {
        Recorder().calls.clear();
        EXPECT_EQ(viewport->ops.Clear(viewport, c.first, c.second), ResultOk);
        EXPECT_EQ(Recorder().calls, c.calls) << c.first << ", " << c.second;
        Recorder().calls.clear();
        EXPECT_EQ(viewport->ops.ClearAlt(viewport, c.first, c.second), ResultOk);
        EXPECT_EQ(Recorder().calls, c.calls) << "alt " << c.first << ", " << c.second;
    }
}

TEST_F(BackgroundTest, ClearDrawsTheBackgroundWithStateBit8SwitchedOffAroundIt) {
    ShowSky();
    ScrollTo(0.1f, 0.1f);
    Recorder().stateWord1 = 0x00400109;
    EXPECT_EQ(viewport->ops.Clear(viewport, 1, 1), ResultOk);
    const ImageDesc &image = ImageOf(1)->image;
    // 0x00400109 contains the bit 0x8, so code 2 switches it off before the bitmap and code 1 puts
    // it back after. The row size is 256 x 4 = 1024 bytes, and (175, 159) is where the scroll
    // above left the image.
    EXPECT_THAT(
        Recorder().calls,
        ElementsAre(Call("R3dClearBuffers", {Context(), 5}), Call("R3dGetState", {Context(), 1}),
                    Call("R3dSetState", {Context(), 2, kModeBit}),
                    Call("R3dBitmap", {Context(), 0, 32, 256, 128, 1024, 0, 0, 175, 159, 0, 1}),
                    Call("R3dSetState", {Context(), 1, kModeBit})));
    ASSERT_EQ(Recorder().Named("R3dBitmap")[0].data.size(), 1024u * 128);
    EXPECT_EQ(Recorder().Named("R3dBitmap")[0].data[0], 1);
    EXPECT_NE(image.pixels, nullptr);

    // Bit 8 off before: it stays off. Both flags 0: only the bitmap.
    Recorder().calls.clear();
    Recorder().stateWord1 = 0x00400101;
    EXPECT_EQ(viewport->ops.ClearAlt(viewport, 0, 0), ResultOk);
    // Switching off is sent even though 0x00400101 lacks the bit; the saved word decides only
    // whether it is switched on again.
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dGetState", {Context(), 1}),
                                              Call("R3dSetState", {Context(), 2, kModeBit}),
                                              Call("R3dBitmap", {Context(), 0, 32, 256, 128, 1024,
                                                                 0, 0, 175, 159, 0, 1})));
}

TEST_F(BackgroundTest, EnablingNeedsABoundImage) {
    viewport->ops.EnableBackgroundImage(viewport, 5);
    EXPECT_EQ(viewport->state->backgroundEnabled, 0);

    LoadSky(1);
    viewport->ops.SetBackgroundImage(viewport, 1);
    EXPECT_EQ(viewport->state->backgroundEnabled, 0); // binding does not enable
    // The argument is a flag, not an id: 5 names no image here, yet it enables the bound one and
    // is stored as 1.
    viewport->ops.EnableBackgroundImage(viewport, 5);
    EXPECT_EQ(viewport->state->backgroundEnabled, 1);
    viewport->ops.EnableBackgroundImage(viewport, 0);
    EXPECT_EQ(viewport->state->backgroundEnabled, 0);
    Recorder().calls.clear();
    viewport->ops.Clear(viewport, 0, 0);
    EXPECT_TRUE(Recorder().calls.empty());
}

TEST_F(BackgroundTest, BindingAnIdThatNamesNoImageUnbindsButKeepsTheId) {
    ShowSky();
    ScrollTo(0.1f, 0.1f);
    viewport->ops.SetBackgroundImage(viewport, 9);
    EXPECT_EQ(viewport->state->backgroundImage, nullptr);
    EXPECT_EQ(viewport->state->backgroundImageId, 1);
    EXPECT_EQ(viewport->state->backgroundEnabled, 1);
    EXPECT_EQ(Position(), std::pair(175, 159)); // not re-placed
    Recorder().calls.clear();
    // The viewport is still marked enabled, so drawing must also depend on the bound pointer,
    // which is null.
    viewport->ops.Clear(viewport, 0, 0);
    EXPECT_TRUE(Recorder().calls.empty());

    // The next refresh binds the kept id again.
    LoadSky(2);
    EXPECT_EQ(viewport->state->backgroundImage, ImageOf(1));
    EXPECT_EQ(Position(), std::pair(192, 176));
}

TEST_F(BackgroundTest, BackgroundColourIsClampedAndSentAtOnce) {
    Recorder().calls.clear();
    Recorder().setStateResult = 37;
    ColourRGB colour = {1.5f, -0.2f, 0.5f};
    EXPECT_EQ(viewport->ops.SetBackgroundColour(viewport, &colour), 37);
    EXPECT_EQ(viewport->state->backgroundColour.red, 1.0f);
    EXPECT_EQ(viewport->state->backgroundColour.green, 0.0f);
    EXPECT_EQ(viewport->state->backgroundColour.blue, 0.5f);
    // Packed from the clamped colour: red 1.0 is the low byte FF, green 0, blue trunc(127.5) = 7F,
    // with alpha FF on top.
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dSetState", {Context(), 51, 0xFF7F00FF})));
}

TEST_F(BackgroundTest, ImageLoadsRebindAndReplaceEnabledViewportsOnly) {
    ShowSky();
    Viewport *disabled = NewViewport();
    disabled->ops.SetViewportSize(disabled, 320, 240);
    disabled->ops.SetBackgroundImage(disabled, 1);
    ScrollTo(0.1f, 0.1f);

    // The same name again: attributes only, and the refresh still runs.
    ASSERT_EQ(Load(1, "SKY.PNG", ImageKindBackground, {0.0f, 0.0f, kQuarterTurn, 0}), ResultOk);
    // The loader ran just for the first load: names are matched without regard to case, so SKY.PNG
    // counts as the image already held.
    EXPECT_EQ(loaderCalls.size(), 1u);
    EXPECT_EQ(Position(), std::pair(192, 176));

    // Another name: the enabled viewport gets the new entry, placed for (0, 0).
    ScrollTo(0.1f, 0.1f);
    ASSERT_EQ(Load(1, "dusk.png", ImageKindBackground), ResultOk);
    // The old entry's block may be reused for the new one, so the new entry
    // is known by its name, not by its address.
    ASSERT_NE(ImageOf(1), nullptr);
    EXPECT_STREQ(ImageOf(1)->name, "dusk.png");
    EXPECT_EQ(loaderCalls.size(), 2u);
    EXPECT_EQ(viewport->state->backgroundImage, ImageOf(1));
    EXPECT_EQ(Position(), std::pair(320 - 32, 240 - 16));
    EXPECT_EQ(disabled->state->backgroundImage, nullptr); // its entry went; not re-bound
    EXPECT_EQ(disabled->state->backgroundEnabled, 0);
}

TEST_F(BackgroundTest, AReleasedEntryIsNeverDrawn) {
    // Unload, a failed reload under another name, and a texture load that
    // releases the id: each drops the binding before the entry goes.
    const std::function<void()> releases[] = {
        [this] { channel.ops.UnloadImage(&channel, 1); },
        [this] { EXPECT_EQ(Load(1, "broken.png", ImageKindBackground), ImageFileCorrupt); },
        [this] { ASSERT_EQ(Load(1, "sky.png", ImageKindTexture), ResultOk); },
    };
    for (const std::function<void()> &release : releases) {
        ShowSky();
        // Makes sure id 1 names a texture as well before the release runs.
        if (TextureOf(1) == nullptr) {
            ASSERT_EQ(Load(1, "dusk.png", ImageKindTexture), ResultOk);
        }
        release();
        EXPECT_EQ(viewport->state->backgroundImage, nullptr);
        Recorder().calls.clear();
        // Clearing, scrolling and resizing each use the bound image when there is one, so each
        // must cope with the binding having been dropped.
        viewport->ops.Clear(viewport, 0, 0);
        viewport->ops.ScrollBackground(viewport, 0.2f, 0.2f, 0.0f);
        viewport->ops.SetViewportSize(viewport, 640, 480);
        EXPECT_TRUE(Recorder().Named("R3dBitmap").empty());
        channel.ops.UnloadImage(&channel, 1);
    }
}

TEST_F(BackgroundTest, ClosingTheChannelWithBoundViewportsReleasesEverything) {
    ShowSky();
    Viewport *second = NewViewport();
    second->ops.SetBackgroundImage(second, 1);
    // Two viewports share one entry here, the first enabled and the second merely bound, and the
    // channel closes without either being unbound first.
    CloseChannel(&channel);
    EXPECT_EQ(channel.state, nullptr);
}

TEST_F(BackgroundTest, ResizingAnEnabledViewportReplacesItsBackground) {
    ShowSky();
    ScrollTo(0.1f, 0.1f);
    viewport->ops.SetViewportSize(viewport, 320, 240);
    // Centred in the new size, (32, 56). The resize places for angles (0, 0) again; keeping the
    // scroll to 0.1 would have given x = 15.
    EXPECT_EQ(Position(), std::pair(160 - 128, 120 - 64));
    EXPECT_EQ(viewport->state->backgroundEnabled, 1);
}
