// The soak: a long deterministic mix of everything a host does over many
// channels at once (opening and closing channels, creating and destroying
// viewports, loading, reloading and unloading fonts, images and textures,
// drawing frames, reading them back), with the memory service's live blocks
// and bytes measured at the start, along the way and at the end. Everything
// a run makes, it releases: the end equals the start, each channel holds no
// more than a channel can, and its close gives back all it held.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <iostream>

#include "fake_services.h"
#include "platform_log.h"
#include "real_image_services.h"
#include "host_files.h"
#include "soak_mix.h"

namespace {

void SoakAndMeasure(int32_t operations, uint32_t seed) {
    PrepareSoakPlatform();
    SoakMix soak(seed);
    soak.MeasureFullChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const LiveMemory atStart = MeasureLive();
    soak.ResetPeak();

    // Halfway, with every channel closed, the memory is back where it was:
    // nothing accumulates from one stretch to the next.
    soak.Run(operations / 2);
    soak.CloseAll();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const LiveMemory halfway = MeasureLive();
    soak.Run(operations - operations / 2);
    soak.CloseAll();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const LiveMemory atEnd = MeasureLive();

    std::cout << "[ soak     ] " << operations << " operations over " << SoakMix::kChannels
              << " channels, seed " << seed << " (" << soak.opened << " opens, " << soak.loads
              << " loads, " << soak.framesRead << " frames read back): live blocks at start "
              << atStart.blocks << " (" << atStart.bytes << " bytes), halfway " << halfway.blocks
              << " (" << halfway.bytes << " bytes), at end " << atEnd.blocks << " (" << atEnd.bytes
              << " bytes); peak " << soak.peak.blocks << " blocks (" << soak.peak.bytes
              << " bytes); one channel held at most " << soak.peakHeld.blocks << " of "
              << soak.fullChannel.blocks << " blocks (" << soak.peakHeld.bytes << " of "
              << soak.fullChannel.bytes << " bytes)" << std::endl;
    EXPECT_EQ(halfway.blocks, atStart.blocks);
    EXPECT_EQ(halfway.bytes, atStart.bytes);
    EXPECT_EQ(atEnd.blocks, atStart.blocks);
    EXPECT_EQ(atEnd.bytes, atStart.bytes);
    // Every step already held each channel to what a channel can hold; so
    // all of them together never pass eight full channels.
    EXPECT_LE(soak.peak.blocks, atStart.blocks + SoakMix::kChannels * soak.fullChannel.blocks);
    EXPECT_LE(soak.peak.bytes, atStart.bytes + SoakMix::kChannels * soak.fullChannel.bytes);
}

// The short soak's count: 10,000 unless R3D_SOAK_OPERATIONS says otherwise.
int32_t SoakOperations() {
    const char *count = getenv("R3D_SOAK_OPERATIONS");
    return count != nullptr && atoi(count) > 0 ? atoi(count) : 10000;
}

TEST(SoakTest, MixedOperationsOverManyChannels) { SoakAndMeasure(SoakOperations(), 20261218); }

// The full length the host's longest sessions call for, over a stream of
// its own rather than a longer copy of the short one.
TEST(SoakTest, HundredThousandOperations) { SoakAndMeasure(100000, 77003141); }

} // namespace
