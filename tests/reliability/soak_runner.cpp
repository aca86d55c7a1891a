// The long soak of scripts/soak: the suite's mix run for a million
// operations (R3D_SOAK_OPERATIONS) in a build without sanitizers, printing
// every 100,000 (R3D_SOAK_REPORT) the peak of the memory service's live
// blocks and bytes in that stretch and the process's peak resident size.
// Every stretch's live peak stays within eight full channels, and after the
// warm-up (the first two stretches) the resident peak may not grow beyond
// the warm-up's and a margin for the allocator's own pages.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <iostream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "fake_services.h"
#include "platform_log.h"
#include "real_image_services.h"
#include "host_files.h"
#include "soak_mix.h"

namespace {

int32_t FromEnvironment(const char *name, int32_t otherwise) {
    const char *value = getenv(name);
    return value != nullptr && atoi(value) > 0 ? atoi(value) : otherwise;
}

// The process's peak resident size in KiB; 0 where the platform does not say.
int64_t PeakResidentKiB() {
#ifdef _WIN32
    return 0;
#else
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? int64_t(usage.ru_maxrss) : 0;
#endif
}

constexpr int32_t kWarmUpStretches = 2;
constexpr int64_t kResidentMarginKiB = 1024;

TEST(SoakRunner, PeakMemoryStaysFlatAfterWarmUp) {
    const int32_t operations = FromEnvironment("R3D_SOAK_OPERATIONS", 1000000);
    const int32_t stretch = FromEnvironment("R3D_SOAK_REPORT", 100000);
    const uint32_t seed = uint32_t(FromEnvironment("R3D_SOAK_SEED", 5550123));
    PrepareSoakPlatform();
    SoakMix soak(seed);
    soak.MeasureFullChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const LiveMemory atStart = MeasureLive();
    const LiveMemory bound = {atStart.blocks + SoakMix::kChannels * soak.fullChannel.blocks,
                              atStart.bytes + SoakMix::kChannels * soak.fullChannel.bytes};
    std::cout << "[ soak     ] " << operations << " operations, seed " << seed
              << "; bound of eight full channels " << bound.blocks << " blocks, " << bound.bytes
              << " bytes" << std::endl;

    LiveMemory warmUpPeak;
    int64_t warmUpResident = 0;
    int32_t done = 0;
    for (int32_t index = 0; done < operations; ++index) {
        const int32_t count = std::min(stretch, operations - done);
        soak.ResetPeak();
        soak.Run(count);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << "after " << done << " operations";
        done += count;
        const int64_t resident = PeakResidentKiB();
        std::cout << "[ soak     ] " << done << " operations: peak live " << soak.peak.blocks
                  << " blocks, " << soak.peak.bytes << " bytes; peak resident " << resident
                  << " KiB" << std::endl;
        EXPECT_LE(soak.peak.blocks, bound.blocks);
        EXPECT_LE(soak.peak.bytes, bound.bytes);
        if (index < kWarmUpStretches) {
            warmUpPeak.blocks = std::max(warmUpPeak.blocks, soak.peak.blocks);
            warmUpPeak.bytes = std::max(warmUpPeak.bytes, soak.peak.bytes);
            warmUpResident = resident;
            continue;
        }
        EXPECT_LE(resident, warmUpResident + kResidentMarginKiB)
            << "the resident peak grew after the warm-up";
    }
    soak.CloseAll();
    const LiveMemory atEnd = MeasureLive();
    std::cout << "[ soak     ] " << soak.opened << " opens, " << soak.loads << " loads, "
              << soak.framesRead << " frames read back; warm-up peak " << warmUpPeak.blocks
              << " blocks, " << warmUpPeak.bytes << " bytes; at end " << atEnd.blocks << " blocks, "
              << atEnd.bytes << " bytes" << std::endl;
    EXPECT_EQ(atEnd.blocks, atStart.blocks);
    EXPECT_EQ(atEnd.bytes, atStart.bytes);
}

} // namespace
