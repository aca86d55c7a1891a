// A limit on the size of the files this process writes (POSIX
// RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past it fails with
// EFBIG instead of ending the process): the way a test makes a write to a
// regular file fail partway, as a full disk would. Put back on destruction.
#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

namespace r3d_test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool Set() const { return set_; }
    void Lift() {
        if (!set_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
        set_ = false;
    }

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
    bool set_ = false;
};

} // namespace r3d_test
#endif
