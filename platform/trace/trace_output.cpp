// The trace file's open: made or opened without truncating and without
// waiting for a reader, looked at, and only then emptied, so that nothing
// but a regular file is ever written to or truncated.
#include "trace_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace r3d::tracefile {
namespace {

FILE *Refuse(const char *what, const char *path, char *message, size_t capacity) {
    if (capacity > 0) snprintf(message, capacity, what, path);
    return nullptr;
}

constexpr const char *kCannotOpen = "cannot open %s for writing";
constexpr const char *kNotRegular = "%s is not a regular file";

} // namespace

#ifdef _WIN32

FILE *OpenTraceOutput(const char *path, char *message, size_t capacity) {
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        struct _stat64 named;
        if (_stat64(path, &named) == 0 && (named.st_mode & _S_IFMT) != _S_IFREG)
            return Refuse(kNotRegular, path, message, capacity);
        return Refuse(kCannotOpen, path, message, capacity);
    }
    struct _stat64 opened;
    if (_fstat64(fd, &opened) != 0 || (opened.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        return Refuse(kNotRegular, path, message, capacity);
    }
    FILE *file = _chsize(fd, 0) == 0 ? _fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        _close(fd);
        return Refuse(kCannotOpen, path, message, capacity);
    }
    return file;
}

#else

FILE *OpenTraceOutput(const char *path, char *message, size_t capacity) {
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of
    // blocking the program before its first frame.
    int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        struct stat named;
        if (stat(path, &named) == 0 && !S_ISREG(named.st_mode))
            return Refuse(kNotRegular, path, message, capacity);
        return Refuse(kCannotOpen, path, message, capacity);
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return Refuse(kNotRegular, path, message, capacity);
    }
    // A regular file: writes to it never raise SIGPIPE, and it needs no
    // O_NONBLOCK, which is cleared so that writes are plain ones.
    int flags = fcntl(fd, F_GETFL);
    FILE *file = nullptr;
    if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ftruncate(fd, 0) == 0)
        file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return Refuse(kCannotOpen, path, message, capacity);
    }
    return file;
}

#endif

} // namespace r3d::tracefile
