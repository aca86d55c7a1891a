// The channel's font table: the default font of OpenChannel, every branch of
// LoadFont, SelectFont, and the selection when its entry leaves the table.
#include <gmock/gmock.h>

#include <filesystem>

#include "overlay_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives the font table through the channel's own operations and checks three things side by side:
// the result code, the table and selection seen through Entry and Selected, and what the host
// services recorded. A font has to be mapped with MapFont before LoadFont can find it by name.
// Recorded searches and rendering calls are cleared just before the step under test, so that what
// remains belongs to that step alone.
class FontTableTest : public OverlayTest {};

} // namespace

TEST_F(FontTableTest, OpenLoadsAndSelectsTheDefaultFont) {
    ASSERT_EQ(Open(), ResultOk);
    // Id -1 is the entry that opening the channel fills with the default font.
    FontEntry *entry = Entry(-1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Selected(), entry);
    EXPECT_STREQ(entry->name, "6x12.bdf");
    EXPECT_EQ(entry->block->width, 6);
    EXPECT_EQ(entry->block->height, 12);
}

TEST_F(FontTableTest, OpenWithoutTheDefaultFontSucceedsWithNoneSelected) {
    // SetUp has already pointed the search at the built fonts, so the folders must be emptied
    // before Open for the default font to be missing.
    VFSetSearchFolders(nullptr, 0);
    ASSERT_EQ(Open(), ResultOk);
    EXPECT_EQ(Entry(-1), nullptr);
    EXPECT_EQ(Selected(), nullptr);
    Recorder().calls.clear();
    Point2 at{0, 0};
    channel.ops.DrawString(&channel, &at, "no font");
    EXPECT_THAT(Recorder().RenderCalls(), IsEmpty());
}

TEST_F(FontTableTest, TheSameNameInOtherLetterCaseIsNotReadAgain) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    FontBlock *block = Entry(3)->block;
    // With the record emptied here, a single search by the second load would show. Finding none
    // proves that names are compared without regard to letter case, and the entry keeps its first
    // spelling.
    Services().searched.clear();
    EXPECT_EQ(channel.ops.LoadFont(&channel, 3, "A.BDF"), ResultOk);
    EXPECT_THAT(Services().searched, IsEmpty());
    EXPECT_EQ(Entry(3)->block, block);
    EXPECT_STREQ(Entry(3)->name, "a.bdf");
}

TEST_F(FontTableTest, AnotherNameRefillsTheSameEntryAndASelectionOfItStays) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    MapFont("b.bdf", TinyFont(66));
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    FontEntry *entry = Entry(3);
    EXPECT_NE(channel.ops.SelectFont(&channel, 3), 0);

    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "b.bdf"), ResultOk);
    // The entry is refilled in place, so its address, which the selection holds, stays valid.
    // Glyph 65 giving way to glyph 66 shows that the block really was replaced.
    EXPECT_EQ(Entry(3), entry);
    EXPECT_EQ(Selected(), entry);
    EXPECT_STREQ(entry->name, "b.bdf");
    EXPECT_EQ(entry->block->glyphOffset[65], NoGlyph);
    EXPECT_NE(entry->block->glyphOffset[66], NoGlyph);
}

TEST_F(FontTableTest, AFailedLoadRemovesTheIdAndAnySelectionOfIt) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    MapFont("empty.bdf", "FONTBOUNDINGBOX 8 2\n");
    // Two ways to fail: the first name was never mapped, the second file is found but holds a box
    // without a glyph. Each pass loads a.bdf again first, since the failure before it removed id
    // 3.
    for (const char *failing : {"missing.bdf", "empty.bdf"}) {
        ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
        channel.ops.SelectFont(&channel, 3);
        EXPECT_EQ(channel.ops.LoadFont(&channel, 3, failing), ResultFileFailure) << failing;
        EXPECT_EQ(Entry(3), nullptr) << failing;
        EXPECT_EQ(Selected(), nullptr) << failing;
        // A new id that fails leaves nothing either.
        EXPECT_EQ(channel.ops.LoadFont(&channel, 4, failing), ResultFileFailure) << failing;
        EXPECT_EQ(Entry(4), nullptr) << failing;
    }
    Recorder().calls.clear();
    Point2 at{1, 1};
    channel.ops.DrawString(&channel, &at, "A");
    EXPECT_THAT(Recorder().RenderCalls(), IsEmpty());
}

// A font file is refused by its size before it is read: a file of the
// largest size allowed still loads (its font, then zeros), one byte more is
// refused with the font file code. The files are sparse, so they cost no disk.
TEST_F(FontTableTest, AFileAboveTheSizeLimitIsRefusedBeforeItIsRead) {
    OpenQuietly();
    const struct {
        uint64_t size;
        int32_t result;
    } cases[] = {{FontFileMaxBytes, ResultOk}, {FontFileMaxBytes + 1, ResultFileFailure}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes");
        const std::string name = "sized" + std::to_string(c.size) + ".bdf";
        MapFont(name, TinyFont(65));
        // Growing the file fills it with zeros after the small font's text, so only the size
        // differs from a font that loads.
        std::filesystem::resize_file(Services().files[name], c.size);
        EXPECT_EQ(channel.ops.LoadFont(&channel, 5, name.c_str()), c.result);
        EXPECT_EQ(Entry(5) != nullptr, c.result == ResultOk);
        std::filesystem::remove(Services().files[name]);
    }
}

TEST_F(FontTableTest, UnloadRemovesTheFontAndClearsItsSelection) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    ASSERT_EQ(channel.ops.LoadFont(&channel, 4, "a.bdf"), ResultOk);
    channel.ops.SelectFont(&channel, 4);
    // Counted with both fonts loaded, so the drop after the unload is what id 3 alone had held.
    size_t live = Services().LiveBlocks();

    // A null name unloads the id. Id 3 goes first while id 4 is selected, which shows that only
    // the removed entry's own selection is cleared.
    EXPECT_EQ(channel.ops.LoadFont(&channel, 3, nullptr), ResultOk);
    EXPECT_EQ(Entry(3), nullptr);
    EXPECT_EQ(Selected(), Entry(4));              // another font's selection stays
    EXPECT_EQ(Services().LiveBlocks(), live - 3); // block, name and entry

    EXPECT_EQ(channel.ops.LoadFont(&channel, 4, nullptr), ResultOk);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(channel.ops.LoadFont(&channel, 77, nullptr), ResultOk); // not in the table
}

TEST_F(FontTableTest, NoEntryForANewIdGivesNoMemoryAndChangesNothing) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    size_t live = Services().LiveBlocks();
    // Makes the creation of the list entry fail. The unchanged block count afterwards shows that
    // nothing allocated on the way is left behind.
    Services().createListItem.Arm(1);
    EXPECT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultNoMemory);
    EXPECT_EQ(Entry(3), nullptr);
    EXPECT_EQ(Services().LiveBlocks(), live);
    EXPECT_NE(Entry(-1), nullptr);
}

TEST_F(FontTableTest, AnEntryWhoseNameCouldNotBeCopiedIsReadAgainNextTime) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    // Losing the name does not fail the load: the font is usable, but its entry has a null name.
    // The next load has no name to match, so it searches for the file again and then stores the
    // name.
    Services().strdup.Arm(1);
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    ASSERT_NE(Entry(3), nullptr);
    EXPECT_EQ(Entry(3)->name, nullptr);
    Services().searched.clear();
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    EXPECT_THAT(Services().searched, ElementsAre("a.bdf"));
    EXPECT_STREQ(Entry(3)->name, "a.bdf");
}

TEST_F(FontTableTest, SelectFontAnswersWhetherAFontIsSelected) {
    OpenQuietly();
    EXPECT_NE(channel.ops.SelectFont(&channel, -1), 0);
    EXPECT_EQ(Selected(), Entry(-1));
    // An id that is not in the table answers 0 and also drops the earlier selection, so the
    // drawing below has no font.
    EXPECT_EQ(channel.ops.SelectFont(&channel, 9), 0);
    EXPECT_EQ(Selected(), nullptr);
    Point2 at{1, 1};
    channel.ops.DrawString(&channel, &at, "A");
    EXPECT_THAT(Recorder().RenderCalls(), IsEmpty());
}

TEST_F(FontTableTest, LoadingDoesNotSelect) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    EXPECT_EQ(Selected(), Entry(-1));
}

TEST_F(FontTableTest, CloseReleasesEveryFont) {
    OpenQuietly();
    MapFont("a.bdf", TinyFont(65));
    ASSERT_EQ(channel.ops.LoadFont(&channel, 3, "a.bdf"), ResultOk);
    ASSERT_EQ(channel.ops.LoadFont(&channel, 5, "a.bdf"), ResultOk);
    channel.ops.SelectFont(&channel, 5);
    // The default font and two loaded ones, one of them selected, are still in the table here.
    // Returning to the count from the start proves that the close frees them without an unload
    // first.
    CloseChannel(&channel);
    EXPECT_EQ(channel.state, nullptr);
    EXPECT_EQ(Services().LiveBlocks(), liveAtStart);
}
