// The image and texture store through the channel's slots: loads of both
// kinds, the reload rule in each branch against each list, power-of-two
// textures, black keying, attribute flags, sizes, release and failures.
#include <gmock/gmock.h>

#include "images/row_storing.h"
#include "scripted_images.h"

using namespace r3ddrv;

using ::testing::ElementsAre;

namespace {

// Images are loaded, changed, measured and released through the channel's slots, with a scripted
// loader in place of real files: files maps a name to a size, a pixel function and an optional
// error code. Each read is logged in loaderCalls and each resampling in scaleRequests, while
// texture work shows up in the platform record. Background images and textures live in two
// separate lists keyed by the same ids, and ImageOf and TextureOf look into one each. Many tests
// therefore load an id into one list and check what happened to the other.
constexpr ImageAttributes kFlagsNone = {0.0f, 0.0f, 1.0f, 0};

// One colour for every position, and not black, so these pictures never get a transparent texel.
Rgb Grey(int32_t, int32_t) { return Rgb{40, 50, 60}; }

} // namespace

class ImageLoadTest : public ImageStoreTest {
  protected:
    // The slots exist only after the open, which in turn needs the base fixture set up.
    void SetUp() override {
        ImageStoreTest::SetUp();
        OpenQuietly();
        files["sky.png"] = {100, 60, Grey};
        files["sea.png"] = {32, 16, Grey};
        // The fourth value is the code the loader answers with. A name absent from files gives
        // ImageFileNotFound instead.
        files["broken.png"] = {8, 8, Grey, ImageFileCorrupt};
    }

    int32_t SizeOf(int32_t id, int32_t *width, int32_t *height) {
        return channel.ops.GetImageSize(&channel, id, width, height);
    }
};

TEST_F(ImageLoadTest, KindsOtherThanImageAndTextureDoNothing) {
    for (int32_t kind : {1, 3, -1, 7}) {
        EXPECT_EQ(Load(4, "sky.png", kind), ResultOk) << kind;
    }
    EXPECT_TRUE(loaderCalls.empty());
    // A marker value: a failed size query must leave its outputs unwritten.
    int32_t width = -5;
    EXPECT_EQ(SizeOf(4, &width, &width), ResultNoSuchImage);
    EXPECT_EQ(width, -5);
}

TEST_F(ImageLoadTest, ImageLoadStoresOpaquePixelsAndAWrappedCopyOfTheAttributes) {
    // Each pixel holds its own coordinates, so a flipped, shifted or swapped row shows up. Both
    // stay below 256 for this 100 by 60 picture.
    files["sky.png"].pixel = [](int32_t x, int32_t y) {
        return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0};
    };
    // Both angles lie outside 0..2 pi: -0.5 is stored as 5.7831855, and 7.0 as 0.7168145. The
    // width and the flags are copied unchanged.
    ImageAttributes attributes = {-0.5f, 7.0f, 1.25f, 0x11};
    ASSERT_EQ(Load(7, "sky.png", ImageKindBackground, attributes), ResultOk);

    ASSERT_EQ(loaderCalls.size(), 1u);
    const ImageDesc &request = loaderCalls[0].request;
    EXPECT_EQ(request.bytesPerPixel, 4);
    EXPECT_EQ(request.redMask, 0x000000FFu);
    EXPECT_EQ(request.greenMask, 0x0000FF00u);
    EXPECT_EQ(request.blueMask, 0x00FF0000u);

    ImageEntry *entry = ImageOf(7);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, 7);
    EXPECT_STREQ(entry->name, "sky.png");
    EXPECT_FLOAT_EQ(entry->attributes.horizontalAngle, 5.7831855f);
    EXPECT_FLOAT_EQ(entry->attributes.verticalAngle, 0.7168145f);
    EXPECT_EQ(entry->attributes.angularWidth, 1.25f);
    EXPECT_EQ(entry->attributes.flags, 0x11);
    // A background load makes no entry in the texture list.
    EXPECT_EQ(TextureOf(7), nullptr);

    // (0, 0, 0) at the top-left corner stays opaque in an image.
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {13, 59}}) {
        const uint8_t *pixel = PixelAt(entry->image, x, y);
        EXPECT_THAT(std::vector<uint8_t>(pixel, pixel + 4), ElementsAre(x, y, 0, 255))
            << x << "," << y;
    }
    int32_t width = 0, height = 0;
    EXPECT_EQ(SizeOf(7, &width, &height), ResultOk);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 60);
}

TEST_F(ImageLoadTest, TextureIsResampledToTheLargestPowerOfTwoAndUploaded) {
    ASSERT_EQ(Load(3, "sky.png", ImageKindTexture, kFlagsNone), ResultOk);

    // Each side drops to the largest power of two that does not exceed it: 100 to 64 and 60 to 32.
    EXPECT_THAT(scaleRequests, ElementsAre(std::pair{64, 32}));
    // The upload names texture 500, the handle the recorder gave for the creation before it.
    EXPECT_THAT(
        Recorder().RenderCalls(),
        ElementsAre(Call("R3dNewTexture", {Context(), 0, 32, 64, 32}),
                    Call("R3dLoadTexture", {Context(), 32, 32, 0, 64, 32, 256, 500, 0, 1})));
    TextureEntry *entry = TextureOf(3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, 3);
    EXPECT_STREQ(entry->name, "sky.png");
    EXPECT_EQ(entry->texture, 500u);
    EXPECT_EQ(entry->width, 64);
    EXPECT_EQ(entry->height, 32);
    EXPECT_EQ(ImageOf(3), nullptr);

    int32_t width = 0, height = 0;
    EXPECT_EQ(SizeOf(3, &width, &height), ResultOk);
    // The size reported is that of the texture, not the 100 by 60 of the file.
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
}

TEST_F(ImageLoadTest, TextureOfPowerOfTwoSizeIsStillResampled) {
    files["square.png"] = {128, 128, Grey};
    ASSERT_EQ(Load(3, "square.png", ImageKindTexture), ResultOk);
    EXPECT_THAT(scaleRequests, ElementsAre(std::pair{128, 128}));
}

TEST_F(ImageLoadTest, OnlyExactBlackIsKeyedTransparentAndOnlyInTextures) {
    // Pixel (1, 0) is exactly black and (2, 0) misses it by one step of blue. The sides are powers
    // of two already, so the texture keeps this size.
    files["keyed.png"] = {4, 2, [](int32_t x, int32_t y) {
                              if (x == 1 && y == 0) return Rgb{0, 0, 0};
                              if (x == 2 && y == 0) return Rgb{0, 0, 1};
                              return Rgb{200, 10, 10};
                          }};
    ASSERT_EQ(Load(1, "keyed.png", ImageKindTexture), ResultOk);
    std::vector<PlatformCall> uploads = Recorder().Named("R3dLoadTexture");
    ASSERT_EQ(uploads.size(), 1u);
    const std::vector<uint8_t> &texels = uploads[0].data;
    ASSERT_EQ(texels.size(), 4u * 2 * 4);
    // Bytes 4 to 11 are the second and third texel of the first row. Black gets alpha 0, and its
    // near neighbour stays opaque.
    EXPECT_THAT(std::vector<uint8_t>(texels.begin() + 4, texels.begin() + 12),
                ElementsAre(0, 0, 0, 0, 0, 0, 1, 255));
    EXPECT_EQ(texels[3], 255);
    // One transparent texel is enough to switch the alpha test on for the whole texture.
    EXPECT_EQ(TextureOf(1)->alphaTestStateOp, R3dEnableBits);

    ASSERT_EQ(Load(2, "sea.png", ImageKindTexture), ResultOk);
    // A texture without black, loaded right after one with it, must not inherit the finding.
    EXPECT_EQ(TextureOf(2)->alphaTestStateOp, R3dDisableBits);

    // The same file under the same id, now as a background: here black is an ordinary colour.
    ASSERT_EQ(Load(1, "keyed.png", ImageKindBackground), ResultOk);
    const ImageDesc &image = ImageOf(1)->image;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, x, y)[3], 255) << x << "," << y;
}

TEST_F(ImageLoadTest, TextureFlagsChooseTheStateOperations) {
    struct Case {
        int32_t flags;
        uint16_t filterOp;
        uint16_t modulateOp;
    };
    // Bit 0 enables filtering, bit 4 disables modulation; no other bit counts.
    const Case cases[] = {{0, 2, 1}, {0x11, 1, 2}, {0x1, 1, 1}, {0x10, 2, 2}, {0x7FFFFFEE, 2, 1}};
    int32_t id = 10;
    for (const Case &c : cases) {
        ImageAttributes attributes = {0.0f, 0.0f, 1.0f, c.flags};
        ASSERT_EQ(Load(id, "sea.png", ImageKindTexture, attributes), ResultOk);
        EXPECT_EQ(TextureOf(id)->filterStateOp, c.filterOp) << c.flags;
        EXPECT_EQ(TextureOf(id)->modulateStateOp, c.modulateOp) << c.flags;
        // A new id for each case forces a full load; the same id and name would only apply the
        // attributes to the existing entry.
        ++id;
    }
}

TEST_F(ImageLoadTest, SetImageAttributesReachesBothListsAndNothingElse) {
    ASSERT_EQ(Load(5, "sea.png", ImageKindTexture, kFlagsNone), ResultOk);
    ASSERT_EQ(Load(5, "sky.png", ImageKindBackground, kFlagsNone), ResultOk);
    TextureEntry *texture = TextureOf(5);
    // Set by hand, as a grey picture leaves it disabled. It follows from the pixels, so a change
    // of attributes must not reset it.
    texture->alphaTestStateOp = R3dEnableBits;
    Recorder().calls.clear();

    ImageAttributes attributes = {7.0f, -0.5f, 2.0f, 0x11};
    EXPECT_EQ(channel.ops.SetImageAttributes(&channel, 5, &attributes), ResultOk);
    EXPECT_EQ(texture->filterStateOp, R3dEnableBits);
    EXPECT_EQ(texture->modulateStateOp, R3dDisableBits);
    EXPECT_EQ(texture->alphaTestStateOp, R3dEnableBits);
    EXPECT_FLOAT_EQ(ImageOf(5)->attributes.horizontalAngle, 0.7168145f);
    EXPECT_FLOAT_EQ(ImageOf(5)->attributes.verticalAngle, 5.7831855f);
    EXPECT_EQ(ImageOf(5)->attributes.angularWidth, 2.0f);

    // An id that neither list holds is not an error.
    EXPECT_EQ(channel.ops.SetImageAttributes(&channel, 99, &attributes), ResultOk);
    EXPECT_TRUE(Recorder().calls.empty());
    // The two loads at the start are the only reads; new attributes do not reopen the file.
    EXPECT_TRUE(loaderCalls.size() == 2);
}

TEST_F(ImageLoadTest, AnIdCanNameAnImageAndATextureAtOnce) {
    ASSERT_EQ(Load(5, "sea.png", ImageKindTexture), ResultOk);
    ASSERT_EQ(Load(5, "sky.png", ImageKindBackground), ResultOk);
    ASSERT_NE(TextureOf(5), nullptr);
    ASSERT_NE(ImageOf(5), nullptr);

    int32_t width = 0, height = 0;
    EXPECT_EQ(SizeOf(5, &width, &height), ResultOk);
    EXPECT_EQ(width, 100); // the image is asked first
    EXPECT_EQ(height, 60);

    Recorder().calls.clear();
    EXPECT_EQ(channel.ops.UnloadImage(&channel, 5), ResultOk);
    // One unload empties both lists, but only the texture has something to give back to the
    // renderer.
    EXPECT_THAT(Recorder().RenderCalls(), ElementsAre(Call("R3dFreeTexture", {Context(), 500})));
    EXPECT_EQ(TextureOf(5), nullptr);
    EXPECT_EQ(ImageOf(5), nullptr);
    EXPECT_EQ(SizeOf(5, &width, &height), ResultNoSuchImage);
    EXPECT_EQ(channel.ops.UnloadImage(&channel, 5), ResultOk); // names nothing now: no error
}

// The reload rule, for each kind against its own list.
class ReloadRuleTest : public ImageLoadTest, public ::testing::WithParamInterface<int32_t> {
  protected:
    int32_t Kind() const { return GetParam(); }
    int32_t OtherKind() const {
        return Kind() == ImageKindTexture ? ImageKindBackground : ImageKindTexture;
    }
    // Returned as void pointers so that a test can check, for either kind, whether the very same
    // entry is still there.
    void *EntryOf(int32_t kind, int32_t id) {
        return kind == ImageKindTexture ? static_cast<void *>(TextureOf(id))
                                        : static_cast<void *>(ImageOf(id));
    }
};

TEST_P(ReloadRuleTest, SameNameInOtherLetterCaseOnlyAppliesTheAttributes) {
    ASSERT_EQ(Load(7, "sky.png", Kind(), {0.0f, 0.0f, 1.0f, 0}), ResultOk);
    void *entry = EntryOf(Kind(), 7);
    Recorder().calls.clear();

    ImageAttributes changed = {1.0f, 2.0f, 3.0f, 0x11};
    // Names are compared without regard to letter case, so this counts as a reload of the same
    // file and reads nothing.
    EXPECT_EQ(Load(7, "SKY.Png", Kind(), changed), ResultOk);
    EXPECT_EQ(loaderCalls.size(), 1u);
    EXPECT_TRUE(Recorder().RenderCalls().empty());
    EXPECT_EQ(EntryOf(Kind(), 7), entry);
    if (Kind() == ImageKindTexture) {
        EXPECT_EQ(TextureOf(7)->filterStateOp, R3dEnableBits);
        EXPECT_EQ(TextureOf(7)->modulateStateOp, R3dDisableBits);
    } else {
        EXPECT_EQ(ImageOf(7)->attributes.angularWidth, 3.0f);
        // The entry keeps the spelling of its first load.
        EXPECT_STREQ(ImageOf(7)->name, "sky.png");
    }
}

TEST_P(ReloadRuleTest, AnotherNameReleasesTheIdFromBothListsBeforeReading) {
    ASSERT_EQ(Load(7, "sky.png", Kind()), ResultOk);
    // Now both lists hold id 7, so the next load shows whether each of them lets go of it.
    ASSERT_EQ(Load(7, "sky.png", OtherKind()), ResultOk);
    Recorder().calls.clear();

    EXPECT_EQ(Load(7, "sea.png", Kind()), ResultOk);
    // Two loads from the setup and the one under test.
    ASSERT_EQ(loaderCalls.size(), 3u);
    // Only the new, still unnamed entry is there while the file is read.
    EXPECT_EQ(loaderCalls[2].textureHeld, Kind() == ImageKindTexture ? "" : "-");
    EXPECT_EQ(loaderCalls[2].imageHeld, Kind() == ImageKindBackground ? "" : "-");
    // One texture is released whichever kind is reloaded, since exactly one of the two old entries
    // was a texture.
    EXPECT_EQ(Recorder().Named("R3dFreeTexture").size(), 1u);
    EXPECT_NE(EntryOf(Kind(), 7), nullptr);
    EXPECT_EQ(EntryOf(OtherKind(), 7), nullptr);
}

TEST_P(ReloadRuleTest, AnotherNameThatFailsLeavesTheIdNamingNothing) {
    ASSERT_EQ(Load(7, "sky.png", Kind()), ResultOk);
    ASSERT_EQ(Load(7, "sky.png", OtherKind()), ResultOk);

    // The old entries are gone before the file is read, so a failed read has nothing to fall back
    // on.
    EXPECT_EQ(Load(7, "broken.png", Kind()), ImageFileCorrupt);
    EXPECT_EQ(EntryOf(Kind(), 7), nullptr);
    EXPECT_EQ(EntryOf(OtherKind(), 7), nullptr);
    int32_t width = 0;
    EXPECT_EQ(SizeOf(7, &width, &width), ResultNoSuchImage);

    // The same must hold when the id names nothing before the load.
    EXPECT_EQ(Load(7, "missing.png", Kind()), ImageFileNotFound);
    EXPECT_EQ(EntryOf(Kind(), 7), nullptr);
}

TEST_P(ReloadRuleTest, ALoadUnderAnIdOnlyTheOtherListHoldsLeavesItAlone) {
    ASSERT_EQ(Load(7, "sky.png", OtherKind()), ResultOk);
    void *other = EntryOf(OtherKind(), 7);
    Recorder().calls.clear();

    // The release from both lists is triggered by an entry in the list being loaded into. Here
    // that list has no entry for the id, so the other kind survives.
    EXPECT_EQ(Load(7, "sea.png", Kind()), ResultOk);
    EXPECT_EQ(EntryOf(OtherKind(), 7), other);
    EXPECT_TRUE(Recorder().Named("R3dFreeTexture").empty());
    EXPECT_NE(EntryOf(Kind(), 7), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLists, ReloadRuleTest,
                         ::testing::Values(ImageKindBackground, ImageKindTexture),
                         [](const auto &info) {
                             return info.param == ImageKindTexture ? "Texture" : "Image";
                         });

TEST_F(ImageLoadTest, FailuresReleaseTheNewEntryAndReportTheirCode) {
    // No list entry: 1, nothing added, the file not read.
    Services().createListItem.Arm(1);
    EXPECT_EQ(Load(1, "sky.png", ImageKindBackground), ResultNoMemory);
    // The first plan was used up by the load before, so the texture path needs its own.
    Services().createListItem.Arm(1);
    EXPECT_EQ(Load(1, "sky.png", ImageKindTexture), ResultNoMemory);
    EXPECT_TRUE(loaderCalls.empty());

    // The loader's code passes through unchanged.
    for (int32_t kind : {ImageKindBackground, ImageKindTexture}) {
        EXPECT_EQ(Load(1, "broken.png", kind), ImageFileCorrupt);
        EXPECT_EQ(Load(1, "nowhere.png", kind), ImageFileNotFound);
    }

    // Resampling fails: 16, the decoded pixels released, nothing uploaded.
    scaleFails = true;
    Recorder().calls.clear();
    EXPECT_EQ(Load(1, "sky.png", ImageKindTexture), ResultFileFailure);
    EXPECT_TRUE(Recorder().RenderCalls().empty());

    int32_t width = 0;
    EXPECT_EQ(SizeOf(1, &width, &width), ResultNoSuchImage);
    // A null first word means an empty list, so no half-built entry stayed behind in either.
    EXPECT_EQ(channel.state->images.word[0], nullptr);
    EXPECT_EQ(channel.state->textures.word[0], nullptr);
}

TEST_F(ImageLoadTest, ALoaderReportingAnEmptyImageGivesNoTexture) {
    // No power of two fits into a width of 0, so the load must be refused before any resampling.
    files["empty.png"] = {0, 5, Grey};
    EXPECT_EQ(Load(1, "empty.png", ImageKindTexture), ResultFileFailure);
    EXPECT_TRUE(scaleRequests.empty());
    EXPECT_EQ(TextureOf(1), nullptr);
}

// A texture the rendering library cannot make is a failed load, not a
// texture entry with no texture behind it: 16, no upload, nothing kept, and
// the decoded pixels released.
TEST_F(ImageLoadTest, ATextureTheRendererCannotMakeIsAFailedLoad) {
    Recorder().nextTexture = 0; // the next R3dNewTexture answers 0
    Recorder().calls.clear();
    EXPECT_EQ(Load(3, "sky.png", ImageKindTexture), ResultFileFailure);
    EXPECT_EQ(TextureOf(3), nullptr);
    EXPECT_TRUE(Recorder().Named("R3dLoadTexture").empty());
    int32_t width = 0;
    EXPECT_EQ(SizeOf(3, &width, &width), ResultNoSuchImage);
    // The next attempt, with the renderer willing, loads.
    EXPECT_EQ(Load(3, "sky.png", ImageKindTexture), ResultOk);
    ASSERT_NE(TextureOf(3), nullptr);
    EXPECT_NE(TextureOf(3)->texture, 0u);
}

TEST_F(ImageLoadTest, ANameThatCannotBeCopiedIsReadAgainAtTheNextLoad) {
    for (int32_t kind : {ImageKindBackground, ImageKindTexture}) {
        loaderCalls.clear();
        // Fails only the copy of the name. The load still succeeds, but its entry has no name for
        // a later load to match.
        Services().strdup.Arm(1);
        ASSERT_EQ(Load(2, "sky.png", kind), ResultOk);
        EXPECT_EQ(Services().strdup.failures, 1);

        // The entry works without its name; the same name reads the file again.
        int32_t width = 0, height = 0;
        EXPECT_EQ(SizeOf(2, &width, &height), ResultOk);
        EXPECT_EQ(Load(2, "sky.png", kind), ResultOk);
        // The second load cannot recognise the nameless entry and reads the file again. That time
        // the name is stored, so the third load adds no read.
        EXPECT_EQ(loaderCalls.size(), 2u);
        EXPECT_EQ(Load(2, "sky.png", kind), ResultOk);
        EXPECT_EQ(loaderCalls.size(), 2u);
        // Frees the id, so that the second kind starts from nothing.
        EXPECT_EQ(channel.ops.UnloadImage(&channel, 2), ResultOk);
    }
}

TEST_F(ImageLoadTest, ANullNameReferenceIsAFileFailure) {
    ImageAttributes attributes = kFlagsNone;
    const char *noName = nullptr;
    for (int32_t kind : {ImageKindBackground, ImageKindTexture}) {
        // Two ways of having no name: no pointer to the name at all, and below it a pointer to a
        // null name. Both are refused before the loader is called.
        EXPECT_EQ(channel.ops.LoadImage(&channel, 1, nullptr, &attributes, kind),
                  ResultFileFailure);
        EXPECT_EQ(channel.ops.LoadImage(&channel, 1, &noName, &attributes, kind),
                  ResultFileFailure);
    }
    EXPECT_TRUE(loaderCalls.empty());
}

TEST_F(ImageLoadTest, ANullAttributeRecordCountsAsTheZeroRecord) {
    const char *name = "sea.png";
    ASSERT_EQ(channel.ops.LoadImage(&channel, 1, &name, nullptr, ImageKindTexture), ResultOk);
    // With flags 0, bit 0 is clear and filtering stays off, and bit 4 is clear and modulation
    // stays on.
    EXPECT_EQ(TextureOf(1)->filterStateOp, R3dDisableBits);
    EXPECT_EQ(TextureOf(1)->modulateStateOp, R3dEnableBits);
    ASSERT_EQ(channel.ops.LoadImage(&channel, 1, &name, nullptr, ImageKindBackground), ResultOk);
    EXPECT_EQ(ImageOf(1)->attributes.angularWidth, 0.0f);
    EXPECT_EQ(channel.ops.SetImageAttributes(&channel, 1, nullptr), ResultOk);
}

TEST_F(ImageLoadTest, CloseChannelReleasesEveryTextureAndImage) {
    ASSERT_EQ(Load(1, "sky.png", ImageKindTexture), ResultOk);
    ASSERT_EQ(Load(2, "sea.png", ImageKindTexture), ResultOk);
    // Id 2 is in both lists, so the close has to walk each of them.
    ASSERT_EQ(Load(2, "sea.png", ImageKindBackground), ResultOk);
    ASSERT_EQ(Load(3, "sky.png", ImageKindBackground), ResultOk);
    Recorder().calls.clear();

    CloseChannel(&channel);
    // The context is written out as 101 because the channel's state is gone after the close. The
    // frees go through that context, so they must come while it still exists.
    EXPECT_THAT(Recorder().Named("R3dFreeTexture"),
                ElementsAre(Call("R3dFreeTexture", {100 + 1, 500}),
                            Call("R3dFreeTexture", {100 + 1, 501})));
    // The fixture's leak check proves the pixels, names and entries went.
}

TEST_F(ImageLoadTest, RowCallbacksPlaceNegativeRowsFromTheEndAndStayInsideTheBlock) {
    ImageDesc image = {};
    image.width = 3;
    image.height = 10;
    image.pitch = 3 * 4;
    // Ten rows of 12 bytes, then 8 guard bytes that no row may touch.
    std::vector<uint8_t> block(image.pitch * image.height + 8, 0xEE);
    image.pixels = block.data();
    const uint8_t row[] = {1, 2, 3, 0, 0, 0, 7, 8, 9, 4, 4, 4};

    // The flag is shared between loads and may still be set from an earlier one.
    transparentTexelSeen = 0;
    // A negative row counts back from the last one: -1 becomes 10 - 1 - 1 = 8, so the bytes appear
    // at 8 * 12. The black middle pixel becomes transparent and sets the flag.
    StoreTextureRow(nullptr, &image, -1, row, 3);
    EXPECT_THAT(std::vector<uint8_t>(block.begin() + 8 * 12, block.begin() + 9 * 12),
                ElementsAre(1, 2, 3, 255, 0, 0, 0, 0, 7, 8, 9, 255));
    EXPECT_EQ(transparentTexelSeen, 1);

    // Rows outside the image and pixels beyond a row are not written.
    std::vector<uint8_t> before = block;
    // Row 10 is just past the end, while -10 and -11 map to -1 and -2. For 1 << 30 the byte offset
    // is 12 * 2^30, which in 32 bits would wrap to 0 and overwrite the first row, so the row must
    // be checked before it is multiplied.
    for (int32_t outside : {10, -10, -11, 1 << 30})
        StoreImageRow(nullptr, &image, outside, row, 3);
    EXPECT_EQ(block, before);
    // Four pixels are offered to a row of three: the fourth is dropped and the guard bytes stay.
    // Stored as an image row, the black pixel keeps alpha 255.
    StoreImageRow(nullptr, &image, 9, row, 4);
    EXPECT_THAT(std::vector<uint8_t>(block.begin() + 9 * 12, block.end()),
                ElementsAre(1, 2, 3, 255, 0, 0, 0, 255, 7, 8, 9, 255, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                            0xEE, 0xEE, 0xEE));
}
