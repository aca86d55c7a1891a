// Loading the driver as a host does: by path, three exports by name. A path
// that names nothing, a file that is no library and a library that is no
// driver are each refused with a one-line reason.
#include <gtest/gtest.h>

#include <string>

#include "driver_library.h"

namespace {

struct LoadCase {
    const char *what;
    const char *path;
    const char *reasonStart; // null: the load succeeds
};

const LoadCase kCases[] = {
    {"missing file", R3D_TEST_SOURCE_DIR "/e2e/no-such-driver.dll", "no such file"},
    {"text file", R3D_TEST_SOURCE_DIR "/e2e/CMakeLists.txt", "not a loadable library: "},
    {"library without the exports", R3D_E2E_NOT_A_DRIVER,
     "not a display driver: it exports no Description"},
    {"the driver", R3D_E2E_DRIVER, nullptr},
};

TEST(DriverLoading, RefusesWhatIsNotTheDriverWithOneLine) {
    for (const LoadCase &c : kCases) {
        SCOPED_TRACE(c.what);
        DriverLibrary driver;
        char error[512] = "";
        bool loaded = LoadDriverLibrary(c.path, &driver, error, sizeof error);
        if (c.reasonStart == nullptr) {
            ASSERT_TRUE(loaded) << error;
            EXPECT_NE(driver.Description, nullptr);
            EXPECT_NE(driver.OpenChannel, nullptr);
            EXPECT_NE(driver.CloseChannel, nullptr);
            UnloadDriverLibrary(&driver);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(std::string(error).rfind(c.reasonStart, 0), 0u) << error;
        EXPECT_EQ(std::string(error).find_first_of("\r\n"), std::string::npos) << error;
        EXPECT_EQ(driver.library.handle, nullptr);
    }
}

} // namespace
