// The fixture of every driver test: fresh doubles, a host Channel record
// opened through the export, Viewport records made through the channel's
// slot, and a leak check when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "core/driver_records.h"
#include "fake_services.h"
#include "platform_log.h"

class DriverTest : public ::testing::Test {
protected:
    Channel channel{};
    OpenParams params{};
    HWND__ *window = nullptr;
    std::deque<Viewport> viewports;
    size_t liveAtStart = 0;

    void SetUp() override {
        Recorder().Reset();
        Services().Reset();
        WindowDouble().Reset();
        liveAtStart = Services().LiveBlocks();
        window = FakeWindowHandle();
    }

    void TearDown() override {
        if (channel.state != nullptr) CloseChannel(&channel);
        EXPECT_EQ(Services().LiveBlocks(), liveAtStart) << "blocks leaked";
    }

    int32_t Open(int32_t width = 640, int32_t height = 480) {
        params.width = width;
        params.height = height;
        params.windowRef = &window;
        return OpenChannel(&channel, &params);
    }

    // Opens the channel and forgets the calls of the open.
    void OpenQuietly(int32_t width = 640, int32_t height = 480) {
        ASSERT_EQ(Open(width, height), ResultOk);
        Recorder().calls.clear();
    }

    Viewport *NewViewport(int32_t renderMode = -1) {
        viewports.emplace_back();
        Viewport *viewport = &viewports.back();
        viewport->channel = &channel;
        EXPECT_EQ(channel.ops.CreateViewport(viewport), ResultOk);
        if (renderMode >= 0) viewport->ops.SetRenderMode(viewport, renderMode);
        return viewport;
    }

    R3dContext Context() const { return channel.state->renderContext; }
};
