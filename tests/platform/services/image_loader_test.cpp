// The host's image loader stand-in on real files: every format decodes to
// the rows that were written, the descriptor is filled before the first row,
// and each failure gives its own code, leaves the descriptor as it was and
// leaks nothing, hostile files included.
#include <gmock/gmock.h>

#include <stdio.h>

#include <set>

#include "crafted_images.h"
#include "driver_fixture.h"
#include "image_files.h"
#include "image_budget.h"
#include "image_header.h"
#include "image_loader.h"
#include "jpeg_screening.h"

using namespace r3ddrv;

namespace {

// Four flat quadrants, so that a lossy format can be compared away from the
// edges between them.
uint32_t Quadrants(int32_t x, int32_t y, int32_t width, int32_t height) {
    bool right = x >= width / 2, bottom = y >= height / 2;
    if (!right && !bottom) return 0xC02010;
    if (right && !bottom) return 0x10C020;
    if (!right) return 0x2010C0;
    return 0xE0E0E0;
}

struct DeliveredRows {
    std::vector<int32_t> indices;
    std::vector<std::vector<uint8_t>> rows;
    bool describedBeforeFirstRow = false;
};

DeliveredRows *gDelivered = nullptr;

void RecordRow(void *, ImageDesc *image, int32_t row, const uint8_t *pixels, int32_t count) {
    if (gDelivered->indices.empty()) {
        gDelivered->describedBeforeFirstRow =
            image->pixels != nullptr && image->pitch == image->width * 4 && image->height > 0 &&
            Services().live.count(image->pixels) == 1 &&
            Services().live.at(image->pixels) >=
                static_cast<uint32_t>(image->pitch) * static_cast<uint32_t>(image->height);
    }
    gDelivered->indices.push_back(row);
    gDelivered->rows.emplace_back(pixels, pixels + 3 * count);
}

// Far more blocks than a load of the small test files takes: a sweep that
// gets this far means the injected failures never stop.
constexpr int32_t kMostBlocksOfALoad = 1000;

const std::set<int32_t> kLoaderCodes = {ImageServiceOk,   ImageFileNotFound, ImageFormatUnsupported,
                                        ImageFileCorrupt, ImageTooLarge,     ImageNoMemory,
                                        ImageBadRequest};

} // namespace

class ImageLoaderTest : public DriverTest {
  protected:
    ImageFolder folder;
    DeliveredRows delivered;
    ImageDesc image{};

    void SetUp() override {
        DriverTest::SetUp();
        gDelivered = &delivered;
        ResetImage();
    }
    void TearDown() override {
        if (image.pixels != nullptr) MMfree(image.pixels);
        image.pixels = nullptr;
        SetImageMemoryBudget(DefaultImageMemoryBudget);
        DriverTest::TearDown();
    }
    void ResetImage() {
        if (image.pixels != nullptr) MMfree(image.pixels);
        image = ImageDesc{};
        image.bytesPerPixel = 4;
        image.redMask = 0xFF;
        image.greenMask = 0xFF00;
        image.blueMask = 0xFF0000;
        delivered = DeliveredRows{};
    }
    int32_t LoadNamed(const char *name) {
        ResetImage();
        return LoadImageFile(nullptr, &name, &image, RecordRow);
    }
    // A failure leaves the descriptor as the caller gave it.
    void ExpectUntouched() {
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pitch, 0);
        EXPECT_TRUE(delivered.indices.empty());
    }
};

TEST_F(ImageLoaderTest, EveryFormatDeliversItsRowsAfterDescribingTheBlock) {
    RgbImage source(32, 20, [](int32_t x, int32_t y) { return Quadrants(x, y, 32, 20); });
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Tga,
                               ImageFormat::TgaRle, ImageFormat::Jpeg}) {
        std::string name = std::string("picture.") + NameOf(format);
        folder.Write(name, format, source);
        ASSERT_EQ(LoadNamed(name.c_str()), ImageServiceOk) << name;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 20);
        EXPECT_EQ(image.pitch, 128);
        EXPECT_TRUE(delivered.describedBeforeFirstRow) << name;
        std::vector<int32_t> expected(20);
        for (int32_t i = 0; i < 20; ++i)
            expected[i] = i;
        EXPECT_EQ(delivered.indices, expected) << name;

        int tolerance = format == ImageFormat::Jpeg ? 12 : 0;
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                // Lossy: flat areas only, away from the quadrant edges.
                if (tolerance != 0 && (abs(x - 16) < 4 || abs(y - 10) < 4)) continue;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(delivered.rows[y][3 * x + c], source.At(x, y)[c], tolerance)
                        << name << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ImageLoaderTest, FilesThatCannotBeDecodedGiveTheirCodes) {
    RgbImage source(40, 30, [](int32_t x, int32_t y) { return Quadrants(x, y, 40, 30); });
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Tga,
                               ImageFormat::TgaRle, ImageFormat::Jpeg}) {
        std::vector<uint8_t> bytes = folder.Write("whole", format, source);
        bytes.resize(bytes.size() * 2 / 3);
        files.emplace_back(std::string("cut.") + NameOf(format), bytes);
    }
    const std::string text = "These are notes, not a picture.\n";
    files.emplace_back("notes.txt", std::vector<uint8_t>(text.begin(), text.end()));
    const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
    files.emplace_back("old.gif", std::vector<uint8_t>(gif.begin(), gif.end()));
    files.emplace_back("empty.png", std::vector<uint8_t>{});
    // A Huffman table of 16 x 255 codes, which the decoder would write past
    // its arrays.
    std::vector<uint8_t> overfull = folder.Write("whole", ImageFormat::Jpeg, source);
    for (size_t i = 0; i + 1 < overfull.size(); ++i) {
        if (overfull[i] == 0xFF && overfull[i + 1] == 0xC4) {
            std::fill(overfull.begin() + i + 5, overfull.begin() + i + 21, 0xFF);
            break;
        }
    }
    files.emplace_back("overfull.jpg", overfull);
    for (const auto &[name, bytes] : files)
        folder.WriteBytes(name, bytes);

    struct Case {
        const char *name;
        int32_t code;
    };
    const Case cases[] = {
        {"missing.png", ImageFileNotFound},    {"../escape.png", ImageFileNotFound},
        {"notes.txt", ImageFormatUnsupported}, {"old.gif", ImageFormatUnsupported},
        {"empty.png", ImageFormatUnsupported}, {"cut.png", ImageFileCorrupt},
        {"cut.bmp", ImageFileCorrupt},         {"cut.tga", ImageFileCorrupt},
        {"cut.rle.tga", ImageFileCorrupt},     {"cut.jpg", ImageFileCorrupt},
        {"overfull.jpg", ImageFileCorrupt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LoadNamed(c.name), c.code) << c.name;
        ExpectUntouched();
    }
}

TEST_F(ImageLoaderTest, AnEmptyPngChunkIsNoObstacle) {
    // A zero-length IDAT before the real one: legal, and the decoder copies
    // zero bytes to a buffer it has not made yet.
    RgbImage source(8, 8, [](int32_t x, int32_t) { return x * 0x102030u; });
    std::vector<uint8_t> bytes = folder.Write("plain.png", ImageFormat::Png, source);
    const uint8_t emptyData[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    bytes.insert(bytes.begin() + 33, std::begin(emptyData), std::end(emptyData));
    folder.WriteBytes("split.png", bytes);
    ASSERT_EQ(LoadNamed("split.png"), ImageServiceOk);
    EXPECT_EQ(delivered.rows[3][3 * 5], source.At(5, 3)[0]);
}

TEST_F(ImageLoaderTest, ImagesBeyondTheSizeLimitsAreTooLarge) {
    // A BMP header claiming a width just over the limit: refused before any
    // pixel memory is taken.
    RgbImage small(4, 4, [](int32_t, int32_t) { return 0x808080u; });
    std::vector<uint8_t> bytes = folder.Write("wide.bmp", ImageFormat::Bmp, small);
    int32_t wide = ImageMaxSide + 1;
    memcpy(&bytes[18], &wide, 4);
    folder.WriteBytes("wide.bmp", bytes);
    EXPECT_EQ(LoadNamed("wide.bmp"), ImageTooLarge);
    ExpectUntouched();

    // Within the sides but beyond the decoder's memory cap.
    RgbImage big(256, 256, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * y); });
    folder.Write("big.png", ImageFormat::Png, big);
    SetImageMemoryBudget(64 << 10);
    EXPECT_EQ(LoadNamed("big.png"), ImageTooLarge);
    ExpectUntouched();
    SetImageMemoryBudget(DefaultImageMemoryBudget);
    EXPECT_EQ(LoadNamed("big.png"), ImageServiceOk);
}

namespace {

void Put16(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value);
    Put16(bytes, at + 2, value >> 16);
}

// A TGA header (origin at the top) followed by the given bytes.
struct TgaLayout {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2;
    uint16_t paletteStart = 0;
    uint16_t paletteLength = 0;
    uint8_t paletteBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t pixelBits = 24;
};
std::vector<uint8_t> Tga(const TgaLayout &layout, const std::vector<uint8_t> &after) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[0] = layout.idLength;
    bytes[1] = layout.colourMapType;
    bytes[2] = layout.imageType;
    Put16(bytes, 3, layout.paletteStart);
    Put16(bytes, 5, layout.paletteLength);
    bytes[7] = layout.paletteBits;
    Put16(bytes, 12, layout.width);
    Put16(bytes, 14, layout.height);
    bytes[16] = layout.pixelBits;
    bytes[17] = 0x20;
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

// A BMP with a 40-byte header, `paletteEntries` colours and then the bytes.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         uint32_t paletteEntries, const std::vector<uint8_t> &after) {
    uint32_t masks = compression == 3 ? 12 : 0;
    std::vector<uint8_t> bytes(54 + masks + 4 * paletteEntries, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(width));
    Put32(bytes, 22, static_cast<uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, bits);
    Put32(bytes, 30, compression);
    Put32(bytes, 46, paletteEntries);
    if (compression == 3) {
        Put32(bytes, 54, 0xF800);
        Put32(bytes, 58, 0x07E0);
        Put32(bytes, 62, 0x001F);
    }
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

} // namespace

TEST_F(ImageLoaderTest, FilesFarShorterThanTheirPixelsAreRefusedBeforeDecoding) {
    // A few hundred bytes declaring millions of pixels: the decoder would take
    // the whole image's memory and fill it before finding the file short. The
    // grey one needs the whole decode memory cap, so it used to count as too
    // large only after a full decode; it is cut short all the same.
    const std::vector<uint8_t> some(300, 0x40);
    const std::vector<uint8_t> palette(3 * 256, 0x80);
    std::vector<uint8_t> paletteThenSome = palette;
    paletteThenSome.insert(paletteThenSome.end(), some.begin(), some.end());
    TgaLayout indexed{.colourMapType = 1,
                      .imageType = 1,
                      .paletteLength = 256,
                      .paletteBits = 24,
                      .width = 8000,
                      .height = 8000,
                      .pixelBits = 8};
    TgaLayout indexedRuns = indexed;
    indexedRuns.imageType = 9;
    const std::pair<const char *, std::vector<uint8_t>> files[] = {
        {"raw.tga", Tga({.width = 8000, .height = 8000}, some)},
        {"runs.tga", Tga({.imageType = 10, .width = 11522, .height = 4096}, some)},
        {"grey_runs.tga",
         Tga({.imageType = 11, .width = 16384, .height = 16384, .pixelBits = 8}, some)},
        {"indexed.tga", Tga(indexed, paletteThenSome)},
        {"indexed_runs.tga", Tga(indexedRuns, paletteThenSome)},
        {"rgb.bmp", Bmp(8000, 8000, 24, 0, 0, some)},
        {"top_down.bmp", Bmp(8000, -8000, 24, 0, 0, some)},
        {"indexed.bmp", Bmp(8000, 8000, 8, 0, 256, some)},
        {"bit_fields.bmp", Bmp(8000, 8000, 16, 3, 0, some)},
    };
    for (const auto &[name, bytes] : files) {
        folder.WriteBytes(name, bytes);
        uint64_t allocations = Services().allocations;
        EXPECT_EQ(LoadNamed(name), ImageFileCorrupt) << name;
        ExpectUntouched();
        EXPECT_EQ(Services().allocations, allocations) << name << ": the decoder ran";
    }
}

TEST_F(ImageLoaderTest, FilesHoldingTheLeastTheirPixelsNeedStillLoad) {
    // At the screen's bounds: each loads whole, and one byte less is cut short.
    // 600 pixels of one colour in five run packets of 128 pixels at most.
    std::vector<uint8_t> runs;
    for (uint8_t count : {0xFF, 0xFF, 0xFF, 0xFF, 0x80 | 87})
        runs.insert(runs.end(), {count, 0x30, 0x20, 0x10});
    // An identification field, a skipped palette start and two-byte entries.
    std::vector<uint8_t> paletteAndIndices = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    paletteAndIndices.insert(paletteAndIndices.end(), {0, 0, 0xFF, 0x7F, 0x1F, 0});
    paletteAndIndices.insert(paletteAndIndices.end(), {2, 1, 0, 2, 1, 0});
    TgaLayout indexed{.idLength = 2,
                      .colourMapType = 1,
                      .imageType = 1,
                      .paletteStart = 3,
                      .paletteLength = 3,
                      .paletteBits = 16,
                      .width = 3,
                      .height = 2,
                      .pixelBits = 8};
    // Rows of 15 bytes padded to 16; the last row's padding left out.
    std::vector<uint8_t> rows(16 * 2 + 15, 0x55);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int32_t width, height;
        uint8_t firstRed;
    };
    const Case cases[] = {
        {"runs.tga", Tga({.imageType = 10, .width = 300, .height = 2}, runs), 300, 2, 0x10},
        {"indexed.tga", Tga(indexed, paletteAndIndices), 3, 2, 0},
        {"unpadded.bmp", Bmp(5, 3, 24, 0, 0, rows), 5, 3, 0x55},
    };
    for (const Case &c : cases) {
        std::string cut = std::string("cut.") + c.name;
        folder.WriteBytes(c.name, c.bytes);
        folder.WriteBytes(cut, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end() - 1));
        ASSERT_EQ(LoadNamed(c.name), ImageServiceOk) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(delivered.rows.back()[3 * (c.width - 1)], c.firstRed) << c.name;
        EXPECT_EQ(LoadNamed(cut.c_str()), ImageFileCorrupt) << cut;
    }
}

TEST_F(ImageLoaderTest, EveryRefusedBlockGivesNoMemoryAndLeaksNothing) {
    RgbImage source(24, 16, [](int32_t x, int32_t y) { return Quadrants(x, y, 24, 16); });
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Bmp}) {
        std::string name = std::string("picture.") + NameOf(format);
        folder.Write(name, format, source);
        bool finished = false;
        for (int32_t failing = 1; !finished && failing <= kMostBlocksOfALoad; ++failing) {
            ResetImage();
            size_t live = Services().LiveBlocks();
            Services().malloc.Arm(failing);
            int32_t result = LoadNamed(name.c_str());
            if (Services().malloc.failures == 0) {
                EXPECT_EQ(result, ImageServiceOk) << name;
                finished = true;
                continue;
            }
            EXPECT_EQ(result, ImageNoMemory) << name << " block " << failing;
            ExpectUntouched();
            EXPECT_EQ(Services().LiveBlocks(), live) << name << " block " << failing;
        }
        Services().malloc.Arm(0);
        EXPECT_TRUE(finished) << name << ": still failing after " << kMostBlocksOfALoad
                              << " refused blocks; the failure plan does not stop";
    }
}

TEST_F(ImageLoaderTest, RequestsItCannotServeAreRefused) {
    RgbImage source(2, 2, [](int32_t, int32_t) { return 0x123456u; });
    folder.Write("tiny.png", ImageFormat::Png, source);
    const char *name = "tiny.png";
    const char *noName = nullptr;

    EXPECT_EQ(LoadImageFile(nullptr, nullptr, &image, RecordRow), ImageBadRequest);
    EXPECT_EQ(LoadImageFile(nullptr, &noName, &image, RecordRow), ImageBadRequest);
    EXPECT_EQ(LoadImageFile(nullptr, &name, nullptr, RecordRow), ImageBadRequest);
    EXPECT_EQ(LoadImageFile(nullptr, &name, &image, nullptr), ImageBadRequest);
    image.bytesPerPixel = 3;
    EXPECT_EQ(LoadImageFile(nullptr, &name, &image, RecordRow), ImageBadRequest);
    ExpectUntouched();
}

TEST_F(ImageLoaderTest, ResultCodesAreDistinctFromTheDriversOwn) {
    const std::set<int32_t> driverCodes = {0, 1, 11, 16, 19, 22};
    for (int32_t code : kLoaderCodes) {
        if (code == ImageServiceOk) continue;
        EXPECT_EQ(driverCodes.count(code), 0u) << code;
    }
    EXPECT_EQ(kLoaderCodes.size(), 7u);
}

TEST_F(ImageLoaderTest, HostileFilesNeverEscapeTheirBuffers) {
    // Deterministic damage to real files: bytes flipped, runs zeroed or set
    // to 0xFF, and cuts at many lengths. Every outcome is a known code; the
    // address checks of the sanitizer build catch any stray access.
    RgbImage source(33, 17, [](int32_t x, int32_t y) { return Quadrants(x, y, 33, 17) ^ (x * 5); });
    const int kTrials = getenv("R3D_FUZZ_TRIALS") ? atoi(getenv("R3D_FUZZ_TRIALS")) : 120;
    uint32_t seed = getenv("R3D_FUZZ_SEED") ? atoi(getenv("R3D_FUZZ_SEED")) : 12345;
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Tga,
                               ImageFormat::TgaRle, ImageFormat::Jpeg}) {
        std::vector<uint8_t> original = folder.Write("original", format, source);
        for (int trial = 0; trial < kTrials; ++trial) {
            std::vector<uint8_t> bytes = original;
            switch (trial % 4) {
            case 0:
                for (int i = 0; i < 4; ++i)
                    bytes[next() % bytes.size()] ^= 1u << (next() % 8);
                break;
            case 1: {
                size_t at = next() % bytes.size();
                size_t run = 1 + next() % 8;
                for (size_t i = at; i < at + run && i < bytes.size(); ++i)
                    bytes[i] = 0xFF;
                break;
            }
            case 2: {
                size_t at = next() % bytes.size();
                for (size_t i = at; i < at + 16 && i < bytes.size(); ++i)
                    bytes[i] = 0;
                break;
            }
            case 3: bytes.resize(next() % bytes.size()); break;
            }
            folder.WriteBytes("damaged", bytes);
            size_t live = Services().LiveBlocks();
            int32_t result = LoadNamed("damaged");
            EXPECT_EQ(kLoaderCodes.count(result), 1u) << NameOf(format) << " trial " << trial;
            if (result == ImageServiceOk) {
                EXPECT_EQ(delivered.indices.size(), static_cast<size_t>(image.height));
                MMfree(image.pixels);
                image.pixels = nullptr;
            }
            EXPECT_EQ(Services().LiveBlocks(), live) << NameOf(format) << " trial " << trial;
        }
    }
}

TEST_F(ImageLoaderTest, OneBudgetCoversDecoderPixelBlockAndResample) {
    // 64 x 64: decoded rows 12 KiB, pixel block 16 KiB, and as a texture
    // (64 x 64 again) a new block of 16 KiB beside the old one. Each fits
    // every budget below; together they do not.
    RgbImage source(64, 64, [](int32_t x, int32_t y) { return (x * 4) << 8 | y * 4; });
    folder.Write("square.png", ImageFormat::Png, source);
    const char *name = "square.png";
    constexpr uint32_t kBlock = 64 * 64 * 4;
    struct Case {
        const char *what;
        uint32_t budget;
        int32_t textureSide; // 0: an image as it is
        int32_t result;
    };
    const Case cases[] = {
        {"default budget, image", 0, 0, ImageServiceOk},
        {"default budget, texture", 0, 8192, ImageServiceOk},
        {"rows and block pass", kBlock + kBlock / 2, 0, ImageTooLarge},
        {"block and resample pass", 2 * kBlock - 1, 8192, ImageTooLarge},
        {"texture beyond the caller's sides", 0, 32, ImageTooLarge},
    };
    for (const Case &c : cases) {
        ResetImage();
        SetImageMemoryBudget(c.budget);
        image.width = image.height = c.textureSide;
        uint64_t allocations = Services().allocations;
        EXPECT_EQ(LoadImageFile(nullptr, &name, &image, RecordRow), c.result) << c.what;
        if (c.result != ImageServiceOk) {
            EXPECT_EQ(image.pixels, nullptr) << c.what;
            EXPECT_EQ(image.width, c.textureSide) << c.what << ": the descriptor changed";
            EXPECT_EQ(Services().allocations, allocations) << c.what << ": the decoder ran";
        }
    }
    SetImageMemoryBudget(0);
    EXPECT_EQ(ImageMemoryBudget(), DefaultImageMemoryBudget);
}

TEST_F(ImageLoaderTest, TheBudgetRefusesWhatTheHeaderDoesNotForetell) {
    // The header's sides fit, but the decoder's own blocks (the PNG's
    // inflated rows beside its output) pass the budget while it works: the
    // refusal comes from a block, as too large, and leaves nothing behind.
    RgbImage source(64, 64, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * y); });
    folder.Write("square.png", ImageFormat::Png, source);
    SetImageMemoryBudget(64 * 64 * 7 + 512);
    size_t live = Services().LiveBlocks();
    uint64_t allocations = Services().allocations;
    EXPECT_EQ(LoadNamed("square.png"), ImageTooLarge);
    ExpectUntouched();
    EXPECT_GT(Services().allocations, allocations) << "refused from the header alone";
    EXPECT_EQ(Services().LiveBlocks(), live);
}

TEST_F(ImageLoaderTest, AWideTextureIsRefusedBeforeTheDecoderTakesABlock) {
    // 16384 x 1 loads as an image, but its texture (16384 wide) is beyond
    // the renderer's 8192.
    RgbImage wide(16384, 1, [](int32_t x, int32_t) { return static_cast<uint32_t>(x); });
    folder.Write("wide.png", ImageFormat::Png, wide);
    folder.Write("wide.tga", ImageFormat::TgaRle, wide);
    for (const char *name : {"wide.png", "wide.tga"}) {
        ResetImage();
        image.width = image.height = 8192;
        uint64_t allocations = Services().allocations;
        EXPECT_EQ(LoadImageFile(nullptr, &name, &image, RecordRow), ImageTooLarge) << name;
        EXPECT_EQ(Services().allocations, allocations) << name << ": the decoder ran";
        EXPECT_EQ(LoadNamed(name), ImageServiceOk) << name;
    }
}

namespace {

// Writes a pattern over the stack below the caller, where the decoder's
// frames will lie, so that a read of stack bytes the decoder never wrote
// shows as that pattern rather than as whatever zeros happened to be there.
[[gnu::noinline]] void PaintStack() {
    volatile uint8_t area[64 << 10];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = 0xAB;
}

bool ScanWorkFits(const std::filesystem::path &path) {
    FILE *file = fopen(path.string().c_str(), "rb");
    if (file == nullptr) return false;
    bool fits = JpegScanWorkFits(file);
    fclose(file);
    return fits;
}

} // namespace

TEST_F(ImageLoaderTest, JpegScansBeyondTheDecodeBoundAreTooLarge) {
    // Each empty scan is decoded over every block it names: 6,387 of them
    // over a 1448 x 1448 frame in 64 KB took seconds (the kept finding in
    // tests/reliability/regressions). Refused from the screen, before the
    // decoder takes a block, by the number of scans or by their blocks.
    struct Case {
        const char *name;
        EmptyScans layout;
        int32_t result;
    };
    // 74 x 74 MCUs of three blocks: 128 scans are 2,102,784 blocks.
    const EmptyScans colour = {
        .width = 592, .height = 592, .components = 3, .scans = 128, .interleaved = true};
    EmptyScans progressive = colour;
    progressive.progressive = true;
    const Case cases[] = {
        {"repeated.jpg", {.width = 64, .height = 64, .scans = 6387}, ImageTooLarge},
        {"repeated_colour.jpg", colour, ImageTooLarge},
        {"repeated_progressive.jpg", progressive, ImageTooLarge},
        {"one_too_many_scans.jpg", {.scans = JpegMostScans + 1}, ImageTooLarge},
        {"most_scans.jpg", {.scans = JpegMostScans}, ImageServiceOk},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = JpegOfEmptyScans(c.layout);
        ASSERT_LE(bytes.size(), 64u << 10) << c.name;
        folder.WriteBytes(c.name, bytes);
        uint64_t allocations = Services().allocations;
        EXPECT_EQ(LoadNamed(c.name), c.result) << c.name;
        if (c.result != ImageServiceOk) {
            ExpectUntouched();
            EXPECT_EQ(Services().allocations, allocations) << c.name << ": the decoder ran";
            continue;
        }
        EXPECT_EQ(image.width, c.layout.width) << c.name;
        EXPECT_EQ(delivered.rows[0][0], delivered.rows.back()[3 * (image.width - 1)]) << c.name;
    }
}

TEST_F(ImageLoaderTest, AScanWhoseBitsRunOutMidBlockLoadsAsIfTheyWereZeros) {
    // Past the end marker the decoder's bit count goes below zero and its
    // refill shifts the zero bytes it then reads by 32 and more, which this
    // build's sanitizer allows for the decoder alone: they must add zeros,
    // as the same scan with its zero bits written out does.
    struct Case {
        const char *name;
        int32_t dataBytes;
    };
    const Case cases[] = {{"cut_in_second_value.jpg", 4},
                          {"cut_in_first_code.jpg", 1},
                          {"cut_after_first_value.jpg", 2},
                          {"cut_in_third_value.jpg", 6}};
    folder.WriteBytes("whole.jpg", JpegOfZeroBitScan(256));
    ASSERT_EQ(LoadNamed("whole.jpg"), ImageServiceOk);
    const std::vector<std::vector<uint8_t>> whole = delivered.rows;
    ASSERT_EQ(whole.size(), 8u);
    for (const Case &c : cases) {
        folder.WriteBytes(c.name, JpegOfZeroBitScan(c.dataBytes));
        ASSERT_EQ(LoadNamed(c.name), ImageServiceOk) << c.name;
        EXPECT_EQ(image.width, 8) << c.name;
        EXPECT_TRUE(delivered.rows == whole) << c.name;
    }
}

TEST_F(ImageLoaderTest, TheScanBoundCountsTheBlocksEachScanVisits) {
    // At the bound and one scan past it, for the ways a scan covers its
    // frame: one component's own blocks (subsampled ones fewer), or the MCU
    // grid with every component's blocks in each MCU.
    constexpr int32_t kMost = static_cast<int32_t>(JpegMostScans);
    struct Case {
        const char *what;
        EmptyScans layout;
        bool fits;
    };
    const Case cases[] = {
        // 129 x 128 blocks: 127 scans are 2,097,024 blocks.
        {"grey, 127 scans", {.width = 1032, .height = 1024, .scans = 127}, true},
        {"grey, 128 scans", {.width = 1032, .height = 1024, .scans = 128}, false},
        // 3 x 181 x 181 blocks a scan: 21 scans are 2,063,943.
        {"4:4:4 interleaved, 21 scans",
         {.width = 1448, .height = 1448, .components = 3, .scans = 21, .interleaved = true},
         true},
        {"4:4:4 interleaved, 22 scans",
         {.width = 1448, .height = 1448, .components = 3, .scans = 22, .interleaved = true},
         false},
        // 64 x 64 MCUs of 4 + 1 + 1 blocks: 85 scans are 2,088,960.
        {"4:2:0 interleaved, 85 scans",
         {.width = 1024,
          .height = 1024,
          .components = 3,
          .lumaSampling = 0x22,
          .scans = 85,
          .interleaved = true},
         true},
        {"4:2:0 interleaved, 86 scans",
         {.width = 1024,
          .height = 1024,
          .components = 3,
          .lumaSampling = 0x22,
          .scans = 86,
          .interleaved = true},
         false},
        // Luma 256 x 128 blocks, chroma 128 x 64: 42 rounds of three scans and
        // one more luma scan are exactly 2^21 blocks; one more chroma scan
        // passes the bound.
        {"4:2:0 one component a scan, 127 scans",
         {.width = 2048, .height = 1024, .components = 3, .lumaSampling = 0x22, .scans = 127},
         true},
        {"4:2:0 one component a scan, 128 scans",
         {.width = 2048, .height = 1024, .components = 3, .lumaSampling = 0x22, .scans = 128},
         false},
        {"progressive DC scans, 21",
         {.width = 1448,
          .height = 1448,
          .components = 3,
          .scans = 21,
          .interleaved = true,
          .progressive = true},
         true},
        {"progressive DC scans, 22",
         {.width = 1448,
          .height = 1448,
          .components = 3,
          .scans = 22,
          .interleaved = true,
          .progressive = true},
         false},
        {"the most scans", {.scans = kMost}, true},
        {"one scan more", {.scans = kMost + 1}, false},
        // A comment before the frame holding the marker's bytes: not scans.
        {"scan markers in a comment before the frame",
         {.scans = 1, .scanMarkersBeforeFrame = 2 * kMost},
         true},
    };
    for (const Case &c : cases) {
        folder.WriteBytes("scans.jpg", JpegOfEmptyScans(c.layout));
        EXPECT_EQ(ScanWorkFits(folder.PathOf("scans.jpg")), c.fits) << c.what;
    }
    // Not a JPEG at all: left to the decoder.
    RgbImage source(8, 8, [](int32_t, int32_t) { return 0x445566u; });
    folder.Write("plain.png", ImageFormat::Png, source);
    EXPECT_TRUE(ScanWorkFits(folder.PathOf("plain.png")));
}

TEST_F(ImageLoaderTest, OrdinaryProgressiveJpegsStillLoad) {
    // Ten scans, as an ordinary encoder writes them: the DC at half
    // precision, bands of AC per component, then the DC's last bit.
    for (auto [width, height] : {std::pair{48, 40}, std::pair{40, 24}, std::pair{17, 35}}) {
        RgbImage source(width, height,
                        [=](int32_t x, int32_t y) { return Quadrants(x, y, width, height); });
        folder.WriteBytes("progressive.jpg",
                          ProgressiveJpeg(width, height, [&](int32_t x, int32_t y) {
                              const uint8_t *rgb = source.At(x, y);
                              return uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2];
                          }));
        ASSERT_EQ(LoadNamed("progressive.jpg"), ImageServiceOk) << width << "x" << height;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (abs(x - width / 2) < 4 || abs(y - height / 2) < 4) continue;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(delivered.rows[y][3 * x + c], source.At(x, y)[c], 12)
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ImageLoaderTest, PaletteIndicesPastThePaletteReadBlack) {
    // The decoder looks indices up without checking them against the
    // palette's length; past it they read black, the same on every run.
    struct Case {
        const char *what;
        std::vector<uint32_t> palette;
        uint32_t transparencyEntries;
    };
    std::vector<uint32_t> fullPalette(256);
    for (uint32_t i = 0; i < 256; ++i)
        fullPalette[i] = (0x010203u * i ^ 0x405060u) & 0xFFFFFFu;
    std::vector<uint32_t> almostFull(fullPalette.begin(), fullPalette.end() - 1);
    const Case cases[] = {
        {"one entry", {0x102030}, 0},
        {"one entry, transparent", {0x102030}, 1},
        {"three entries", {0x102030, 0xF0E0D0, 0x7F00FF}, 0},
        {"255 entries", almostFull, 0},
        {"256 entries", fullPalette, 0},
    };
    constexpr int32_t kSide = 16;
    std::vector<uint8_t> indices(kSide * kSide);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i % 2 == 0 ? i / 2 % 3 : 255 - i / 2);
    for (const Case &c : cases) {
        folder.WriteBytes("paletted.png",
                          PalettedPng(kSide, kSide, c.palette, indices, c.transparencyEntries));
        for (int run = 0; run < 2; ++run) {
            PaintStack();
            ASSERT_EQ(LoadNamed("paletted.png"), ImageServiceOk) << c.what;
            for (int32_t y = 0; y < kSide; ++y) {
                for (int32_t x = 0; x < kSide; ++x) {
                    uint8_t index = indices[y * kSide + x];
                    uint32_t expected = index < c.palette.size() ? c.palette[index] : 0;
                    const uint8_t *rgb = &delivered.rows[y][3 * x];
                    EXPECT_EQ(uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2], expected)
                        << c.what << " index " << int{index} << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ImageLoaderTest, PalettedPngsTheDecoderRefusedAreStillRefused) {
    // The padded palette must not let through what the decoder refused for
    // the palette the file holds: transparency for more entries than it
    // has, an empty palette, one that is not whole entries.
    std::vector<uint8_t> indices(4 * 4, 0);
    std::vector<uint8_t> empty = PalettedPng(4, 4, {}, indices);
    std::vector<uint8_t> ragged = PalettedPng(4, 4, {0x102030, 0x405060}, indices);
    // PLTE's length from 6 to 5: the chunk starts after the header (33 bytes).
    ragged[33 + 3] = 5;
    const std::pair<const char *, std::vector<uint8_t>> files[] = {
        {"transparency_past_palette.png", PalettedPng(4, 4, {0x102030}, indices, 2)},
        {"empty_palette.png", empty},
        {"ragged_palette.png", ragged},
    };
    for (const auto &[name, bytes] : files) {
        folder.WriteBytes(name, bytes);
        EXPECT_EQ(LoadNamed(name), ImageFileCorrupt) << name;
        ExpectUntouched();
    }
}

TEST_F(ImageLoaderTest, APixelBlockPastTheBudgetIsRefusedThoughTheHeaderFits) {
    // 256 x 256 in full colour: decoded rows 196,608 bytes and the pixel
    // block 262,144, 458,752 together (and a byte), which the header's judgement
    // allows in every budget below. What passes the budget is the pixel
    // block itself.
    RgbImage source(256, 256, [](int32_t x, int32_t y) { return Quadrants(x, y, 256, 256); });
    folder.Write("measured.png", ImageFormat::Png, source);
    // A byte the decoder skips between two segments: the header reader
    // does not measure this file, so only the charges while it loads judge
    // it, and the decoder's own blocks (its record, components and output,
    // about 410,000 bytes at most) stay below the rows and block together.
    std::vector<uint8_t> padded = folder.Write("whole.jpg", ImageFormat::Jpeg, source);
    ASSERT_EQ(padded[20], 0xFF); // the quantisation tables, after the JFIF segment
    padded.insert(padded.begin() + 20, 0x00);
    folder.WriteBytes("unmeasured.jpg", padded);
    // The decoder's output holds one byte more than its rows.
    constexpr uint32_t kRowsAndBlock = 256 * 256 * 3 + 1 + 256 * 256 * 4;
    struct Case {
        const char *what;
        const char *name;
        uint32_t budget;
        int32_t result;
    };
    const Case cases[] = {
        // The PNG decoder's blocks (about 400,000 bytes) fit alone, and the
        // rows and block fit, but not the decoder beside the block reserved
        // for its output.
        {"the decoder beside the reserved block", "measured.png", 600000, ImageTooLarge},
        {"the decoder beside the reserved block fits", "measured.png", 700000, ImageServiceOk},
        {"the block beside the rows, one byte short", "unmeasured.jpg", kRowsAndBlock - 1,
         ImageTooLarge},
        {"the block beside the rows, to the byte", "unmeasured.jpg", kRowsAndBlock, ImageServiceOk},
    };
    for (const Case &c : cases) {
        ResetImage();
        SetImageMemoryBudget(c.budget);
        size_t live = Services().LiveBlocks();
        uint64_t allocations = Services().allocations;
        ASSERT_EQ(LoadNamed(c.name), c.result) << c.what;
        if (c.result == ImageServiceOk) {
            EXPECT_EQ(image.width, 256) << c.what;
            continue;
        }
        ExpectUntouched();
        EXPECT_GT(Services().allocations, allocations) << c.what << ": refused from the header";
        EXPECT_EQ(Services().LiveBlocks(), live) << c.what;
    }
}

TEST_F(ImageLoaderTest, NonSquareImagesAreMeasuredTheRightWayRound) {
    // 64 x 16 and 16 x 64, as textures for a caller whose largest sides are
    // 64 across and 16 down: the wide one loads, with its pixels in place;
    // the tall one is refused from its header, whichever format holds it.
    auto colourOf = [](int32_t width, int32_t height) {
        return [=](int32_t x, int32_t y) { return Quadrants(x, y, width, height); };
    };
    struct Shape {
        int32_t width, height;
        int32_t result;
    };
    const Shape shapes[] = {{64, 16, ImageServiceOk}, {16, 64, ImageTooLarge}};
    for (const Shape &shape : shapes) {
        RgbImage source(shape.width, shape.height, colourOf(shape.width, shape.height));
        std::vector<std::string> names;
        for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Tga,
                                   ImageFormat::TgaRle, ImageFormat::Jpeg}) {
            names.push_back(std::string("shape.") + NameOf(format));
            folder.Write(names.back(), format, source);
        }
        names.push_back("shape.progressive.jpg");
        folder.WriteBytes(names.back(),
                          ProgressiveJpeg(shape.width, shape.height, [&](int32_t x, int32_t y) {
                              const uint8_t *rgb = source.At(x, y);
                              return uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2];
                          }));
        for (const std::string &name : names) {
            SCOPED_TRACE(name + " " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            ResetImage();
            image.width = 64;
            image.height = 16;
            const char *path = name.c_str();
            uint64_t allocations = Services().allocations;
            ASSERT_EQ(LoadImageFile(nullptr, &path, &image, RecordRow), shape.result);
            if (shape.result != ImageServiceOk) {
                EXPECT_EQ(Services().allocations, allocations) << "the decoder ran";
                continue;
            }
            EXPECT_EQ(image.width, shape.width);
            EXPECT_EQ(image.height, shape.height);
            ASSERT_EQ(delivered.rows.size(), static_cast<size_t>(shape.height));
            int tolerance = name.find("jpg") != std::string::npos ? 12 : 0;
            // The middle of each quadrant, away from a lossy format's edges.
            for (auto [x, y] :
                 {std::pair{8, 4}, std::pair{56, 4}, std::pair{8, 12}, std::pair{56, 12}}) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(delivered.rows[y][3 * x + c], source.At(x, y)[c], tolerance)
                        << "at " << x << "," << y;
                }
            }
        }
    }
}

namespace {

std::vector<uint8_t> Bmp12(uint16_t width, uint16_t height) {
    // The 12-byte header of the oldest BMPs: 16-bit sides.
    std::vector<uint8_t> bytes(26 + 3 * width * height + 4 * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, 26);
    Put32(bytes, 14, 12);
    Put16(bytes, 18, width);
    Put16(bytes, 20, height);
    Put16(bytes, 22, 1);
    Put16(bytes, 24, 24);
    return bytes;
}

} // namespace

TEST_F(ImageLoaderTest, TheHeaderReaderMeasuresEachFormatAsTheDecoderReadsIt) {
    // Every case 48 x 20 (or the sides given), read before the decoder runs;
    // a file the decoder would not take for one of its formats, or whose
    // sides cannot be told, is not measured.
    RgbImage source(48, 20, [](int32_t x, int32_t y) { return Quadrants(x, y, 48, 20); });
    std::vector<uint8_t> jpeg = folder.Write("x", ImageFormat::Jpeg, source);
    std::vector<uint8_t> filled = jpeg;
    filled.insert(filled.begin() + 20, {0xFF, 0xFF}); // fill bytes before the tables' marker
    std::vector<uint8_t> twelveBit = jpeg;
    for (size_t i = 0; i + 4 < twelveBit.size(); ++i)
        if (twelveBit[i] == 0xFF && twelveBit[i + 1] == 0xC0) twelveBit[i + 4] = 12;
    std::vector<uint8_t> topDown = folder.Write("x", ImageFormat::Bmp, source);
    Put32(topDown, 22, static_cast<uint32_t>(-20));
    std::vector<uint8_t> tgaIndexed = Tga({.colourMapType = 1,
                                           .imageType = 1,
                                           .paletteLength = 2,
                                           .paletteBits = 24,
                                           .width = 48,
                                           .height = 20,
                                           .pixelBits = 8},
                                          std::vector<uint8_t>(6 + 48 * 20, 1));
    const std::string text = "Not a picture; just some words.";
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool measured;
        int64_t width = 48, height = 20;
    };
    const Case cases[] = {
        {"PNG", folder.Write("x", ImageFormat::Png, source), true},
        {"BMP", folder.Write("x", ImageFormat::Bmp, source), true},
        {"BMP top down", topDown, true},
        {"BMP with the 12-byte header", Bmp12(300, 2), true, 300, 2},
        {"TGA", folder.Write("x", ImageFormat::Tga, source), true},
        {"run-length TGA", folder.Write("x", ImageFormat::TgaRle, source), true},
        {"colour-mapped TGA", tgaIndexed, true},
        {"JPEG", jpeg, true},
        {"JPEG with fill bytes", filled, true},
        {"progressive JPEG", ProgressiveJpeg(48, 20, [](int32_t, int32_t) { return 0x808080u; }),
         true},
        {"12-bit JPEG", twelveBit, false},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), false},
    };
    for (const Case &c : cases) {
        folder.WriteBytes("measured", c.bytes);
        FILE *file = fopen(folder.PathOf("measured").string().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        DeclaredSize size = {-1, -1};
        bool measured = ReadDeclaredSize(file, &size);
        fclose(file);
        EXPECT_EQ(measured, c.measured) << c.what;
        if (!c.measured || !measured) continue;
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

TEST(ImageBudgetTest, ChargesPastTheBudgetAreRefusedAndCountNothing) {
    // Budget 1000: each step's answer and the live count after it.
    enum Step { Charge, Release, Start };
    struct Case {
        Step step;
        uint64_t bytes;
        bool charged;
        uint64_t live;
        bool passed;
    };
    const Case steps[] = {
        {Charge, 600, true, 600, false},
        {Charge, 401, false, 600, true}, // one byte past: nothing counted
        {Charge, 400, true, 1000, true}, // to the byte
        {Charge, 1, false, 1000, true},
        {Release, 300, true, 700, true},
        {Charge, UINT64_MAX - 100, false, 700, true}, // no wrap past the budget
        {Charge, uint64_t{1} << 32, false, 700, true},
        {Start, 0, true, 0, false},
        {Charge, 1001, false, 0, true},
        {Charge, 1000, true, 1000, true},
        {Release, 5000, true, 0, true}, // never below nothing
    };
    SetImageMemoryBudget(1000);
    StartBudget();
    int index = 0;
    for (const Case &c : steps) {
        bool charged = true;
        if (c.step == Charge) charged = ChargeBudget(c.bytes);
        if (c.step == Release) ReleaseBudget(c.bytes);
        if (c.step == Start) StartBudget();
        EXPECT_EQ(charged, c.charged) << "step " << index;
        EXPECT_EQ(BudgetBytesLive(), c.live) << "step " << index;
        EXPECT_EQ(BudgetWasPassed(), c.passed) << "step " << index;
        ++index;
    }
    EXPECT_EQ(ImageMemoryBudget(), 1000u);
    SetImageMemoryBudget(0);
    EXPECT_EQ(ImageMemoryBudget(), DefaultImageMemoryBudget);
    StartBudget();
}
