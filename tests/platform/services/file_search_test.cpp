// The file search: folders in the host's order, and names that cannot
// leave them, neither by their own parts nor through links, symbolic or
// hard; VFFindFile's search by name and VFOpenFile's by the opened file.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "process_id.h"

#include "file_search.h"
#include "hostsvc.h"
#include "link_census.h"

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

    // A file holding its own path, so that what a handle reads tells which
    // file was opened.
    static void Touch(const std::string &path) {
        FILE *file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fputs(path.c_str(), file);
        fclose(file);
    }

    // What the open file holds; the handle is closed.
    static std::string ReadAll(FileHandle handle) {
        FILE *file = OpenStreamOnHandle(handle);
        if (file == nullptr) return "(no file)";
        std::string text;
        char buffer[256];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, count);
        fclose(file);
        return text;
    }

    // The file VFOpenFile's search opens for name, by what it holds, or
    // "(no file)".
    static std::string Opened(const char *name) { return ReadAll(OpenInFolders(name)); }

    // A second name at `at` for the file at target; false where the file
    // system cannot make one.
    static bool HardLink(const std::string &target, const std::string &at) {
        std::error_code error;
        fs::create_hard_link(target, at, error);
        return !error;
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
    EXPECT_EQ(Opened("a.bdf"), second + "/a.bdf");
    EXPECT_EQ(Opened("b.bdf"), first + "/b.bdf");
    EXPECT_EQ(OpenInFolders("missing.bdf"), kNoFileHandle);
    VFSetSearchFolders(nullptr, 0);
    EXPECT_EQ(SearchFolders("a.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(OpenInFolders("a.bdf"), kNoFileHandle);
}

// ".." in every position and after either separator, absolute names of
// both forms, drive letters in either case.
TEST_F(FileSearch, NamesThatWouldLeaveTheFoldersAreRefused) {
    for (const char *name : {"",
                             "/etc/passwd",
                             "..",
                             "../x",
                             "a/../../x",
                             "a\\..\\x",
                             "C:x",
                             "\\x",
                             "a/..",
                             "a\\..",
                             "..\\x",
                             "a/..\\b",
                             "a\\../b",
                             "x/../",
                             "a/b/..",
                             "c:\\x",
                             "z:",
                             "C:/x",
                             "\\\\server\\share\\x",
                             "//server/x"})
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
    for (const char *name :
         {"a.bdf", "fonts/a.bdf", "..a", "a..", "a/.b", "...", "a/...", "a/..b", "b../c", "a\\b"})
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

    // Both searches agree: VFFindFile's answers the path, VFOpenFile's
    // opens the file that path leads to.
    void Check(const ContainmentCase &c) {
        char path[512];
        const char *found = SearchFolders(c.name, path, sizeof path);
        std::string opened = Opened(c.name);
        if (c.found) {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(std::string(found), fonts + "/" + c.name);
            std::string named = ReadAll(OpenFileForReading(found));
            EXPECT_NE(named, "(no file)") << found;
            EXPECT_EQ(opened, named) << c.name;
        } else {
            EXPECT_EQ(found, nullptr) << c.name << " answered " << found;
            EXPECT_EQ(opened, "(no file)") << c.name;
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
    EXPECT_EQ(Opened("a.bdf"), second + "/a.bdf");
    EXPECT_EQ(Opened("b.bdf"), second + "/b.bdf");
}

// The open search checks the file it opened, not the name it opened it by:
// a name swapped for a link after the open cannot change the answer. Each
// swap is made between the open and the check, where a race would make it.
TEST_F(FileSearchContainment, TheCheckIsMadeOnTheOpenedFileNotOnItsName) {
    if (!Link("inside.png", fonts + "/probe_link.png", false))
        GTEST_SKIP() << "this platform cannot make symbolic links here";

    // Opened inside; then the name leads outside.
    std::string swapped = fonts + "/swapped.png";
    Touch(swapped);
    FileHandle inside = OpenFileForReading(swapped.c_str());
    ASSERT_NE(inside, kNoFileHandle);
    fs::rename(swapped, fonts + "/kept.png");
    ASSERT_TRUE(Link("../outside/secret.png", swapped, false));
    bool insideAccepted = OpenedFileStaysInside(inside, swapped.c_str(), fonts.c_str());
#ifdef __linux__
    // The kernel names the open file, wherever its name went.
    EXPECT_TRUE(insideAccepted);
    EXPECT_EQ(ReadAll(inside), swapped); // the file checked is the file read
#else
    // The name is resolved again and leads to another file: refused.
    EXPECT_FALSE(insideAccepted);
    CloseFileHandle(inside);
#endif

    // Opened through a link to outside; then the name is a file inside.
    std::string lured = fonts + "/lured.png";
    ASSERT_TRUE(Link("../outside/secret.png", lured, false));
    FileHandle outsideFile = OpenFileForReading(lured.c_str());
    ASSERT_NE(outsideFile, kNoFileHandle);
    fs::remove(lured);
    Touch(lured);
    EXPECT_FALSE(OpenedFileStaysInside(outsideFile, lured.c_str(), fonts.c_str()));
    CloseFileHandle(outsideFile);

    // The search itself: the name as it now stands.
    EXPECT_EQ(Opened("lured.png"), lured);
    EXPECT_EQ(Opened("swapped.png"), "(no file)");
}

// Opening never waits on a FIFO found where a file was looked for.
TEST_F(FileSearchContainment, AFifoIsNeitherFoundNorWaitedOn) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs in its file system";
#else
    std::string fifo = fonts + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    EXPECT_EQ(OpenFileForReading(fifo.c_str()), kNoFileHandle);
    Check({"pipe.png", false});
#endif
}

struct HardLinkCase {
    const char *name;
    std::vector<std::string> otherNames; // beside fonts/<name>, under the fixture's root
    bool found;
};

// A hard link looks like any file to a path check; the file is found only
// when every one of its names lies inside the folder. Names are counted
// without following symbolic links, which are not names of the file.
TEST_F(FileSearchContainment, AFileWithANameOutsideTheFolderIsMissing) {
#ifdef _WIN32
    // Windows does not list a file's names: one of two names is missing
    // even when both lie inside.
    if (!HardLink(fonts + "/inside.png", fonts + "/sub/inside_twin.png"))
        GTEST_SKIP() << "this file system cannot make hard links";
    Check({"inside.png", false});
    Check({"sub/inside_twin.png", false});
#else
    const HardLinkCase cases[] = {
        {"hard_out.png", {"outside/hard_out_target.png"}, false},
        {"hard_in.png", {"fonts/sub/hard_in_twin.png"}, true},
        {"hard_three.png", {"fonts/sub/three_b.png", "outside/three_c.png"}, false},
        {"hard_prefixed.png", {"fonts2/hard_prefixed_twin.png"}, false},
    };
    for (const HardLinkCase &c : cases) {
        std::string first = fonts + "/" + c.name;
        Touch(first);
        for (const std::string &other : c.otherNames)
            ASSERT_TRUE(HardLink(first, root + "/" + other)) << other;
        Check({c.name, c.found});
    }
    // The second name is outside; a symbolic link to it from inside is not
    // a name of the file.
    Touch(outside + "/linked_twice.png");
    ASSERT_TRUE(HardLink(outside + "/linked_twice.png", fonts + "/linked_twice.png"));
    ASSERT_TRUE(Link("../../outside/linked_twice.png", fonts + "/sub/symbolic_twin.png", false));
    ASSERT_TRUE(fs::exists(fonts + "/sub/symbolic_twin.png"));
    Check({"linked_twice.png", false});
#endif
}

// Refused as missing, a file with a name outside leaves the answer to a
// later folder, as a link leading out does.
TEST_F(FileSearch, AFileWithANameOutsideItsFolderLeavesTheNameToTheNextFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses every file of more than one name; its links are not listed";
#else
    std::string first = Folder("first"), second = Folder("second"), outside = Folder("outside");
    Touch(outside + "/a.bdf");
    ASSERT_TRUE(HardLink(outside + "/a.bdf", first + "/a.bdf"));
    Touch(second + "/a.bdf");
    const char *folders[] = {first.c_str(), second.c_str()};
    ASSERT_EQ(VFSetSearchFolders(folders, 2), 0);
    char path[512];
    ASSERT_NE(SearchFolders("a.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), second + "/a.bdf");
    EXPECT_EQ(Opened("a.bdf"), second + "/a.bdf");
#endif
}

// The names of a multiply-linked file are counted by a walk that stops
// past its limits: then the file is missing even with every name inside.
TEST_F(FileSearch, AMultiplyLinkedFileInATreeTooLargeToWalkIsMissing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses every file of more than one name; its links are not listed";
#else
    struct Tree {
        const char *leaf;
        uint32_t files; // beside the two names
        uint32_t depth; // of the folder holding the second name
        bool found;
    };
    const Tree trees[] = {
        {"small", 10, 1, true},
        {"wide", kLinkCensusEntryLimit, 0, false},
        {"shallow", 0, kLinkCensusDepthLimit, true},
        {"deep", 0, kLinkCensusDepthLimit + 1, false},
    };
    for (const Tree &tree : trees) {
        std::string folder = Folder(tree.leaf);
        for (uint32_t i = 0; i < tree.files; ++i)
            Touch(folder + "/filler" + std::to_string(i));
        std::string deep = folder;
        for (uint32_t level = 0; level < tree.depth; ++level)
            deep += "/d";
        Folder(deep.substr(root.size() + 1));
        Touch(folder + "/a.bdf");
        ASSERT_TRUE(HardLink(folder + "/a.bdf", deep + "/twin.bdf"));
        const char *folders[] = {folder.c_str()};
        ASSERT_EQ(VFSetSearchFolders(folders, 1), 0);
        char path[4096];
        EXPECT_EQ(SearchFolders("a.bdf", path, sizeof path) != nullptr, tree.found) << tree.leaf;
        EXPECT_EQ(Opened("a.bdf"), tree.found ? folder + "/a.bdf" : "(no file)") << tree.leaf;
    }
#endif
}

// A root folder ("/", a drive root such as "C:\\") finds names below it as
// any folder does: the answer has one separator after the root, and the
// real path of everything below lies inside it.
TEST_F(FileSearch, ARootFolderFindsNamesBelowIt) {
    std::string folder = Folder("under_root");
    Touch(folder + "/a.bdf");
    fs::path file = fs::absolute(fs::path(folder) / "a.bdf");
#ifdef _WIN32
    std::string rootFolder = file.root_name().string() + "\\";
#else
    std::string rootFolder = "/";
#endif
    std::string name = file.relative_path().generic_string();
    const char *folders[] = {rootFolder.c_str()};
    ASSERT_EQ(VFSetSearchFolders(folders, 1), 0);
    char path[4096];
    ASSERT_NE(SearchFolders(name.c_str(), path, sizeof path), nullptr) << rootFolder << name;
    EXPECT_EQ(std::string(path), rootFolder + name);
    EXPECT_EQ(Opened(name.c_str()), folder + "/a.bdf");
    std::string escaping = name + "/../a.bdf";
    EXPECT_EQ(SearchFolders(escaping.c_str(), path, sizeof path), nullptr);
    EXPECT_EQ(SearchFolders("", path, sizeof path), nullptr);

    // Any folder given with its separator at the end gets no second one.
    std::string separated = folder + "/";
    const char *separatedFolders[] = {separated.c_str()};
    ASSERT_EQ(VFSetSearchFolders(separatedFolders, 1), 0);
    ASSERT_NE(SearchFolders("a.bdf", path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), folder + "/a.bdf");
}

// The answer and its terminator must fit the caller's buffer: a folder that
// does not fit is passed over for a later one that does, and nothing is
// written past the buffer (each buffer is exactly its capacity).
TEST_F(FileSearch, AnswersThatDoNotFitTheBufferAreNotGiven) {
    std::string longFolder = Folder("a_long_folder_name"), shortFolder = Folder("s");
    Touch(longFolder + "/a.bdf");
    Touch(shortFolder + "/a.bdf");
    const std::string longAnswer = longFolder + "/a.bdf", shortAnswer = shortFolder + "/a.bdf";
    const char *folders[] = {longFolder.c_str(), shortFolder.c_str()};
    ASSERT_EQ(VFSetSearchFolders(folders, 2), 0);
    struct Fit {
        size_t capacity;
        const char *answer; // "long", "short" or none
    };
    const Fit fits[] = {
        {longAnswer.size() + 1, "long"},
        {longAnswer.size(), "short"},
        {shortAnswer.size() + 1, "short"},
        {shortAnswer.size(), nullptr},
        {1, nullptr},
    };
    for (const Fit &fit : fits) {
        std::vector<char> buffer(fit.capacity);
        const char *found =
            SearchFolders("a.bdf", buffer.data(), static_cast<uint32_t>(fit.capacity));
        if (fit.answer == nullptr) {
            EXPECT_EQ(found, nullptr) << fit.capacity;
        } else {
            ASSERT_NE(found, nullptr) << fit.capacity;
            EXPECT_EQ(std::string(found),
                      std::string(fit.answer) == "long" ? longAnswer : shortAnswer);
        }
    }
    EXPECT_EQ(SearchFolders("a.bdf", nullptr, 0), nullptr);
    // A name longer than any path: neither search answers.
    std::string huge(5000, 'n');
    char path[4096];
    EXPECT_EQ(SearchFolders(huge.c_str(), path, sizeof path), nullptr);
    EXPECT_EQ(OpenInFolders(huge.c_str()), kNoFileHandle);
}

namespace {
// Folder copies from memory that refuses the Nth block, counting what is
// taken and given back.
struct CopyMemoryPlan {
    int32_t failAt = 0; // 0: never
    int32_t calls = 0;
    int32_t live = 0;
};
CopyMemoryPlan gCopyPlan;

void *PlannedAllocate(size_t size) {
    if (++gCopyPlan.calls == gCopyPlan.failAt) return nullptr;
    ++gCopyPlan.live;
    return malloc(size);
}
void PlannedRelease(void *block) {
    if (block == nullptr) return;
    --gCopyPlan.live;
    free(block);
}
} // namespace

// A set of folders that cannot be copied, at whichever block, answers 1,
// keeps the folders set before and leaves nothing taken; a null list with a
// count is refused the same way.
TEST_F(FileSearch, FoldersThatCannotBeCopiedLeaveTheOldOnes) {
    std::string kept = Folder("kept"), wanted = Folder("wanted"), other = Folder("other");
    Touch(kept + "/a.bdf");
    Touch(wanted + "/a.bdf");
    const FolderCopyMemory planned = {PlannedAllocate, PlannedRelease};
    UseFolderCopyMemory(&planned);
    gCopyPlan = {};
    const char *keptFolders[] = {kept.c_str()};
    ASSERT_EQ(VFSetSearchFolders(keptFolders, 1), 0);
    const int32_t keptBlocks = gCopyPlan.live;

    const char *wantedFolders[] = {other.c_str(), wanted.c_str()};
    for (int32_t failAt : {1, 2, 3}) { // the list, the first copy, the last
        gCopyPlan.failAt = gCopyPlan.calls + failAt;
        EXPECT_EQ(VFSetSearchFolders(wantedFolders, 2), 1) << failAt;
        EXPECT_EQ(gCopyPlan.live, keptBlocks) << failAt;
        EXPECT_EQ(Opened("a.bdf"), kept + "/a.bdf") << failAt;
    }
    gCopyPlan.failAt = 0;
    EXPECT_EQ(VFSetSearchFolders(nullptr, 2), 1);
    EXPECT_EQ(Opened("a.bdf"), kept + "/a.bdf");

    ASSERT_EQ(VFSetSearchFolders(wantedFolders, 2), 0);
    EXPECT_EQ(Opened("a.bdf"), wanted + "/a.bdf");
    EXPECT_EQ(gCopyPlan.live, 3); // the list and two copies; the old ones went back
    VFSetSearchFolders(nullptr, 0);
    EXPECT_EQ(gCopyPlan.live, 0);
    UseFolderCopyMemory(nullptr);
}
