// Waiting out the frame limit (frame_pacing.h) on the steady clock.
#include "frame_pacing.h"

#include <stdint.h>

#include <chrono>

#include "context.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <time.h>
#endif

namespace r3d {
namespace {

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepFor(int64_t nanoseconds) {
#if defined(_WIN32)
    Sleep(static_cast<DWORD>((nanoseconds + 999999) / 1000000));
#else
    timespec left{static_cast<time_t>(nanoseconds / 1000000000),
                  static_cast<long>(nanoseconds % 1000000000)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
#endif
}

} // namespace

void PaceSwap(Context &context) {
    if (context.frameLimit <= 0 || context.deviceContext == nullptr) return;
    const int64_t spacing = 1000000000 / context.frameLimit;
    if (context.lastSwapNanoseconds != 0) {
        // The sleep may end early (a coarse timer): wait again until due.
        for (int64_t wait; (wait = context.lastSwapNanoseconds + spacing - Now()) > 0;)
            SleepFor(wait);
    }
    context.lastSwapNanoseconds = Now();
}

} // namespace r3d
