// Whatever stands at a file's temporary name (NAME.part) when the host
// writes a frame or an asset: a link planted there must never be followed,
// so its target stays as it was; a stale file or link is replaced and the
// file is written whole; a folder, FIFO or device is reported and left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_assets.h"
#include "png_file.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

struct SmallFrame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 8 * 3, 0x5A);
    RgbImage image{16, 8, pixels.data(), static_cast<uint32_t>(pixels.size())};
};

fs::path Scratch(const std::string &name) {
    const fs::path folder = fs::path(R3D_HOST_TEST_DIR) / name;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    return folder;
}

std::string Contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What a test plants at the partial name before the write.
enum class Planted { StaleFile, LinkToFile, DanglingLink, Folder, Fifo };

struct PartialCase {
    const char *name;
    Planted planted;
    bool written; // the frame is written; else refused and the thing left
    bool posixOnly;
};

const PartialCase kPartialCases[] = {
    {"stale_file", Planted::StaleFile, true, false},
    {"link_to_a_file_outside", Planted::LinkToFile, true, true},
    {"dangling_link_outside", Planted::DanglingLink, true, true},
    {"empty_folder", Planted::Folder, false, false},
    {"fifo", Planted::Fifo, false, true},
};

void PrintTo(const PartialCase &c, std::ostream *out) { *out << c.name; }

class PartialFile : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialFile, IsNeverFollowedAndOnlyAFileOrLinkIsReplaced) {
    const PartialCase &c = GetParam();
#if defined(_WIN32)
    if (c.posixOnly) GTEST_SKIP() << "links and FIFOs as POSIX makes them: POSIX only";
#endif
    const fs::path folder = Scratch(std::string("partial-") + c.name);
    SmallFrame frame;
    std::string reason;
    // The frame as it is written where nothing is in the way.
    const std::string reference = (folder / "reference.png").string();
    ASSERT_TRUE(WritePngSafely(reference, frame.image, &reason)) << reason;

    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    const fs::path target = outside / "target";
    const std::string path = (folder / "frame_0000.png").string();
    const fs::path partial = PartialName(path);
    switch (c.planted) {
    case Planted::StaleFile: Put(partial, "half a frame of a crashed run"); break;
    case Planted::LinkToFile:
        Put(target, "not the demo's");
        fs::create_symlink(target, partial);
        break;
    case Planted::DanglingLink: fs::create_symlink(target, partial); break;
    case Planted::Folder: fs::create_directory(partial); break;
    case Planted::Fifo:
#if !defined(_WIN32)
        ASSERT_EQ(mkfifo(partial.c_str(), 0644), 0);
#endif
        break;
    }
    // A reader at the FIFO, so that a writer opening it would not wait for
    // one: it would write its frame into the FIFO, and the test would see.
#if !defined(_WIN32)
    int fifoReader = -1;
    if (c.planted == Planted::Fifo) fifoReader = open(partial.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_TRUE(c.planted != Planted::Fifo || fifoReader >= 0);
#endif

    const bool ok = WritePngSafely(path, frame.image, &reason);
#if !defined(_WIN32)
    if (fifoReader >= 0) close(fifoReader);
#endif
    EXPECT_EQ(ok, c.written) << reason;
    if (c.planted == Planted::LinkToFile) {
        EXPECT_EQ(Contents(target), "not the demo's");
    }
    if (c.planted == Planted::DanglingLink) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    if (c.written) {
        EXPECT_EQ(Contents(path), Contents(reference));
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial)));
    } else {
        EXPECT_NE(reason.find("frame_0000.png.part is in the way"), std::string::npos) << reason;
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(fs::exists(fs::symlink_status(partial)));
        EXPECT_EQ(fs::symlink_status(partial).type(),
                  c.planted == Planted::Folder ? fs::file_type::directory : fs::file_type::fifo);
    }
}

INSTANTIATE_TEST_SUITE_P(PngFile, PartialFile, ::testing::ValuesIn(kPartialCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The assets go through the same temporary name: a link at it is removed,
// never written through, and the asset is written whole.
TEST(PartialFile, AssetWriteDoesNotFollowALink) {
#if defined(_WIN32)
    GTEST_SKIP() << "links as POSIX makes them: POSIX only";
#else
    const fs::path folder = Scratch("partial-assets");
    const fs::path assets = folder / "assets";
    fs::create_directories(assets);
    const fs::path target = folder / "target";
    Put(target, "not the demo's");
    fs::create_symlink(target, PartialName((assets / kCrateImage).string()));
    char error[512] = "";
    ASSERT_TRUE(PrepareAssets(assets.string().c_str(), nullptr, 64, 64, error, sizeof error))
        << error;
    EXPECT_EQ(Contents(target), "not the demo's");
    EXPECT_EQ(Contents(assets / kCrateImage).substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(fs::symlink_status(PartialName((assets / kCrateImage).string()))));
#endif
}

} // namespace
