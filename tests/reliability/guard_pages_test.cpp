// The guard pages themselves: a record placed by them is usable to its last
// byte, and the byte after it (or before a region's start) faults.
#include <gtest/gtest.h>

#include <string.h>

#include "r3ddrv.h"
#include "guard_pages.h"

namespace {

volatile uint8_t gSink;

TEST(GuardPagesDeathTest, TheByteAfterARecordFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Guarded<Polygon> polygon;
    polygon->transparency = 1.0f; // the record's last field
    const uint8_t *last = reinterpret_cast<const uint8_t *>(polygon.get()) + sizeof(Polygon) - 1;
    gSink = *last;
    EXPECT_DEATH(gSink = last[1], "");
}

TEST(GuardPagesDeathTest, AStringEndsAtTheGuard) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuardedString text("end");
    EXPECT_EQ(strlen(text.c_str()), 3u);
    EXPECT_DEATH(gSink = uint8_t(text.c_str()[4]), "");
}

TEST(GuardPagesDeathTest, TheByteBeforeARegionFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuardedRegion region(16);
    const uint8_t *first = static_cast<const uint8_t *>(region.AtStart());
    gSink = first[0];
    EXPECT_DEATH(gSink = first[-1], "");
}

} // namespace
