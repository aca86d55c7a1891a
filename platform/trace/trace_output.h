// Opening the file a trace is written to. Only a regular file is taken: a
// FIFO would block the program until a reader came (and kill it with SIGPIPE
// once the reader left), a device or a folder holds no trace. The open never
// waits, so a path that names anything else is refused at once.
#pragma once

#include <stddef.h>
#include <stdio.h>

namespace r3d::tracefile {

// The file at path, made empty, open for binary writing; null with a
// message ("PATH is not a regular file", "cannot open PATH for writing")
// when it cannot be.
FILE *OpenTraceOutput(const char *path, char *message, size_t capacity);

} // namespace r3d::tracefile
