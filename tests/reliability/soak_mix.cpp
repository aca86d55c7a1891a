// The soak's operations, their weights, and the charging of every change in
// live memory to the channel that made it.
#include "soak_mix.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "platform_log.h"
#include "real_image_services.h"
#include "hostsvc.h"
#include "host_files.h"
#include "image_loader.h"

namespace {

// Both tables hold five names, and Operate indexes them with Pick(5), so a name added or removed
// must change that count too. MissingFile sits in each so that failing loads are part of the mix.
const char *const kFonts[] = {DefaultFont, WideFont, TallFont, BroadFont, MissingFile};
const char *const kImages[] = {PngImage, BmpImage, TgaImage, JpegImage, MissingFile};

LiveMemory Difference(const LiveMemory &later, const LiveMemory &earlier) {
    return {later.blocks - earlier.blocks, later.bytes - earlier.bytes};
}

// Blocks and bytes are kept apart, so the result may join two different moments: {3, 100} and {2,
// 500} give {3, 500}.
void KeepLarger(LiveMemory &most, const LiveMemory &value) {
    if (value.blocks > most.blocks) most.blocks = value.blocks;
    if (value.bytes > most.bytes) most.bytes = value.bytes;
}

} // namespace

LiveMemory MeasureLive() {
    LiveMemory live;
    live.blocks = int64_t(Services().LiveBlocks());
    for (const auto &block : Services().live)
        live.bytes += block.second;
    return live;
}

void PrepareSoakPlatform() {
    Recorder().Reset();
    Services().Reset();
    WindowDouble().Reset();
    MapHostFiles();
    UseRealImageServices();
}

SoakMix::SoakMix(uint32_t seed) : random(seed) {
    window = FakeWindowHandle();
    params.width = 320;
    params.height = 200;
    // This points into the object itself, so a copied or moved SoakMix would still refer to the
    // old one's window.
    params.windowRef = &window;
    // 8192 bytes, or 32 rows of 256, agreeing with the sizes handed to the recorder below. The
    // recorder gets a bare pointer, so frame must not be resized afterwards.
    frame.assign(64 * 4 * 32, 0x5A);
    Recorder().buffers = {frame.data(), 64, 32, 32, 256};
    peak = MeasureLive();
}

void SoakMix::MeasureFullChannel() {
    SoakChannel probe;
    const LiveMemory base = MeasureLive();
    ASSERT_EQ(OpenChannel(&probe.record, &params), ResultOk);
    Channel *channel = &probe.record;
    for (Viewport &viewport : probe.viewports)
        CreateViewport(channel, viewport);
    // Taken with every viewport open and nothing loaded, so the loads measured below are added on
    // top without being counted twice.
    LiveMemory full = Difference(MeasureLive(), base);

    // Each id holds one font, one image and one texture at a time; the most
    // of each over every file the mix loads, each load into an empty id.
    LiveMemory font, image, texture;
    const ImageAttributes attributes = {1.0f, 2.0f, 1.5f, 7};
    for (const char *name : kFonts) {
        const LiveMemory before = MeasureLive();
        // The result goes unchecked because the maxima start at zero: a load that leaves nothing
        // behind cannot change them.
        channel->ops.LoadFont(channel, 1, name);
        KeepLarger(font, Difference(MeasureLive(), before));
        // A null name empties the id again. Without this the next difference would be net of the
        // font it replaced, and the maximum too small.
        ASSERT_EQ(channel->ops.LoadFont(channel, 1, nullptr), ResultOk);
    }
    for (const char *name : kImages) {
        for (int32_t kind : {int32_t(ImageKindBackground), int32_t(ImageKindTexture)}) {
            const LiveMemory before = MeasureLive();
            channel->ops.LoadImage(channel, 1, &name, &attributes, kind);
            // Kept as separate maxima because one id can hold an image and a texture together, so
            // the bound must count both.
            KeepLarger(kind == ImageKindTexture ? texture : image,
                       Difference(MeasureLive(), before));
            channel->ops.UnloadImage(channel, 1);
        }
    }
    // With 2, 1 and 3 blocks as the maxima, six ids add 6 * 6 = 36 blocks.
    full.blocks += kIds * (font.blocks + image.blocks + texture.blocks);
    full.bytes += kIds * (font.bytes + image.bytes + texture.bytes);
    fullChannel = full;

    channel->ops.CloseChannel(channel);
    // The probe's viewports were never destroyed one by one, so returning to base also shows that
    // closing the channel releases them.
    const LiveMemory after = MeasureLive();
    ASSERT_EQ(after.blocks, base.blocks);
    ASSERT_EQ(after.bytes, base.bytes);
    Recorder().calls.clear();
}

void SoakMix::Run(int32_t operations) {
    for (int32_t i = 0; i < operations; ++i) {
        SoakChannel &channel = channels[Pick(kChannels)];
        const LiveMemory before = MeasureLive();
        if (!channel.open) {
            Open(channel);
        } else {
            Operate(channel);
        }
        Charge(channel, before);
        // A failed ASSERT returns only from the helper it stands in, so the loop has to look for
        // the failure itself to stop.
        if (testing::Test::HasFatalFailure()) return;
        // The doubles keep every call and every name searched; only the live
        // memory matters here, and a long run must not grow by their records.
        if (Recorder().calls.size() > 4096) Recorder().calls.clear();
        if (Services().searched.size() > 4096) Services().searched.clear();
    }
}

void SoakMix::CloseAll() {
    for (SoakChannel &channel : channels) {
        if (!channel.open) continue;
        const LiveMemory before = MeasureLive();
        Close(channel);
        Charge(channel, before);
    }
}

// Adds the net change of one operation to the channel's running total. Going from {10, 400} to
// {12, 900} charges {2, 500}; a release charges a negative amount. Only the level after the
// operation is seen, not a higher one reached within it. The peaks are updated before the
// assertions, so they include a step that fails.
void SoakMix::Charge(SoakChannel &channel, const LiveMemory &before) {
    const LiveMemory now = MeasureLive();
    const LiveMemory change = Difference(now, before);
    channel.held.blocks += change.blocks;
    channel.held.bytes += change.bytes;
    KeepLarger(peak, now);
    KeepLarger(peakHeld, channel.held);
    ASSERT_LE(channel.held.blocks, fullChannel.blocks) << "blocks held by one channel";
    ASSERT_LE(channel.held.bytes, fullChannel.bytes) << "bytes held by one channel";
    if (!channel.open) {
        // Closed (or never opened): it gives back exactly what it held.
        ASSERT_EQ(channel.held.blocks, 0) << "blocks a closed channel left live";
        ASSERT_EQ(channel.held.bytes, 0) << "bytes a closed channel left live";
    }
}

void SoakMix::Open(SoakChannel &channel) {
    ASSERT_EQ(OpenChannel(&channel.record, &params), ResultOk);
    // Reached only if the open succeeded; after a failure the channel still counts as closed, and
    // Charge expects it to hold nothing.
    channel.open = true;
    ++opened;
}

void SoakMix::Close(SoakChannel &channel) {
    channel.record.ops.CloseChannel(&channel.record);
    ASSERT_EQ(channel.record.state, nullptr);
    // Operate and DrawFrame take a null state to mean there is no viewport, so a reopened channel
    // depends on these being cleared.
    for (Viewport &viewport : channel.viewports)
        ASSERT_EQ(viewport.state, nullptr);
    // Must precede the caller's Charge, which demands a zero balance only of channels marked
    // closed.
    channel.open = false;
}

void SoakMix::CreateViewport(Channel *channel, Viewport &viewport) {
    viewport.channel = channel;
    ASSERT_EQ(channel->ops.CreateViewport(&viewport), ResultOk);
    viewport.ops.SetRenderMode(&viewport, int32_t(random()) & 0x203F);
    viewport.ops.SetViewportSize(&viewport, 320, 200);
}

void SoakMix::Operate(SoakChannel &soak) {
    Channel *channel = &soak.record;
    // The viewport and id are drawn even for operations that ignore them. Adding, removing or
    // reordering draws changes the whole stream a seed gives.
    Viewport &viewport = soak.viewports[Pick(kViewportsPerChannel)];
    int32_t id = 1 + Pick(kIds);
    // Weights out of 1000, roughly as a host spreads its calls: mostly
    // frames, now and then loads and read-backs, rarely a channel's end.
    int32_t choice = Pick(1000);
    // The limits are cumulative, so each weight is the gap to the limit before: 2 closes, 58
    // viewport changes, 6 font loads and so on, leaving 660 of 1000 for frames.
    if (choice < 2) {
        Close(soak);
    } else if (choice < 60) {
        if (viewport.state == nullptr) {
            CreateViewport(channel, viewport);
        } else {
            viewport.ops.DestroyViewport(&viewport);
        }
    } else if (choice < 66) {
        // The id may already hold a font, so this covers replacing one as well as a first load.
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
            // Freed before Run charges the operation; otherwise the host's blocks would count as
            // held by the channel.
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

void SoakMix::DrawFrame(Channel *channel, SoakChannel &soak) {
    for (Viewport &viewport : soak.viewports) {
        if (viewport.state == nullptr) continue;
        viewport.ops.Clear(&viewport, 1, 1);
        Polygon polygon{};
        // Gives 3 to 16 vertices; all 16 are filled below, so every count drawn has its
        // coordinates set.
        polygon.vertexCount = 3 + Pick(14);
        // Gives 0 to 6: the six ids the mix loads, which may be empty at the time, and 0, which it
        // never loads.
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
