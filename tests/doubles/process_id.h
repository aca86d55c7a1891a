// The test process's id, which keeps apart the temporary files of two
// builds testing at once.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

inline long TestProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}
