// R3D_THREADS set for a test's length: contexts made meanwhile take their
// number of threads from it, and the setting the test found is put back.
#pragma once

#include <stdlib.h>

#include <string>

namespace r3d_test {

// An empty value unsets the variable.
class ThreadsVariable {
  public:
    explicit ThreadsVariable(const char *value) {
        const char *found = getenv("R3D_THREADS");
        had_ = found != nullptr;
        if (had_) old_ = found;
        Set(value);
    }
    ~ThreadsVariable() { Set(had_ ? old_.c_str() : ""); }
    ThreadsVariable(const ThreadsVariable &) = delete;
    ThreadsVariable &operator=(const ThreadsVariable &) = delete;

  private:
    static void Set(const char *value) {
#ifdef _WIN32
        _putenv_s("R3D_THREADS", value);
#else
        if (*value == '\0')
            unsetenv("R3D_THREADS");
        else
            setenv("R3D_THREADS", value, 1);
#endif
    }
    bool had_ = false;
    std::string old_;
};

} // namespace r3d_test
