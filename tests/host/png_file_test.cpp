// The frame writer's failures reach the user with the system's reason, and
// a failed write leaves neither a cut-off frame nor its temporary file:
// a failing write, flush or close of the stream, a read-only folder (tried
// as an unprivileged user even when the tests run as root) and a full disk.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_file.h"

#if !defined(_WIN32)
#include <grp.h>
#include <sys/wait.h>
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

// A stream in memory that fails where it is told to, with the error told.
struct ScriptedStream {
    enum class FailAt { Nothing, Write, Flush, Close } failAt;
    int failingWrite; // for Write: which write fails, counted from 0
    int error;
    std::string bytes;
    int writes = 0, flushes = 0, closes = 0;
};

OutputStream StreamOf(ScriptedStream *script) {
    return OutputStream{script,
                        [](void *handle, const void *data, size_t size) {
                            ScriptedStream *s = static_cast<ScriptedStream *>(handle);
                            const int index = s->writes++;
                            if (s->failAt == ScriptedStream::FailAt::Write &&
                                index == s->failingWrite)
                                return s->error;
                            s->bytes.append(static_cast<const char *>(data), size);
                            return 0;
                        },
                        [](void *handle) {
                            ScriptedStream *s = static_cast<ScriptedStream *>(handle);
                            ++s->flushes;
                            return s->failAt == ScriptedStream::FailAt::Flush ? s->error : 0;
                        },
                        [](void *handle) {
                            ScriptedStream *s = static_cast<ScriptedStream *>(handle);
                            ++s->closes;
                            return s->failAt == ScriptedStream::FailAt::Close ? s->error : 0;
                        }};
}

// Whichever operation fails, the failure is reported with its own reason,
// nothing is written after it, and the stream is closed exactly once.
TEST(PngFile, EveryStreamFailureIsReportedAndTheStreamClosed) {
    SmallFrame frame;
    std::string reason;
    ScriptedStream whole{ScriptedStream::FailAt::Nothing, 0, 0, {}};
    ASSERT_TRUE(WritePngToStream(StreamOf(&whole), frame.image, &reason)) << reason;
    EXPECT_EQ(whole.bytes.substr(1, 3), "PNG");
    EXPECT_EQ(whole.flushes, 1);
    EXPECT_EQ(whole.closes, 1);
    // stb hands the whole file over in as few writes as it likes (one,
    // today): the last one fails, after any before it succeeded.
    const int writes = whole.writes;
    ASSERT_GE(writes, 1);

    const struct {
        const char *what;
        ScriptedStream::FailAt failAt;
        int failingWrite;
        int error;
    } cases[] = {
        {"the last write", ScriptedStream::FailAt::Write, writes - 1, ENOSPC},
        {"the flush", ScriptedStream::FailAt::Flush, 0, ENOSPC},
        {"the close, after every write and the flush succeeded", ScriptedStream::FailAt::Close, 0,
         EIO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedStream script{c.failAt, c.failingWrite, c.error, {}};
        reason.clear();
        EXPECT_FALSE(WritePngToStream(StreamOf(&script), frame.image, &reason));
        EXPECT_EQ(reason, std::generic_category().message(c.error));
        EXPECT_EQ(script.closes, 1);
        if (c.failAt == ScriptedStream::FailAt::Write) {
            EXPECT_EQ(script.writes, c.failingWrite + 1) << "written on after the failure";
        }
    }
}

// The frame file's own stream, whose close fails after every write
// succeeded (as a network folder or a quota can): the failure is reported,
// the partial file removed rather than renamed into place, and the frame
// of an earlier run at that name is left as it was.
struct FailingClose {
    OutputStream file;
};

OutputStream WrapWithFailingClose(void *context, OutputStream file) {
    static_cast<FailingClose *>(context)->file = file;
    return OutputStream{context,
                        [](void *handle, const void *data, size_t size) {
                            const OutputStream &f = static_cast<FailingClose *>(handle)->file;
                            return f.write(f.handle, data, size);
                        },
                        [](void *handle) {
                            const OutputStream &f = static_cast<FailingClose *>(handle)->file;
                            return f.flush(f.handle);
                        },
                        [](void *handle) {
                            const OutputStream &f = static_cast<FailingClose *>(handle)->file;
                            const int closed = f.close(f.handle);
                            return closed != 0 ? closed : EIO;
                        }};
}

TEST(PngFile, FailedCloseLeavesNoFrameAndNoTemporary) {
    const fs::path folder = Scratch("failed-close");
    const fs::path path = folder / "frame_0000.png";
    std::ofstream(path, std::ios::binary) << "an earlier run's frame";
    SmallFrame frame;
    std::string reason;
    FailingClose context{};
    EXPECT_FALSE(WritePngSafelyThrough(path.string(), frame.image,
                                       StreamWrapper{&context, WrapWithFailingClose}, &reason));
    EXPECT_EQ(reason, std::generic_category().message(EIO));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "an earlier run's frame");
    EXPECT_FALSE(fs::exists(PartialName(path.string())));
}

#if !defined(_WIN32)
// Root ignores folder permissions, and the tests run as root: the write is
// tried in a child process that has become nobody (65534) first, as a
// user's run would meet a folder it may not write. The child's answer
// comes back through a pipe: "1 reason" for a failure reported, "0" for a
// write claimed to have succeeded, "-" and why when it cannot play the part.
std::string WriteAsAnUnprivilegedUser(const fs::path &folder, const std::string &path) {
    int ends[2];
    if (pipe(ends) != 0) return std::string("-pipe: ") + strerror(errno);
    const pid_t child = fork();
    if (child < 0) return std::string("-fork: ") + strerror(errno);
    if (child == 0) {
        close(ends[0]);
        std::string answer;
        const unsigned nobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
                               setuid(nobody) != 0 || setuid(0) == 0))
            answer = std::string("-cannot become nobody: ") + strerror(errno);
        else if (access(folder.c_str(), X_OK) != 0)
            answer = "-the scratch folder is out of an unprivileged user's reach";
        else if (access(folder.c_str(), W_OK) == 0)
            answer = "-the folder is writable all the same";
        else {
            SmallFrame frame;
            std::string reason;
            answer = WritePngSafely(path, frame.image, &reason) ? "0" : "1 " + reason;
        }
        const ssize_t sent = write(ends[1], answer.data(), answer.size());
        _exit(sent == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string answer;
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "-the child did not finish";
    return answer;
}

TEST(PngFile, ReadOnlyFolderGivesPermissionDenied) {
    const fs::path folder = Scratch("read-only");
    const std::string path = (folder / "frame_0000.png").string();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const std::string answer = WriteAsAnUnprivilegedUser(folder, path);
    fs::permissions(folder, fs::perms::owner_all);
    if (!answer.empty() && answer[0] == '-') GTEST_SKIP() << answer.substr(1);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0], '1') << "the failed write was reported as a success";
    EXPECT_NE(answer.find("Permission denied"), std::string::npos) << answer;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(PartialName(path)));
}
#else
TEST(PngFile, ReadOnlyFolderGivesPermissionDenied) {
    GTEST_SKIP() << "a folder's read-only attribute does not keep files out of it on Windows, "
                    "and there is no fork to try it as another user";
}
#endif

#if !defined(_WIN32)
// /dev/full accepts the open and fails the writes: a full disk. The
// encoder's bytes sit in the stdio buffer until the flush, so the flush and
// the close must be checked as well as every fwrite.
TEST(PngFile, FullDiskGivesNoSpaceLeft) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    SmallFrame frame;
    std::string reason;
    FILE *full = fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(WritePngToStream(StdioStream(full), frame.image, &reason));
    EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
}
#endif

} // namespace
