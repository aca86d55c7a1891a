// Frame read-back through the viewport's slot: both pitch signs, the palette
// of 1-byte frames, the masks of every other depth, each failure, and copies
// that never reach past the frame's pixels.
#include <gmock/gmock.h>

#include <string.h>

#include "driver_fixture.h"

using ::testing::ElementsAre;

namespace {

constexpr uint8_t kHostPattern = 0xA5;

// A frame buffer holding exactly its pixels: rows of rowBytes at pitch
// distance, the first row at the top of memory when the pitch is negative,
// and no byte after the last pixel of the row that lies highest.
struct FrameBytes {
    std::vector<uint8_t> memory;
    FrameBufferInfo info{};

    FrameBytes(uint16_t width, uint16_t height, uint16_t bits, int16_t pitch) {
        uint32_t distance = static_cast<uint32_t>(pitch < 0 ? -pitch : pitch);
        uint32_t rowBytes = (width * bits + 7u) / 8u;
        memory.resize((height - 1) * distance + rowBytes);
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<uint8_t>(i * 7 + i / 251);
        info.width = width;
        info.height = height;
        info.bitsPerPixel = bits;
        info.pitch = pitch;
        info.pixels = pitch < 0 ? memory.data() + (height - 1) * distance : memory.data();
    }
};

ImageDesc Patterned() {
    ImageDesc image;
    memset(&image, kHostPattern, sizeof image);
    return image;
}

} // namespace

class ReadFrameTest : public DriverTest {
  protected:
    Viewport *viewport = nullptr;
    ImageDesc image = Patterned();

    void SetUp() override {
        DriverTest::SetUp();
        OpenQuietly();
        viewport = NewViewport();
        Recorder().calls.clear();
    }
    void TearDown() override {
        // The copies belong to the host once ReadFrame returns.
        if (image.pixels != nullptr && image.pixels != Patterned().pixels) MMfree(image.pixels);
        if (image.palette != nullptr && image.palette != Patterned().palette) MMfree(image.palette);
        DriverTest::TearDown();
    }
    int32_t Read(const FrameBytes &frame) {
        Recorder().buffers = frame.info;
        return viewport->ops.ReadFrame(viewport, &image);
    }
};

TEST_F(ReadFrameTest, PositivePitchIsCopiedWholeWithTheFixedMasks) {
    FrameBytes frame(640, 480, 16, 1280);
    ASSERT_EQ(Read(frame), ResultOk);
    EXPECT_THAT(Recorder().calls, ElementsAre(Call("R3dGetBuffers", {Context(), 1, 128, 0})));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(image.pitch, 1280);
    EXPECT_EQ(image.bytesPerPixel, 2);
    EXPECT_EQ(image.redMask, 0x00FF0000u);
    EXPECT_EQ(image.greenMask, 0x0000FF00u);
    EXPECT_EQ(image.blueMask, 0x000000FFu);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(image.paletteCount, 0);
    ASSERT_EQ(Services().live.at(image.pixels), 1280u * 480);
    EXPECT_EQ(memcmp(image.pixels, frame.memory.data(), frame.memory.size()), 0);
}

TEST_F(ReadFrameTest, NegativePitchLandsInAscendingAddressOrder) {
    FrameBytes frame(640, 480, 32, -2560);
    ASSERT_EQ(Read(frame), ResultOk);
    EXPECT_EQ(image.pitch, 2560);
    EXPECT_EQ(image.bytesPerPixel, 4);
    const uint8_t *copy = static_cast<const uint8_t *>(image.pixels);
    const uint8_t *first = static_cast<const uint8_t *>(frame.info.pixels);
    EXPECT_EQ(memcmp(copy + 479 * 2560, first, 2560), 0);        // the row at the pointer
    EXPECT_EQ(memcmp(copy + 478 * 2560, first - 2560, 2560), 0); // the next frame row
    EXPECT_EQ(memcmp(copy, frame.memory.data(), frame.memory.size()), 0);
}

TEST_F(ReadFrameTest, PaddingAfterTheLastPixelsIsNeverRead) {
    // Rows of 10 pixels of 3 bytes at 40-byte distance: the row highest in
    // memory ends 10 bytes before a full pitch. The fixture's memory ends
    // there, so a copy past it is caught by the address checks.
    for (int16_t pitch : {int16_t{40}, int16_t{-40}}) {
        FrameBytes frame(10, 6, 24, pitch);
        ASSERT_EQ(Read(frame), ResultOk) << pitch;
        const uint8_t *copy = static_cast<const uint8_t *>(image.pixels);
        EXPECT_EQ(memcmp(copy, frame.memory.data(), frame.memory.size()), 0) << pitch;
        EXPECT_EQ(std::vector<uint8_t>(copy + frame.memory.size(), copy + 6 * 40),
                  std::vector<uint8_t>(10, 0));
        MMfree(image.pixels);
        image.pixels = nullptr;
    }
}

TEST_F(ReadFrameTest, OneBytePerPixelComesWithTheSystemPalette) {
    for (uint16_t bits : {uint16_t{8}, uint16_t{15}}) {
        image = Patterned();
        FrameBytes frame(16, 4, bits, 32);
        ASSERT_EQ(Read(frame), ResultOk) << bits;
        EXPECT_EQ(image.bytesPerPixel, 1);
        EXPECT_EQ(image.paletteCount, 256);
        ASSERT_NE(image.palette, nullptr);
        EXPECT_EQ(Services().live.at(image.palette), 768u);
        for (int i : {0, 1, 100, 255}) {
            EXPECT_THAT(std::vector<uint8_t>(image.palette + 3 * i, image.palette + 3 * i + 3),
                        ElementsAre(i, 255 - i, i / 2));
        }
        ImageDesc host = Patterned();
        EXPECT_EQ(image.redMask, host.redMask); // not written
        EXPECT_EQ(image.blueMask, host.blueMask);
        EXPECT_EQ(Recorder().Named("GetSystemPaletteEntries").back(),
                  Call("GetSystemPaletteEntries", {1, 0, 256}));
        MMfree(image.pixels);
        MMfree(image.palette);
        image.pixels = nullptr;
        image.palette = nullptr;
    }
}

TEST_F(ReadFrameTest, PaletteEntriesTheSystemDoesNotDeliverAreBlack) {
    WindowDouble().paletteEntriesDelivered = 20;
    FrameBytes frame(16, 4, 8, 16);
    ASSERT_EQ(Read(frame), ResultOk);
    EXPECT_EQ(image.palette[3 * 19], 19);
    EXPECT_EQ(std::vector<uint8_t>(image.palette + 60, image.palette + 768),
              std::vector<uint8_t>(708, 0));
}

TEST_F(ReadFrameTest, NoFrameBufferLeavesTheDescriptorUntouched) {
    FrameBytes frame(16, 4, 32, 64);
    Recorder().getBuffersResult = 0;
    EXPECT_EQ(Read(frame), ResultNoFrameBuffer);
    ImageDesc host = Patterned();
    EXPECT_EQ(memcmp(&image, &host, sizeof image), 0);

    // A frame buffer without pixels is none either.
    Recorder().getBuffersResult = 1;
    frame.info.pixels = nullptr;
    EXPECT_EQ(Read(frame), ResultNoFrameBuffer);
    EXPECT_EQ(memcmp(&image, &host, sizeof image), 0);
}

TEST_F(ReadFrameTest, NoPixelBlockWritesTheSizesAndANullPointer) {
    FrameBytes frame(16, 4, 32, -64);
    Services().malloc.Arm(1);
    EXPECT_EQ(Read(frame), ResultNoMemory);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.pitch, 64);
    EXPECT_EQ(image.bytesPerPixel, 4);
}

TEST_F(ReadFrameTest, NoPaletteBlockReleasesThePixelCopy) {
    FrameBytes frame(16, 4, 8, 16);
    Services().malloc.Arm(2);
    EXPECT_EQ(Read(frame), ResultNoMemory);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.palette, nullptr);
    // The fixture's leak check proves the copy went back.
}
