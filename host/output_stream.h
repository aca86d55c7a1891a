// A byte stream as a table of operations. The host's files are written
// through one, so every write, the flush and the close are checked in one
// place, and a test can hand a writer a stream that fails where a disk, a
// quota or a network folder would (a close that fails after every write
// succeeded, for one).
#pragma once

#include <stddef.h>
#include <stdio.h>

struct OutputStream {
    void *handle;
    // Each returns 0, or the system's error number (errno) of the failure.
    // write takes all size bytes or fails.
    int (*write)(void *handle, const void *data, size_t size);
    int (*flush)(void *handle);
    // Releases the handle whatever it returns.
    int (*close)(void *handle);
};

// A stdio file as a stream; its close is fclose.
OutputStream StdioStream(FILE *file);

// Flushes and closes stream, whose writes so far gave failure (0: none).
// The first failure's number, or 0 when the whole of it is stored; the
// stream is closed in every case.
int FinishStream(const OutputStream &stream, int failure);

// Writes size bytes and finishes the stream: the first failure's number,
// or 0.
int WriteWholeStream(const OutputStream &stream, const void *data, size_t size);
