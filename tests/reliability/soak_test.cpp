// The soak: a long deterministic mix of everything a host does over many
// channels at once (opening and closing channels, creating and destroying
// viewports, loading, reloading and unloading fonts, images and textures,
// drawing frames, reading them back), with the memory service's live blocks
// and bytes measured at the start, along the way and at the end. Everything
// a run makes, it releases: the end equals the start, and the live blocks
// never grow beyond what the channels open at that moment hold.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <array>
#include <deque>
#include <iostream>
#include <random>
#include <vector>

#include "doubles/fake_services.h"
#include "doubles/platform_log.h"
#include "doubles/real_image_services.h"
#include "driver/bindings/host_services.h"
#include "r3ddrv.h"
#include "host_files.h"
#include "platform/services/image_loader.h"

namespace {

constexpr int32_t kChannels = 8;
constexpr int32_t kViewportsPerChannel = 4;

const char *const kFonts[] = {DefaultFont, WideFont, TallFont, BroadFont, MissingFile};
const char *const kImages[] = {PngImage, BmpImage, TgaImage, JpegImage, MissingFile};

uint64_t LiveBytes() {
    uint64_t bytes = 0;
    for (const auto &block : Services().live)
        bytes += block.second;
    return bytes;
}

struct SoakChannel {
    Channel record{};
    std::array<Viewport, kViewportsPerChannel> viewports{};
    bool open = false;
};

class Soak {
  public:
    explicit Soak(uint32_t seed) : random(seed) {
        window = FakeWindowHandle();
        params.width = 320;
        params.height = 200;
        params.windowRef = &window;
        frame.assign(64 * 4 * 32, 0x5A);
        Recorder().buffers = {frame.data(), 64, 32, 32, 256};
    }

    void Run(int32_t operations) {
        for (int32_t i = 0; i < operations; ++i) {
            SoakChannel &channel = channels[Pick(kChannels)];
            if (!channel.open) {
                Open(channel);
            } else {
                Operate(channel);
            }
            // The recording double keeps every call; only the live blocks matter here.
            if (Recorder().calls.size() > 4096) Recorder().calls.clear();
            if (Services().LiveBlocks() > peakBlocks) peakBlocks = Services().LiveBlocks();
        }
    }

    void CloseAll() {
        for (SoakChannel &channel : channels)
            if (channel.open) Close(channel);
    }

    size_t peakBlocks = 0;
    int32_t opened = 0, framesRead = 0, loads = 0;

  private:
    int32_t Pick(int32_t count) { return int32_t(random() % uint32_t(count)); }

    void Open(SoakChannel &channel) {
        ASSERT_EQ(OpenChannel(&channel.record, &params), ResultOk);
        channel.open = true;
        ++opened;
    }

    void Close(SoakChannel &channel) {
        channel.record.ops.CloseChannel(&channel.record);
        ASSERT_EQ(channel.record.state, nullptr);
        for (Viewport &viewport : channel.viewports)
            ASSERT_EQ(viewport.state, nullptr);
        channel.open = false;
    }

    void Operate(SoakChannel &soak) {
        Channel *channel = &soak.record;
        Viewport &viewport = soak.viewports[Pick(kViewportsPerChannel)];
        int32_t id = 1 + Pick(6);
        // Weights out of 1000, roughly as a host spreads its calls: mostly
        // frames, now and then loads and read-backs, rarely a channel's end.
        int32_t choice = Pick(1000);
        if (choice < 2) {
            Close(soak);
        } else if (choice < 60) {
            if (viewport.state == nullptr) {
                viewport.channel = channel;
                ASSERT_EQ(channel->ops.CreateViewport(&viewport), ResultOk);
                viewport.ops.SetRenderMode(&viewport, int32_t(random()) & 0x203F);
                viewport.ops.SetViewportSize(&viewport, 320, 200);
            } else {
                viewport.ops.DestroyViewport(&viewport);
            }
        } else if (choice < 66) {
            int32_t result = channel->ops.LoadFont(channel, id, kFonts[Pick(5)]);
            ASSERT_TRUE(result == ResultOk || result == ResultFileFailure);
            ++loads;
        } else if (choice < 70) {
            channel->ops.LoadFont(channel, id, nullptr);
        } else if (choice < 90) {
            channel->ops.SelectFont(channel, Pick(2) == 0 ? -1 : id);
        } else if (choice < 190) {
            const char *name = kImages[Pick(5)];
            const ImageAttributes attributes = {float(Pick(7)), float(Pick(7)), 1.5f, Pick(32)};
            int32_t kind = Pick(3);
            int32_t result = channel->ops.LoadImage(channel, id, &name, &attributes, kind);
            ASSERT_TRUE(result == ResultOk || result == ImageFileNotFound)
                << result << " loading " << name << " as kind " << kind;
            ++loads;
        } else if (choice < 230) {
            channel->ops.UnloadImage(channel, id);
        } else if (choice < 280) {
            if (viewport.state != nullptr) {
                viewport.ops.SetBackgroundImage(&viewport, id);
                viewport.ops.EnableBackgroundImage(&viewport, 1);
                viewport.ops.ScrollBackground(&viewport, 0.1f * float(Pick(60)), 0.2f, 0.0f);
            }
        } else if (choice < 330) {
            if (viewport.state != nullptr) {
                ImageDesc image{};
                ASSERT_EQ(viewport.ops.ReadFrame(&viewport, &image), ResultOk);
                MMfree(image.pixels); // the host's blocks
                MMfree(image.palette);
                ++framesRead;
            }
        } else if (choice < 340) {
            channel->ops.SetBufferMode(channel, 1 + Pick(2));
        } else {
            DrawFrame(channel, soak);
        }
    }

    void DrawFrame(Channel *channel, SoakChannel &soak) {
        for (Viewport &viewport : soak.viewports) {
            if (viewport.state == nullptr) continue;
            viewport.ops.Clear(&viewport, 1, 1);
            Polygon polygon{};
            polygon.vertexCount = 3 + Pick(14);
            polygon.textureId = Pick(7);
            polygon.transparency = 0.25f * float(Pick(4));
            polygon.edgeMask = Pick(4);
            for (int32_t i = 0; i < 16; ++i) {
                polygon.vertices[i].x = float(i);
                polygon.vertices[i].y = float(i * 2);
                polygon.vertices[i].z = 0.5f;
            }
            viewport.ops.DrawPolygon(&viewport, &polygon);
            MarkerPoint marker{};
            marker.halfSize = 2.0f;
            viewport.ops.DrawPoint(&viewport, &marker);
        }
        const Point2 at = {Pick(300), Pick(180)};
        channel->ops.SetTextTransparent(channel, Pick(2));
        channel->ops.DrawString(channel, &at, "soak \xE9\xFF");
        channel->ops.DrawLine(channel, &at, &at);
        channel->ops.SetCursorVisible(channel, 1);
        channel->ops.Present(channel);
    }

    std::mt19937 random;
    std::array<SoakChannel, kChannels> channels;
    OpenParams params{};
    HWND__ *window = nullptr;
    std::vector<uint8_t> frame;
};

void SoakAndMeasure(int32_t operations) {
    Recorder().Reset();
    Services().Reset();
    WindowDouble().Reset();
    MapHostFiles();
    UseRealImageServices();
    size_t blocksAtStart = Services().LiveBlocks();
    uint64_t bytesAtStart = LiveBytes();

    Soak soak(20261218);
    // Halfway, with every channel closed, the memory is back where it was:
    // nothing accumulates from one stretch to the next.
    soak.Run(operations / 2);
    soak.CloseAll();
    size_t blocksHalfway = Services().LiveBlocks();
    uint64_t bytesHalfway = LiveBytes();
    soak.Run(operations - operations / 2);
    soak.CloseAll();
    size_t blocksAtEnd = Services().LiveBlocks();
    uint64_t bytesAtEnd = LiveBytes();

    std::cout << "[ soak     ] " << operations << " operations over " << kChannels << " channels ("
              << soak.opened << " opens, " << soak.loads << " loads, " << soak.framesRead
              << " frames read back): live blocks at start " << blocksAtStart << " ("
              << bytesAtStart << " bytes), halfway " << blocksHalfway << " (" << bytesHalfway
              << " bytes), at end " << blocksAtEnd << " (" << bytesAtEnd << " bytes); peak "
              << soak.peakBlocks << " blocks" << std::endl;
    EXPECT_EQ(blocksHalfway, blocksAtStart);
    EXPECT_EQ(bytesHalfway, bytesAtStart);
    EXPECT_EQ(blocksAtEnd, blocksAtStart);
    EXPECT_EQ(bytesAtEnd, bytesAtStart);
}

// The short soak's count: 10,000 unless R3D_SOAK_OPERATIONS says otherwise.
int32_t SoakOperations() {
    const char *count = getenv("R3D_SOAK_OPERATIONS");
    return count != nullptr && atoi(count) > 0 ? atoi(count) : 10000;
}

TEST(SoakTest, MixedOperationsOverManyChannels) { SoakAndMeasure(SoakOperations()); }

// The full length the host's longest sessions call for.
TEST(SoakTest, HundredThousandOperations) { SoakAndMeasure(100000); }

} // namespace
