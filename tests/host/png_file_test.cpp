// The frame writer's failures reach the user with the system's reason, and
// a failed write leaves neither a cut-off frame nor its temporary file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_file.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

struct SmallFrame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 8 * 3, 0x5A);
    RgbImage image{16, 8, pixels.data(), static_cast<uint32_t>(pixels.size())};
};

fs::path Scratch(const char *name) {
    const fs::path folder = fs::path(R3D_HOST_TEST_DIR) / name;
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    return folder;
}

TEST(PngFile, WritesWholeFileAndNoTemporary) {
    const fs::path folder = Scratch("whole");
    SmallFrame frame;
    std::string reason;
    const std::string path = (folder / "frame_0000.png").string();
    ASSERT_TRUE(WritePngSafely(path, frame.image, &reason)) << reason;
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(fs::exists(PartialName(path)));
}

TEST(PngFile, FolderInTheWayIsReportedAndLeftAlone) {
    const fs::path folder = Scratch("in-the-way");
    const fs::path blocker = folder / "frame_0000.png";
    fs::create_directories(blocker / "inside");
    SmallFrame frame;
    std::string reason;
    EXPECT_FALSE(WritePngSafely(blocker.string(), frame.image, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(blocker / "inside"));
    EXPECT_FALSE(fs::exists(PartialName(blocker.string())));
}

TEST(PngFile, MissingFolderGivesTheSystemReason) {
    const fs::path folder = Scratch("missing");
    SmallFrame frame;
    std::string reason;
    EXPECT_FALSE(
        WritePngSafely((folder / "gone" / "frame_0000.png").string(), frame.image, &reason));
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

#if !defined(_WIN32)
TEST(PngFile, ReadOnlyFolderGivesPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which ignores folder permissions";
    const fs::path folder = Scratch("read-only");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    SmallFrame frame;
    std::string reason;
    EXPECT_FALSE(WritePngSafely((folder / "frame_0000.png").string(), frame.image, &reason));
    EXPECT_NE(reason.find("Permission denied"), std::string::npos) << reason;
    fs::permissions(folder, fs::perms::owner_all);
}

// /dev/full accepts the open and fails the writes: a full disk. The
// encoder's bytes sit in the stdio buffer until the flush, so the flush and
// the close must be checked as well as every fwrite.
TEST(PngFile, FullDiskGivesNoSpaceLeft) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    SmallFrame frame;
    std::string reason;
    EXPECT_FALSE(WritePngFile("/dev/full", frame.image, &reason));
    EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
}
#endif

} // namespace
