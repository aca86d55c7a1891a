// OpenChannel, CloseChannel, SetBufferMode, Present, the palette and the
// description, through the exports and the channel's slots.
#include "doubles/driver_fixture.h"

TEST_F(DriverTest, OpenSucceeds) { EXPECT_EQ(Open(), ResultOk); }
