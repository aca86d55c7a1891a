// The allocation-failure sweep over every host sequence: open and close a
// channel, create and destroy viewports, load, reload and unload fonts, draw
// text and shapes, load, reload and unload images and textures, read back
// frames, and close channels with everything loaded. After every step the
// result is the one named for a failure at that point and the records say
// what that failure leaves; the sweep itself checks that every channel still
// works afterwards and that no block is left.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <iostream>
#include <vector>

#include "allocation_sweep.h"
#include "channel_records.h"
#include "platform_log.h"
#include "hostsvc.h"
#include "r3ddrv.h"
#include "host_files.h"
#include "core/image_entries.h"
#include "overlay/font_table.h"
#include "image_loader.h"

using namespace r3ddrv;

namespace {

void ExpectSucceeded(const StepOutcome &outcome, int32_t result = ResultOk) {
    EXPECT_FALSE(outcome.Failed());
    EXPECT_EQ(outcome.result, result);
}

// ---------------------------------------------------------------- channels

// OpenChannel on a patterned record: the ChannelState is the open's first
// block; without it the result is 1 and the record is untouched. The default
// font's entry, block or name failing leaves the open a success.
Channel *OpenStep(SweepSession &session) {
    Channel *channel = session.NewChannel();
    StepOutcome open = session.Step([&] { return OpenChannel(channel, session.Params()); });
    if (open.Failed() && session.service == SweptService::Malloc && open.failedCall == 1) {
        EXPECT_EQ(open.result, ResultNoMemory);
        EXPECT_TRUE(SweepSession::IsPatterned(channel, sizeof *channel)) << "record touched";
        return nullptr;
    }
    EXPECT_EQ(open.result, ResultOk);
    EXPECT_NE(channel->state, nullptr);
    EXPECT_EQ(channel->bufferMode, 1);
    EXPECT_NE(channel->ops.CloseChannel, nullptr);
    Held font = FontIn(channel, -1);
    if (!open.Failed()) {
        EXPECT_EQ(font, Held::Named);
    } else if (session.service == SweptService::Strdup) {
        EXPECT_EQ(font, Held::Nameless); // the font is usable, only its name is missing
    } else {
        EXPECT_EQ(font, Held::Absent);
    }
    // Selected exactly when it is in the table.
    EXPECT_EQ(channel->state->selectedFont != nullptr, font != Held::Absent);
    return channel;
}

void CloseAndCheck(Channel *channel, const std::vector<Viewport *> &viewports) {
    channel->ops.CloseChannel(channel);
    EXPECT_EQ(channel->state, nullptr);
    for (Viewport *viewport : viewports)
        EXPECT_EQ(viewport->state, nullptr);
}

// ---------------------------------------------------------------- viewports

// CreateViewport: without its state block or its list entry the result is 1
// and the record is exactly as the host left it.
Viewport *CreateViewportStep(SweepSession &session, Channel *channel) {
    Viewport *viewport = session.NewViewport(channel);
    StepOutcome created = session.Step([&] { return channel->ops.CreateViewport(viewport); });
    if (created.Failed()) {
        EXPECT_NE(session.service, SweptService::Strdup);
        EXPECT_EQ(created.result, ResultNoMemory);
        EXPECT_TRUE(SweepSession::IsPatterned(viewport, sizeof *viewport,
                                              offsetof(Viewport, channel), sizeof(Channel *)))
            << "record touched";
        return nullptr;
    }
    EXPECT_EQ(created.result, ResultOk);
    EXPECT_NE(viewport->state, nullptr);
    return viewport;
}

// ---------------------------------------------------------------- fonts

// LoadFont of a file that exists, when the load reads it: without a new
// entry 1, without the block 16 (the id is then gone), without the name
// copy 0 with a nameless font.
void ExpectFontRead(SweepSession &session, const StepOutcome &load, Channel *channel, int32_t id) {
    Held held = FontIn(channel, id);
    if (!load.Failed()) {
        EXPECT_EQ(load.result, ResultOk);
        EXPECT_EQ(held, Held::Named);
        return;
    }
    switch (session.service) {
    case SweptService::ListItem:
        EXPECT_EQ(load.result, ResultNoMemory);
        EXPECT_EQ(held, Held::Absent);
        break;
    case SweptService::Malloc:
        EXPECT_EQ(load.result, ResultFileFailure);
        EXPECT_EQ(held, Held::Absent);
        break;
    case SweptService::Strdup:
        EXPECT_EQ(load.result, ResultOk);
        EXPECT_EQ(held, Held::Nameless);
        break;
    }
}

// LoadFont under an id that may already hold the same name: then nothing is
// read or allocated; otherwise the file is read as above.
void LoadFontStep(SweepSession &session, Channel *channel, int32_t id, const char *name,
                  bool sameNameHeld) {
    bool named = FontIn(channel, id) == Held::Named;
    StepOutcome load = session.Step([&] { return channel->ops.LoadFont(channel, id, name); });
    if (sameNameHeld && named) {
        ExpectSucceeded(load);
        EXPECT_EQ(FontIn(channel, id), Held::Named);
    } else {
        ExpectFontRead(session, load, channel, id);
    }
    ExpectNoDanglingReferences(channel);
}

// ---------------------------------------------------------------- images

using HeldIn = Held (*)(Channel *, int32_t);

// LoadImage of a file that exists, when the load reads it: without a new
// entry 1; the loader's or the decoder's memory refused: the loader's code;
// the resampler's memory refused (textures): 16; the id then names nothing.
// The loader's code is its own "no memory", never a misreading of the file.
// Without the name copy: 0 and a nameless entry.
void ExpectImageRead(SweepSession &session, const StepOutcome &load, Channel *channel, int32_t id,
                     int32_t kind) {
    Held held = (kind == 0 ? ImageIn : TextureIn)(channel, id);
    if (!load.Failed()) {
        EXPECT_EQ(load.result, ResultOk);
        EXPECT_EQ(held, Held::Named);
        return;
    }
    switch (session.service) {
    case SweptService::ListItem:
        EXPECT_EQ(load.result, ResultNoMemory);
        EXPECT_EQ(held, Held::Absent);
        break;
    case SweptService::Malloc:
        // The decoder probes the formats in turn, and a probe that cannot
        // have its block only rules its format out: a single refusal there
        // does not stop a file of another format from loading whole.
        if (!session.forever && load.result == ResultOk) {
            EXPECT_FALSE(load.failedInScaler);
            EXPECT_EQ(held, Held::Named);
            break;
        }
        EXPECT_EQ(load.result,
                  load.failedInScaler ? int32_t(ResultFileFailure) : int32_t(ImageNoMemory));
        EXPECT_TRUE(kind == 2 || !load.failedInScaler);
        EXPECT_EQ(held, Held::Absent);
        break;
    case SweptService::Strdup:
        EXPECT_EQ(load.result, ResultOk);
        EXPECT_EQ(held, Held::Nameless);
        break;
    }
}

void LoadImageStep(SweepSession &session, Channel *channel, int32_t id, const char *name,
                   int32_t kind, bool sameNameHeld = false) {
    SCOPED_TRACE(testing::Message() << "LoadImage " << id << " " << name << " kind " << kind);
    HeldIn heldIn = kind == 0 ? ImageIn : TextureIn;
    bool named = heldIn(channel, id) == Held::Named;
    const ImageAttributes attributes = {0.25f, 0.5f, 1.5f, 0x11};
    StepOutcome load =
        session.Step([&] { return channel->ops.LoadImage(channel, id, &name, &attributes, kind); });
    if (sameNameHeld && named) {
        ExpectSucceeded(load);
        EXPECT_EQ(heldIn(channel, id), Held::Named);
    } else {
        ExpectImageRead(session, load, channel, id, kind);
    }
    ExpectNoDanglingReferences(channel);
}

void ExpectImageSize(Channel *channel, int32_t id, int32_t width, int32_t height) {
    int32_t w = -1, h = -1;
    bool held = ImageIn(channel, id) != Held::Absent || TextureIn(channel, id) != Held::Absent;
    EXPECT_EQ(channel->ops.GetImageSize(channel, id, &w, &h), held ? ResultOk : ResultNoSuchImage);
    if (held) {
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
}

// ---------------------------------------------------------------- sequences

void OpenAndClose(SweepSession &session) {
    DriverDescription description;
    memset(&description, SweepSession::Pattern, sizeof description);
    StepOutcome described = session.Step([&] { return Description(&description); });
    if (described.Failed()) {
        EXPECT_EQ(described.result, ResultNoMemory);
        EXPECT_TRUE(SweepSession::IsPatterned(&description, sizeof description));
    } else {
        EXPECT_EQ(described.result, ResultOk);
        EXPECT_STREQ(description.name, "Intel 3DR");
        EXPECT_EQ(description.modes[3].bitsPerPixel, 32);
        MMfree(description.name); // the host's blocks
        MMfree(description.modes);
    }

    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    for (int32_t mode : {2, 1}) {
        ExpectSucceeded(session.Step([&] { return channel->ops.SetBufferMode(channel, mode); }));
        EXPECT_EQ(channel->bufferMode, mode);
    }
    ExpectSucceeded(session.Step([&] { return channel->ops.Present(channel); }));
    CloseAndCheck(channel, {});
}

void CreateAndDestroyViewports(SweepSession &session) {
    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    std::vector<Viewport *> alive;
    for (int32_t i = 0; i < 3; ++i) {
        if (Viewport *viewport = CreateViewportStep(session, channel)) {
            EXPECT_EQ(viewport->ops.SetRenderMode(viewport, 0x14), 0x14);
            viewport->ops.SetViewportSize(viewport, 320, 240);
            alive.push_back(viewport);
        }
    }
    EXPECT_EQ(EntriesOf(&channel->state->viewports), int32_t(alive.size()));
    if (alive.size() >= 2) {
        Viewport *middle = alive[1];
        ExpectSucceeded(session.Step([&] { return middle->ops.DestroyViewport(middle); }));
        EXPECT_EQ(middle->state, nullptr);
        alive.erase(alive.begin() + 1);
    }
    if (Viewport *viewport = CreateViewportStep(session, channel)) alive.push_back(viewport);
    EXPECT_EQ(EntriesOf(&channel->state->viewports), int32_t(alive.size()));
    // The rest are left for CloseChannel.
}

void LoadReloadAndUnloadFonts(SweepSession &session) {
    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    LoadFontStep(session, channel, 3, WideFont, false);
    // The same name in other letter case is not read again.
    LoadFontStep(session, channel, 3, WideFontOtherCase, true);
    channel->ops.SelectFont(channel, 3);
    // Another name: the old font goes first; a failed load clears the selection.
    LoadFontStep(session, channel, 3, TallFont, false);
    if (FontIn(channel, 3) == Held::Absent) {
        EXPECT_EQ(channel->state->selectedFont, nullptr);
    }

    StepOutcome missing =
        session.Step([&] { return channel->ops.LoadFont(channel, 4, MissingFile); });
    EXPECT_EQ(missing.result, missing.Failed() ? ResultNoMemory : ResultFileFailure);
    EXPECT_EQ(FontIn(channel, 4), Held::Absent);

    ExpectSucceeded(session.Step([&] { return channel->ops.LoadFont(channel, 3, nullptr); }));
    EXPECT_EQ(FontIn(channel, 3), Held::Absent);
    EXPECT_EQ(channel->state->selectedFont, nullptr);

    LoadFontStep(session, channel, 5, BroadFont, false);
    LoadFontStep(session, channel, -1, DefaultFont, true);
    ExpectNoDanglingReferences(channel);
}

void DrawTextAndShapes(SweepSession &session) {
    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    int32_t callsAfterOpen = session.Calls();
    bool hasFont = channel->state->selectedFont != nullptr;

    const ColourRGB text = {1.0f, 0.5f, 0.0f}, background = {0.0f, 0.0f, 0.25f};
    channel->ops.SetTextColours(channel, &text, &background);
    channel->ops.SetTextTransparent(channel, 0);
    char everyCode[256];
    for (int32_t code = 1; code < 256; ++code)
        everyCode[code - 1] = static_cast<char>(code);
    everyCode[255] = '\0';
    const Point2 at = {8, 300}, to = {600, 20};
    size_t bitmaps = Recorder().Named("R3dBitmap").size();
    channel->ops.DrawString(channel, &at, everyCode);
    channel->ops.DrawString(channel, &at, "");
    EXPECT_EQ(Recorder().Named("R3dBitmap").size() > bitmaps, hasFont);
    channel->ops.DrawLine(channel, &at, &to);
    channel->ops.DrawRectangle(channel, &at, &to);
    const Point2 triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    channel->ops.DrawPolygon2D(channel, 3, triangle);
    const ColourRGB cursor = {0.0f, 1.0f, 0.0f};
    channel->ops.SetCursorStyle(channel, 1, 4, &cursor);
    channel->ops.SetCursorVisible(channel, 1);
    channel->ops.MoveCursor(channel, 30, 40);
    ExpectSucceeded(session.Step([&] { return channel->ops.Present(channel); }));
    // Drawing allocates nothing.
    EXPECT_EQ(session.Calls(), callsAfterOpen);
}

void LoadReloadAndUnloadImages(SweepSession &session) {
    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    Viewport *viewport = CreateViewportStep(session, channel);
    if (viewport != nullptr) {
        viewport->ops.SetRenderMode(viewport, 0);
        viewport->ops.SetViewportSize(viewport, 640, 480);
    }

    LoadImageStep(session, channel, 1, PngImage, 0);
    ExpectImageSize(channel, 1, 40, 24);
    if (viewport != nullptr) {
        viewport->ops.SetBackgroundImage(viewport, 1);
        viewport->ops.EnableBackgroundImage(viewport, 1);
        EXPECT_EQ(viewport->state->backgroundEnabled, ImageIn(channel, 1) != Held::Absent ? 1 : 0);
    }
    LoadImageStep(session, channel, 1, PngImage, 2); // the same id as a texture too
    LoadImageStep(session, channel, 2, BmpImage, 0);
    LoadImageStep(session, channel, 3, JpegImage, 2);
    ExpectImageSize(channel, 3, 16, 16);
    LoadImageStep(session, channel, 4, TgaImage, 0);

    // Reloads: the same names in other letter case change only attributes;
    // another name releases the id from both lists before the file is read.
    LoadImageStep(session, channel, 1, PngImageOtherCase, 0, true);
    LoadImageStep(session, channel, 3, JpegImageOtherCase, 2, true);
    LoadImageStep(session, channel, 2, TgaImage, 0);
    EXPECT_EQ(TextureIn(channel, 2), Held::Absent);
    ExpectImageSize(channel, 2, 16, 16);

    const char *missing = MissingFile;
    StepOutcome notFound = session.Step(
        [&] { return channel->ops.LoadImage(channel, 5, &missing, nullptr, ImageKindBackground); });
    EXPECT_EQ(notFound.result,
              notFound.Failed() ? int32_t(ResultNoMemory) : int32_t(ImageFileNotFound));
    EXPECT_EQ(ImageIn(channel, 5), Held::Absent);

    ExpectSucceeded(session.Step([&] { return channel->ops.UnloadImage(channel, 4); }));
    ExpectSucceeded(session.Step([&] { return channel->ops.UnloadImage(channel, 99); }));
    EXPECT_EQ(ImageIn(channel, 4), Held::Absent);

    if (viewport != nullptr) {
        size_t bitmaps = Recorder().Named("R3dBitmap").size();
        viewport->ops.Clear(viewport, 1, 1);
        bool bound = viewport->state->backgroundImage != nullptr;
        EXPECT_EQ(Recorder().Named("R3dBitmap").size(), bitmaps + (bound ? 1 : 0));
        Polygon textured{};
        textured.vertexCount = 4;
        textured.textureId = 3;
        viewport->ops.DrawPolygon(viewport, &textured);
    }
    ExpectNoDanglingReferences(channel);
    // Everything still loaded goes with CloseChannel.
}

// A frame of the rendering double: its pixels, as R3dGetBuffers reports them.
struct Frame {
    std::vector<uint8_t> bytes;
    FrameBufferInfo info{};
    Frame(uint16_t width, uint16_t height, uint16_t bits, int16_t pitch) {
        size_t rowBytes = size_t(pitch < 0 ? -pitch : pitch);
        bytes.resize(rowBytes * height);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7);
        info.pixels = pitch < 0 ? &bytes[rowBytes * (height - 1)] : bytes.data();
        info.width = width;
        info.height = height;
        info.bitsPerPixel = bits;
        info.pitch = pitch;
    }
};

void ReadBackFrames(SweepSession &session) {
    Channel *channel = OpenStep(session);
    if (channel == nullptr) return;
    Viewport *viewport = CreateViewportStep(session, channel);
    if (viewport == nullptr) return;

    std::vector<Frame> frames;
    frames.reserve(3);
    frames.emplace_back(64, 48, 32, 256);
    frames.emplace_back(64, 48, 8, 64);
    frames.emplace_back(40, 30, 16, -80);
    for (const Frame &frame : frames) {
        Recorder().buffers = frame.info;
        ImageDesc image;
        memset(&image, SweepSession::Pattern, sizeof image);
        StepOutcome read = session.Step([&] { return viewport->ops.ReadFrame(viewport, &image); });
        EXPECT_EQ(image.width, frame.info.width);
        EXPECT_EQ(image.height, frame.info.height);
        if (read.Failed()) {
            // The copy, or (one byte per pixel) the palette after it: 1, and
            // neither block is left to the host.
            EXPECT_EQ(read.result, ResultNoMemory);
            EXPECT_EQ(image.pixels, nullptr);
            if (read.failedCall == 2) {
                EXPECT_EQ(image.palette, nullptr);
            }
            continue;
        }
        EXPECT_EQ(read.result, ResultOk);
        ASSERT_NE(image.pixels, nullptr);
        const uint8_t *copy = static_cast<const uint8_t *>(image.pixels);
        // The frame's memory in ascending address order.
        EXPECT_EQ(memcmp(copy, frame.bytes.data(), frame.bytes.size()), 0);
        MMfree(image.pixels); // the host's blocks
        if (frame.info.bitsPerPixel == 8) {
            ASSERT_NE(image.palette, nullptr);
            MMfree(image.palette);
        } else {
            EXPECT_EQ(image.palette, nullptr);
        }
    }
}

// Two channels with fonts, images, textures and viewports bound to a
// background; the first is closed here, the second by the sweep after its
// check that it still works.
void CloseWithEverythingLoaded(SweepSession &session) {
    std::vector<Channel *> channels;
    std::vector<Viewport *> viewports;
    for (int32_t i = 0; i < 2; ++i) {
        Channel *channel = OpenStep(session);
        if (channel == nullptr) continue;
        channels.push_back(channel);
        std::vector<Viewport *> own;
        for (int32_t v = 0; v < 2; ++v)
            if (Viewport *viewport = CreateViewportStep(session, channel)) own.push_back(viewport);
        LoadFontStep(session, channel, 3, WideFont, false);
        LoadImageStep(session, channel, 1, BmpImage, 0);
        for (Viewport *viewport : own) {
            viewport->ops.SetBackgroundImage(viewport, 1);
            viewport->ops.EnableBackgroundImage(viewport, 1);
        }
        LoadImageStep(session, channel, 2, TgaImage, 2);
        LoadImageStep(session, channel, 1, JpegImage, 2);
        // Another file under the bound id: the bound entry goes first, and a
        // successful load binds the new one to the viewports that show it.
        std::vector<bool> enabled;
        for (Viewport *viewport : own)
            enabled.push_back(viewport->state->backgroundEnabled == 1);
        LoadImageStep(session, channel, 1, PngImage, 0);
        for (size_t v = 0; v < own.size(); ++v)
            EXPECT_EQ(own[v]->state->backgroundImage != nullptr,
                      enabled[v] && ImageIn(channel, 1) != Held::Absent);
        if (i == 0) viewports.insert(viewports.end(), own.begin(), own.end());
    }
    if (!channels.empty()) CloseAndCheck(channels[0], viewports);
}

struct NamedSequence {
    const char *name;
    HostSequence run;
};

const NamedSequence kSequences[] = {
    {"OpenAndClose", OpenAndClose},
    {"CreateAndDestroyViewports", CreateAndDestroyViewports},
    {"LoadReloadAndUnloadFonts", LoadReloadAndUnloadFonts},
    {"DrawTextAndShapes", DrawTextAndShapes},
    {"LoadReloadAndUnloadImages", LoadReloadAndUnloadImages},
    {"ReadBackFrames", ReadBackFrames},
    {"CloseWithEverythingLoaded", CloseWithEverythingLoaded},
};

void PrintTo(const NamedSequence &sequence, std::ostream *out) { *out << sequence.name; }

class AllocationSweep : public testing::TestWithParam<NamedSequence> {};

TEST_P(AllocationSweep, EveryFailurePointKeepsTheChannelSound) {
    SweepFigures figures = SweepEveryService(GetParam().run);
    std::cout << "[ sweep    ] " << figures.Line(GetParam().name) << std::endl;
    EXPECT_EQ(figures.leaks, 0);
    EXPECT_EQ(figures.deadChannels, 0);
}

INSTANTIATE_TEST_SUITE_P(HostSequences, AllocationSweep, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<NamedSequence> &info) {
                             return std::string(info.param.name);
                         });

// The figures of every sequence swept in this program.
class SweepSummary : public testing::Environment {
  public:
    void TearDown() override {
        if (SequencesSwept() == 0) return;
        std::cout << "[ sweep    ] "
                  << AllSweeps().Line(std::to_string(SequencesSwept()) + " sequences") << std::endl;
    }
};

const testing::Environment *const kSweepSummary =
    testing::AddGlobalTestEnvironment(new SweepSummary);

} // namespace
