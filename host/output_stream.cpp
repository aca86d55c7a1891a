// The stdio stream and the checked end of every stream.
#include "output_stream.h"

#include <errno.h>

namespace {

// errno is not promised to be set by every C library on every failure.
int LastError() { return errno != 0 ? errno : EIO; }

int StdioWrite(void *handle, const void *data, size_t size) {
    errno = 0;
    return fwrite(data, 1, size, static_cast<FILE *>(handle)) == size ? 0 : LastError();
}

int StdioFlush(void *handle) {
    errno = 0;
    return fflush(static_cast<FILE *>(handle)) == 0 ? 0 : LastError();
}

int StdioClose(void *handle) {
    errno = 0;
    return fclose(static_cast<FILE *>(handle)) == 0 ? 0 : LastError();
}

} // namespace

OutputStream StdioStream(FILE *file) {
    return OutputStream{file, StdioWrite, StdioFlush, StdioClose};
}

int FinishStream(const OutputStream &stream, int failure) {
    if (failure == 0) failure = stream.flush(stream.handle);
    // A close can fail after a successful flush (a network folder or a quota
    // reports only then), so its answer counts too.
    const int closed = stream.close(stream.handle);
    return failure != 0 ? failure : closed;
}

int WriteWholeStream(const OutputStream &stream, const void *data, size_t size) {
    const int failure = size > 0 ? stream.write(stream.handle, data, size) : 0;
    return FinishStream(stream, failure);
}
