// The file search: folders in the host's order, and names that cannot
// leave them.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include "platform/services/file_search.h"

namespace {

std::string TempFolder(const char *leaf) {
    std::string folder = testing::TempDir() + leaf;
#ifdef _WIN32
    std::string command = "mkdir \"" + folder + "\" 2>NUL";
#else
    std::string command = "mkdir -p '" + folder + "'";
#endif
    EXPECT_EQ(system(command.c_str()) >= 0, true);
    return folder;
}

void Touch(const std::string &path) {
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fputs("x", file);
    fclose(file);
}

} // namespace

TEST(FileSearch, FirstFolderHoldingTheNameWins) {
    std::string first = TempFolder("search_first"), second = TempFolder("search_second");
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

TEST(FileSearch, NamesThatWouldLeaveTheFoldersAreRefused) {
    for (const char *name : {"", "/etc/passwd", "..", "../x", "a/../../x", "a\\..\\x", "C:x", "\\x"})
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
    for (const char *name : {"a.bdf", "fonts/a.bdf", "..a", "a..", "a/.b"})
        EXPECT_TRUE(IsSafeRelativeName(name)) << name;
    EXPECT_FALSE(IsSafeRelativeName(nullptr));
}
