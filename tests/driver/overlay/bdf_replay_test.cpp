// Replays the loader's fuzz seeds and every input the fuzzer ever found
// (bdf_regressions): each loads without a fault, and a block that comes back
// keeps the FontBlock's rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_fixture.h"
#include "overlay/bdf_font.h"

using namespace r3ddrv;

namespace {

// Takes only regular files directly in the folder, since the iterator doesn't descend. A missing
// folder throws instead of giving an empty list.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> files;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file() && item.path().filename() != "README.md")
            files.push_back(item.path());
    return files;
}

// A failed ASSERT returns from this helper only, so the caller still reaches its MMfree.
void ExpectSoundBlock(const FontBlock *block, const std::string &name) {
    ASSERT_GT(block->width, 0) << name;
    ASSERT_GT(block->height, 0) << name;
    int32_t rowBytes = RowBytesFor(block->width);
    EXPECT_EQ(block->glyphBytes, rowBytes * block->height) << name;
    for (uint32_t code = 0; code < 256; ++code) {
        uint16_t offset = block->glyphOffset[code];
        if (offset != NoGlyph) {
            // The product is compared in 32 bits, so a wrapped offset fails: code 191 at 344 bytes
            // gives 65704, which 16 bits would hold as 168.
            EXPECT_EQ(offset, code * uint32_t(block->glyphBytes)) << name << " code " << code;
        }
    }
}

class BdfReplayTest : public DriverTest {};

} // namespace

TEST_F(BdfReplayTest, FuzzSeedsAndFindingsLoadSoundly) {
    std::vector<std::filesystem::path> files = FilesIn(R3D_FUZZ_SEED_DIR);
    for (const auto &finding : FilesIn(R3D_TEST_SOURCE_DIR "/driver/overlay/bdf_regressions"))
        files.push_back(finding);
    // Without any files the loop below would check nothing and still pass.
    ASSERT_FALSE(files.empty());
    for (const auto &file : files) {
        FontBlock *block = LoadBdfFont(file.string().c_str());
        if (block != nullptr) {
            ExpectSoundBlock(block, file.filename().string());
            MMfree(block);
        }
        // Checked after every file, refused ones included, so a leaked block is reported with the
        // input that caused it.
        EXPECT_EQ(Services().LiveBlocks(), liveAtStart) << file;
    }
}
