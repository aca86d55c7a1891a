// The file search: folders in the host's order, and names that cannot
// leave them, neither by their own parts nor through links.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "doubles/process_id.h"

#include "platform/services/file_search.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of this process's own (builds may test at once),
// removed afterwards; paths are kept with "/" as the search writes them.
class FileSearch : public testing::Test {
  protected:
    void SetUp() override {
        root =
            (fs::path(testing::TempDir()) / ("r3d_file_search_" + std::to_string(TestProcessId())))
                .generic_string();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void TearDown() override {
        VFSetSearchFolders(nullptr, 0);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string Folder(const std::string &leaf) {
        std::string folder = root + "/" + leaf;
        std::error_code error;
        fs::create_directories(folder, error);
        EXPECT_TRUE(fs::is_directory(folder)) << folder << ": " << error.message();
        return folder;
    }

    static void Touch(const std::string &path) {
        FILE *file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fputs("x", file);
        fclose(file);
    }

    // A link at `at` to `target`; false (and the test skipped) only where
    // the platform cannot make links at all.
    static bool Link(const std::string &target, const std::string &at, bool folder) {
        std::error_code error;
        if (folder) {
            fs::create_directory_symlink(target, at, error);
        } else {
            fs::create_symlink(target, at, error);
        }
#ifdef _WIN32
        return !error;
#else
        EXPECT_FALSE(error) << at << " -> " << target << ": " << error.message();
        return !error;
#endif
    }

    std::string root;
};

} // namespace

TEST_F(FileSearch, FirstFolderHoldingTheNameWins) {
    std::string first = Folder("search_first"), second = Folder("search_second");
    Touch(second + "/a.bdf");
    Touch(second + "/b.bdf");
    Touch(first + "/b.bdf");
    const char *folders[] = {first.c_str(), second.c_str()};
    ASSERT_EQ(VFSetSearchFolders(folders, 2), 0);
    char path[512];
    ASSERT_NE(SearchFolders("a.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), second + "/a.bdf");
    ASSERT_NE(SearchFolders("b.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), first + "/b.bdf");
    EXPECT_EQ(SearchFolders("missing.bdf", path, sizeof path), nullptr);
    VFSetSearchFolders(nullptr, 0);
    EXPECT_EQ(SearchFolders("a.bdf", path, sizeof path), nullptr);
}

TEST_F(FileSearch, NamesThatWouldLeaveTheFoldersAreRefused) {
    for (const char *name :
         {"", "/etc/passwd", "..", "../x", "a/../../x", "a\\..\\x", "C:x", "\\x"})
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
    for (const char *name : {"a.bdf", "fonts/a.bdf", "..a", "a..", "a/.b"})
        EXPECT_TRUE(IsSafeRelativeName(name)) << name;
    EXPECT_FALSE(IsSafeRelativeName(nullptr));
}

struct ContainmentCase {
    const char *name;
    bool found; // as fonts/<name>
};

// The search folder fonts, beside a folder outside it and one whose name
// begins with fonts.
class FileSearchContainment : public FileSearch {
  protected:
    void SetUp() override {
        FileSearch::SetUp();
        fonts = Folder("fonts");
        outside = Folder("outside");
        prefixed = Folder("fonts2");
        Folder("fonts/sub");
        Touch(fonts + "/inside.png");
        Touch(fonts + "/sub/deep.png");
        Touch(outside + "/secret.png");
        Touch(prefixed + "/other.png");
        const char *folders[] = {fonts.c_str()};
        ASSERT_EQ(VFSetSearchFolders(folders, 1), 0);
    }

    void Check(const ContainmentCase &c) {
        char path[512];
        const char *found = SearchFolders(c.name, path, sizeof path);
        if (c.found) {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(std::string(found), fonts + "/" + c.name);
        } else {
            EXPECT_EQ(found, nullptr) << c.name << " answered " << found;
        }
    }

    std::string fonts, outside, prefixed;
};

TEST_F(FileSearchContainment, NamesWithDotDotPartsAreNotFoundWhereTheFileIs) {
    const ContainmentCase cases[] = {
        {"inside.png", true},
        {"sub/deep.png", true},
        {"./sub/deep.png", true},
        {"../outside/secret.png", false},
        {"sub/../../outside/secret.png", false},
        {"../fonts2/other.png", false},
        {"sub/../inside.png", false}, // stays inside, but ".." is refused outright
    };
    for (const ContainmentCase &c : cases)
        Check(c);
}

// Links of every kind from fonts into itself and into both other folders.
TEST_F(FileSearchContainment, OnlyFilesWhoseRealPathLiesInsideTheFolderAreFound) {
    if (!Link("inside.png", fonts + "/link_in.png", false))
        GTEST_SKIP() << "this platform cannot make symbolic links here";
    ASSERT_TRUE(Link("sub", fonts + "/link_sub", true));
    ASSERT_TRUE(Link("../outside/secret.png", fonts + "/link_out.png", false));
    ASSERT_TRUE(Link(outside + "/secret.png", fonts + "/link_out_absolute.png", false));
    ASSERT_TRUE(Link("../outside", fonts + "/link_out_dir", true));
    ASSERT_TRUE(Link("../fonts2/other.png", fonts + "/link_prefixed.png", false));
    ASSERT_TRUE(Link("../../outside/secret.png", fonts + "/sub/link_up.png", false));

    const ContainmentCase cases[] = {
        {"link_in.png", true},       // a link inside to a file inside
        {"link_sub/deep.png", true}, // through a linked folder that stays inside
        {"link_out.png", false},     // a link to a file outside
        {"link_out_absolute.png", false},
        {"link_out_dir", false},            // a link to a folder outside
        {"link_out_dir/secret.png", false}, // a name through that folder
        {"link_prefixed.png", false},       // fonts2 is not inside fonts
        {"sub/link_up.png", false},
        {"link_sub/link_up.png", false},
    };
    for (const ContainmentCase &c : cases)
        Check(c);
}

// A link that leaves its folder is no file there: the next folder holding
// the name answers. A search folder that is itself a link is measured by
// where it leads, and the answer keeps the folder as the host named it.
TEST_F(FileSearch, ALinkLeavingItsFolderIsTakenForAMissingFile) {
    std::string first = Folder("first"), second = Folder("second"), outside = Folder("outside");
    Touch(outside + "/a.bdf");
    Touch(second + "/a.bdf");
    Touch(second + "/b.bdf");
    if (!Link("../outside/a.bdf", first + "/a.bdf", false))
        GTEST_SKIP() << "this platform cannot make symbolic links here";
    std::string linkedSecond = root + "/second_link";
    ASSERT_TRUE(Link("second", linkedSecond, true));
    const char *folders[] = {first.c_str(), linkedSecond.c_str()};
    ASSERT_EQ(VFSetSearchFolders(folders, 2), 0);
    char path[512];
    ASSERT_NE(SearchFolders("a.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), linkedSecond + "/a.bdf");
    ASSERT_NE(SearchFolders("b.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), linkedSecond + "/b.bdf");
}
