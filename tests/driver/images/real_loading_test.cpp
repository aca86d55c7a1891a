// LoadImage through the channel's slot with the real loader and resampler
// behind the host-service double: real files of every format become images
// and textures, and files that cannot be read leave the lists as they were.
#include <gmock/gmock.h>

#include "driver_fixture.h"
#include "real_image_services.h"
#include "image_files.h"
#include "core/image_entries.h"
#include "images/image_store.h"
#include "image_loader.h"
#include "r3d.h"

using namespace r3ddrv;

namespace {

// Load passes these same attributes with every request, so results differ only by file, id and
// kind.
constexpr ImageAttributes kPlain = {0.0f, 0.0f, 1.0f, 0};

} // namespace

// Load goes through the channel's slot as a host would, while ImageOf and TextureOf read the
// channel's lists directly, so a test can check the stored entry as well as the returned code.
// Both finders return null when the id has no entry, and the pointer they give belongs to the
// list.
class RealLoadingTest : public DriverTest {
  protected:
    ImageFolder folder;

    // The base fixture comes first, then the real services replace its doubles, and the channel
    // opens last, with those services already in place.
    void SetUp() override {
        DriverTest::SetUp();
        UseRealImageServices();
        OpenQuietly();
    }
    // The slot takes the address of the name pointer. Here that is the address of this parameter,
    // which is gone once Load returns.
    int32_t Load(int32_t id, const char *name, int32_t kind) {
        return channel.ops.LoadImage(&channel, id, &name, &kPlain, kind);
    }
    ImageEntry *ImageOf(int32_t id) {
        return static_cast<ImageEntry *>(VGFindListItem(&channel.state->images, id));
    }
    TextureEntry *TextureOf(int32_t id) {
        return static_cast<TextureEntry *>(VGFindListItem(&channel.state->textures, id));
    }
};

TEST_F(RealLoadingTest, EveryFormatLoadsAsABackgroundImage) {
    RgbImage source(48, 20, [](int32_t x, int32_t) { return x < 24 ? 0x3060F0u : 0xF0A000u; });
    int32_t id = 1;
    // No image is unloaded between formats, so ids 1 to 5 end up in the list side by side.
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Tga,
                               ImageFormat::TgaRle, ImageFormat::Jpeg}) {
        std::string name = std::string("backdrop.") + NameOf(format);
        folder.Write(name, format, source);
        ASSERT_EQ(Load(id, name.c_str(), ImageKindBackground), ResultOk) << name;
        int32_t width = 0, height = 0;
        EXPECT_EQ(channel.ops.GetImageSize(&channel, id, &width, &height), ResultOk);
        EXPECT_EQ(width, 48);
        EXPECT_EQ(height, 20);

        const ImageDesc &image = ImageOf(id)->image;
        // JPEG is lossy, so its channels may be off by up to 12; the other formats must match
        // exactly.
        int tolerance = format == ImageFormat::Jpeg ? 12 : 0;
        // The points cover both colours and stay at least 14 columns from the edge at x = 24,
        // where JPEG would smear one colour into the other.
        for (auto [x, y] : {std::pair{2, 3}, {40, 15}, {10, 18}}) {
            const uint8_t *pixel =
                static_cast<const uint8_t *>(image.pixels) + y * image.pitch + x * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c], source.At(x, y)[c], tolerance) << name;
            EXPECT_EQ(pixel[3], 255) << name;
        }
        ++id;
    }
}

// Both sides come down to a power of two, 100 to 64 and 60 to 32, so the pitch is 64 * 4 = 256
// bytes and the upload 256 * 32 = 8192.
TEST_F(RealLoadingTest, ATextureIsKeyedResampledAndUploaded) {
    // 100 x 60: a black band keyed transparent across the middle rows.
    RgbImage source(100, 60, [](int32_t, int32_t y) { return y >= 20 && y < 40 ? 0u : 0x40C080u; });
    folder.Write("band.png", ImageFormat::Png, source);
    ASSERT_EQ(Load(4, "band.png", ImageKindTexture), ResultOk);

    TextureEntry *texture = TextureOf(4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 32);
    // The keyed band leaves transparent texels, so the entry has to switch the alpha test on.
    EXPECT_EQ(texture->alphaTestStateOp, R3dEnableBits);
    std::vector<PlatformCall> uploads = Recorder().Named("R3dLoadTexture");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[6], 256); // pitch
    const std::vector<uint8_t> &texels = uploads[0].data;
    ASSERT_EQ(texels.size(), 256u * 32);
    auto texel = [&](int32_t x, int32_t y) {
        const uint8_t *p = texels.data() + y * 256 + x * 4;
        return std::vector<uint8_t>(p, p + 4);
    };
    // Source rows 20 to 39 shrink to about rows 10.7 to 21.3 of 32. Rows 2, 16 and 29 are
    // therefore well clear of the band's edges and must hold unmixed values.
    for (int32_t x : {0, 31, 63}) {
        EXPECT_EQ(texel(x, 2), (std::vector<uint8_t>{0x40, 0xC0, 0x80, 255})) << x;
        EXPECT_EQ(texel(x, 16), (std::vector<uint8_t>{0, 0, 0, 0})) << x;
        EXPECT_EQ(texel(x, 29), (std::vector<uint8_t>{0x40, 0xC0, 0x80, 255})) << x;
    }
    // Walking a whole column crosses both edges of the band, where resampling could blend keyed
    // and solid rows; even there alpha must be fully on or fully off.
    for (int32_t y = 0; y < 32; ++y) {
        uint8_t alpha = texel(5, y)[3];
        EXPECT_TRUE(alpha == 0 || alpha == 255) << y;
    }
    // A texture load makes no entry in the image list under the same id.
    EXPECT_EQ(ImageOf(4), nullptr);
}

TEST_F(RealLoadingTest, FilesThatCannotBeReadLeaveTheListsAsTheyWere) {
    RgbImage source(30, 30,
                    [](int32_t x, int32_t y) { return (x + y) % 2 ? 0x808080u : 0x202020u; });
    std::vector<uint8_t> bytes = folder.Write("good.png", ImageFormat::Png, source);
    // Half the file keeps the start that identifies it as PNG, so it is reported as corrupt and
    // not as an unsupported format.
    bytes.resize(bytes.size() / 2);
    folder.WriteBytes("cut.png", bytes);
    folder.WriteBytes("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    ASSERT_EQ(Load(1, "good.png", ImageKindBackground), ResultOk);
    // The two lists are separate, so id 1 can name an image and a texture at once.
    ASSERT_EQ(Load(1, "good.png", ImageKindTexture), ResultOk);
    ImageEntry *image = ImageOf(1);
    TextureEntry *texture = TextureOf(1);

    struct Case {
        const char *name;
        int32_t code;
    };
    for (const Case &c :
         {Case{"cut.png", ImageFileCorrupt}, Case{"notes.txt", ImageFormatUnsupported},
          Case{"gone.png", ImageFileNotFound}}) {
        for (int32_t kind : {ImageKindBackground, ImageKindTexture}) {
            EXPECT_EQ(Load(2, c.name, kind), c.code) << c.name;
            int32_t width = 0;
            // Only the result code matters here, so one variable serves for both outputs.
            EXPECT_EQ(channel.ops.GetImageSize(&channel, 2, &width, &width), ResultNoSuchImage);
        }
    }
    // Comparing pointers shows that the entries are the very same ones, not equal replacements.
    EXPECT_EQ(ImageOf(1), image);
    EXPECT_EQ(TextureOf(1), texture);
}

// Each pass moves the refusal one block further: if a load took 5 blocks, passes 1 to 5 would fail
// and pass 6 would succeed and end the sweep. Every failed pass must also leave id 3 without an
// image.
TEST_F(RealLoadingTest, AllocationFailuresAnywhereInALoadLeakNothing) {
    RgbImage source(20, 12, [](int32_t x, int32_t) { return x < 10 ? 0u : 0xFF8040u; });
    folder.Write("half.bmp", ImageFormat::Bmp, source);
    // Far more blocks than this load takes: a sweep that gets this far means
    // the injected failures never stop.
    constexpr int32_t kMostBlocks = 1000;
    for (int32_t kind : {ImageKindBackground, ImageKindTexture}) {
        bool finished = false;
        for (int32_t failing = 1; !finished && failing <= kMostBlocks; ++failing) {
            Services().malloc.Arm(failing);
            int32_t result = Load(3, "half.bmp", kind);
            bool failed = Services().malloc.failures != 0;
            // Disarmed before anything else runs, so that only the load itself meets a refusal.
            Services().malloc.Arm(0);
            if (!failed) {
                EXPECT_EQ(result, ResultOk);
                finished = true;
                continue;
            }
            // The loader's own code, or 16 when the resampler ran out.
            EXPECT_TRUE(result == ImageNoMemory ||
                        (kind == ImageKindTexture && result == ResultFileFailure))
                << kind << " block " << failing << ": " << result;
            int32_t width = 0;
            EXPECT_EQ(channel.ops.GetImageSize(&channel, 3, &width, &width), ResultNoSuchImage);
        }
        EXPECT_TRUE(finished) << kind << ": still failing after " << kMostBlocks
                              << " refused blocks; the failure plan does not stop";
        // Frees id 3 again, so the texture sweep starts without the image that the last background
        // pass loaded.
        channel.ops.UnloadImage(&channel, 3);
    }
}

TEST_F(RealLoadingTest, ATextureBeyondTheRenderersSidesIsTooLargeBeforeDecoding) {
    // Twice as wide as the widest texture the renderer makes.
    RgbImage wide(2 * R3dMaxTextureSide, 1,
                  [](int32_t x, int32_t) { return static_cast<uint32_t>(x) | 0x80u; });
    folder.Write("wide.png", ImageFormat::Png, wide);
    // The blocks of the entry made and dropped again, as for a missing file:
    // nothing of the decoder.
    uint64_t allocations = Services().allocations;
    EXPECT_EQ(Load(4, "gone.png", ImageKindTexture), ImageFileNotFound);
    uint64_t entryBlocks = Services().allocations - allocations;
    allocations = Services().allocations;
    EXPECT_EQ(Load(4, "wide.png", ImageKindTexture), ImageTooLarge);
    int32_t width = 0;
    EXPECT_EQ(channel.ops.GetImageSize(&channel, 4, &width, &width), ResultNoSuchImage);
    EXPECT_EQ(Services().allocations - allocations, entryBlocks);
    for (const PlatformCall &call : Recorder().calls)
        EXPECT_NE(call.name, "R3dNewTexture");
    // The side limit applies to textures only; loading the same file as a background also proves
    // that the file itself is readable.
    EXPECT_EQ(Load(4, "wide.png", ImageKindBackground), ResultOk);
}
