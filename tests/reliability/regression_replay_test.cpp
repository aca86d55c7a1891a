// Replays every hostile input through the driver's slots on every run: the
// fuzz findings kept in regressions/ (fonts through LoadFont, images through
// LoadImage as a background image and as a texture), the BDF seeds and
// findings of the loader's own fuzzing through LoadFont, and the image
// fuzzer's seeds (real files and the known hostile classes) through
// LoadImage, with the host's real image loader and resampler. Each gives a
// result the driver or the loader names, what loads draws, and nothing is
// left allocated.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <fstream>

#include "channel_records.h"
#include "driver_fixture.h"
#include "real_image_services.h"
#include "image_seeds.h"
#include "load_image_results.h"
#include "host_files.h"
#include "image_loader.h"
#include "jpeg_screening.h"
#include "pixel_data_screening.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFontId = 7;
constexpr int32_t kImageId = 8;

std::vector<fs::path> FilesIn(const fs::path &folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto &item : fs::directory_iterator(folder))
        if (item.is_regular_file() && item.path().filename() != "README.md")
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RegressionReplay : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        MapHostFiles();
        UseRealImageServices();
        OpenQuietly();
        viewport = NewViewport(0);
        viewport->ops.SetViewportSize(viewport, 640, 480);
    }

    // A font file through LoadFont; a font that loads draws every code. The
    // result of the load.
    int32_t ReplayFont(const fs::path &file) {
        SCOPED_TRACE(file.string());
        size_t live = Services().LiveBlocks();
        Services().files["replayed.bdf"] = file.string();
        int32_t result = channel.ops.LoadFont(&channel, kFontId, "replayed.bdf");
        EXPECT_TRUE(result == ResultOk || result == ResultFileFailure) << result;
        EXPECT_EQ(channel.ops.SelectFont(&channel, kFontId) != 0, result == ResultOk);
        if (result == ResultOk) {
            char everyCode[256];
            for (int32_t code = 1; code < 256; ++code)
                everyCode[code - 1] = char(code);
            everyCode[255] = '\0';
            const Point2 at = {1, 2};
            channel.ops.DrawString(&channel, &at, everyCode);
        }
        EXPECT_EQ(channel.ops.LoadFont(&channel, kFontId, nullptr), ResultOk);
        EXPECT_EQ(Services().LiveBlocks(), live);
        return result;
    }

    // An image file through LoadImage, kind 0 then kind 2; an image that
    // loads is drawn as the viewport's background. The result of each load.
    std::pair<int32_t, int32_t> ReplayImage(const fs::path &file) {
        SCOPED_TRACE(file.string());
        size_t live = Services().LiveBlocks();
        Services().files["replayed.img"] = file.string();
        const char *name = "replayed.img";
        const ImageAttributes attributes = {0.5f, 0.25f, 1.5f, 0x11};
        int32_t image =
            channel.ops.LoadImage(&channel, kImageId, &name, &attributes, ImageKindBackground);
        EXPECT_TRUE(IsLoadImageResult(image)) << image;
        EXPECT_EQ(ImageIn(&channel, kImageId), image == ResultOk ? Held::Named : Held::Absent);
        if (image == ResultOk) {
            int32_t width = 0, height = 0;
            EXPECT_EQ(channel.ops.GetImageSize(&channel, kImageId, &width, &height), ResultOk);
            EXPECT_TRUE(width >= 1 && width <= ImageMaxSide && height >= 1 &&
                        height <= ImageMaxSide);
            viewport->ops.SetBackgroundImage(viewport, kImageId);
            viewport->ops.EnableBackgroundImage(viewport, 1);
            size_t bitmaps = Recorder().Named("R3dBitmap").size();
            viewport->ops.Clear(viewport, 1, 1);
            EXPECT_EQ(Recorder().Named("R3dBitmap").size(), bitmaps + 1);
        }
        channel.ops.UnloadImage(&channel, kImageId);

        int32_t texture =
            channel.ops.LoadImage(&channel, kImageId, &name, &attributes, ImageKindTexture);
        EXPECT_TRUE(IsLoadImageResult(texture)) << texture;
        EXPECT_EQ(TextureIn(&channel, kImageId), texture == ResultOk ? Held::Named : Held::Absent);
        channel.ops.UnloadImage(&channel, kImageId);
        Recorder().calls.clear();
        EXPECT_EQ(Services().LiveBlocks(), live);
        return {image, texture};
    }

    Viewport *viewport = nullptr;
};

// What the loader must answer for every finding kept in regressions/: a
// file there without its entry here fails the replay. The JPEG tables
// overflowed inside the decoder's own record, where only the clang fuzz
// build sees the write: the refusal is what every other build can check.
// The short TGA once made the decoder fill 141 MB before it failed; the
// JPEG of repeated empty scans made it decode the whole frame 6,387 times.
struct KeptFinding {
    const char *name;
    int32_t result;       // of both image loads, or of the font load
    bool refusedByScreen; // a screen turns it away before the decoder (images)
};

const KeptFinding kKeptFindings[] = {
    {"jpeg_dht_counts_cut_short.jpg", ImageFileCorrupt, true},
    {"jpeg_dht_after_padding.jpg", ImageFileCorrupt, true},
    {"jpeg_dht_length_leftover.jpg", ImageFileCorrupt, true},
    {"tga_short_file_huge_size.tga", ImageFileCorrupt, true},
    {"jpeg_repeated_empty_scans.jpg", ImageTooLarge, true},
    {"jpeg_scan_bits_run_out_mid_block.jpg", ResultOk, false},
    {"jpeg_row_15873_wide_without_scan.jpg", ResultOk, false},
};

bool ScreenRefuses(const fs::path &file) {
    FILE *stream = fopen(file.string().c_str(), "rb");
    if (stream == nullptr) return false;
    bool sound =
        JpegTablesAreSound(stream) && PixelDataCanBeWhole(stream) && JpegScanWorkFits(stream);
    fclose(stream);
    return !sound;
}

const KeptFinding *ExpectationFor(const fs::path &file) {
    for (const KeptFinding &kept : kKeptFindings)
        if (file.filename() == kept.name) return &kept;
    return nullptr;
}

TEST_F(RegressionReplay, KeptFindingsLoadSoundly) {
    const fs::path folder = R3D_TEST_SOURCE_DIR "/reliability/regressions";
    std::vector<fs::path> files = FilesIn(folder);
    ASSERT_FALSE(files.empty()) << "no kept findings in " << folder.string();
    for (const fs::path &file : files) {
        const KeptFinding *kept = ExpectationFor(file);
        EXPECT_NE(kept, nullptr) << file.filename().string()
                                 << " is kept without its expected result in kKeptFindings";
        if (file.extension() == ".bdf") {
            int32_t font = ReplayFont(file);
            if (kept != nullptr) {
                EXPECT_EQ(font, kept->result) << kept->name;
            }
            continue;
        }
        auto [image, texture] = ReplayImage(file);
        if (kept == nullptr) continue;
        EXPECT_EQ(image, kept->result) << kept->name;
        EXPECT_EQ(texture, kept->result) << kept->name;
        EXPECT_EQ(ScreenRefuses(file), kept->refusedByScreen) << kept->name;
    }
    // And no expectation outlives its file.
    for (const KeptFinding &kept : kKeptFindings)
        EXPECT_TRUE(fs::is_regular_file(folder / kept.name))
            << kept.name << " is expected in " << folder.string() << " but is not there";
}

TEST_F(RegressionReplay, FontSeedsAndFindingsLoadThroughTheChannel) {
    std::vector<fs::path> files = FilesIn(R3D_FUZZ_SEED_DIR);
    for (const fs::path &file : FilesIn(R3D_TEST_SOURCE_DIR "/driver/overlay/bdf_regressions"))
        files.push_back(file);
    ASSERT_FALSE(files.empty());
    for (const fs::path &file : files)
        ReplayFont(file);
}

TEST_F(RegressionReplay, ImageSeedsLoadSoundly) {
    fs::path folder = fs::path(HostFileFolder()) / "seeds";
    fs::create_directories(folder);
    std::vector<ImageSeed> seeds = ImageSeeds();
    ASSERT_FALSE(seeds.empty());
    for (const ImageSeed &seed : seeds) {
        fs::path file = folder / seed.name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char *>(seed.bytes.data()),
                   std::streamsize(seed.bytes.size()));
        auto [image, texture] = ReplayImage(file);
        if (seed.wellFormed) {
            EXPECT_EQ(image, ResultOk) << seed.name;
            EXPECT_EQ(texture, ResultOk) << seed.name;
        }
    }
}

} // namespace
