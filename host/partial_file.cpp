// Exclusive creation of the partial file: open(O_EXCL | O_NOFOLLOW) on POSIX,
// _open(_O_EXCL) on Windows, wrapped in stdio for the writers.
#include "partial_file.h"

#include <errno.h>
#include <fcntl.h>

#include <filesystem>
#include <system_error>

#include "system_reason.h"

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

int LastError() { return errno != 0 ? errno : EIO; }

// 0 and the file, or the error number. O_EXCL alone already refuses every
// name that exists, a dangling link among them; O_NOFOLLOW says so twice.
int CreateExclusively(const std::string &path, FILE **file) {
    errno = 0;
#if defined(_WIN32)
    const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
    if (fd < 0) return LastError();
    *file = _fdopen(fd, "wb");
    if (*file == nullptr) {
        const int failure = LastError();
        _close(fd);
        return failure;
    }
#else
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return LastError();
    *file = fdopen(fd, "wb");
    if (*file == nullptr) {
        const int failure = LastError();
        close(fd);
        return failure;
    }
#endif
    return 0;
}

const char *KindOf(const fs::file_status &status) {
    switch (status.type()) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a file";
    }
}

} // namespace

std::string PartialName(const std::string &path) { return path + ".part"; }

FILE *CreatePartialFile(const std::string &partial, std::string *reason) {
    FILE *file = nullptr;
    int failure = CreateExclusively(partial, &file);
    if (failure == EEXIST) {
        std::error_code error;
        const fs::file_status found = fs::symlink_status(partial, error);
        if (error) {
            *reason = error.message();
            return nullptr;
        }
        if (!fs::is_regular_file(found) && !fs::is_symlink(found)) {
            *reason = fs::path(partial).filename().string() + " is in the way and is " +
                      KindOf(found) + "; it is left as it is";
            return nullptr;
        }
        // A partial file of a crashed run, or a link: the name is this
        // program's, so whatever file or link holds it goes. A second
        // EEXIST means someone made it again meanwhile, and is reported.
        fs::remove(partial, error);
        if (error) {
            *reason = "cannot remove the stale " + fs::path(partial).filename().string() + ": " +
                      error.message();
            return nullptr;
        }
        failure = CreateExclusively(partial, &file);
    }
    if (failure != 0) {
        *reason = SystemReason(failure);
        return nullptr;
    }
    return file;
}

bool PublishPartialFile(const std::string &partial, const std::string &path, std::string *reason) {
    std::error_code failure;
    fs::rename(partial, path, failure);
    if (!failure) return true;
    *reason = failure.message();
    DiscardPartialFile(partial);
    return false;
}

void DiscardPartialFile(const std::string &partial) {
    std::error_code ignored;
    fs::remove(partial, ignored);
}
