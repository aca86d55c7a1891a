// A word that threads sleep on until it moves on from a value, and the
// wake-up of its sleepers. On Linux this is the standard atomic wait (a
// futex: the woken do not queue on a mutex). Elsewhere, a mutex and a
// condition variable: MinGW's atomic wait loses wake-ups under Wine.
#pragma once

#include <atomic>

#if !defined(__linux__)
#include <condition_variable>
#include <mutex>
#endif

namespace r3d {

template <typename T> struct WakeWord {
    std::atomic<T> value{};
#if !defined(__linux__)
    std::mutex mutex;
    std::condition_variable changed;
#endif

    // Returns once value is no longer old (at once when it is not).
    void WaitWhile(T old) {
#if defined(__linux__)
        value.wait(old, std::memory_order_acquire);
#else
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return value.load(std::memory_order_acquire) != old; });
#endif
    }

    // Wakes every sleeper; called after value has changed.
    void WakeAll() {
#if defined(__linux__)
        value.notify_all();
#else
        // Taking the mutex orders the change before any sleeper's check.
        { std::lock_guard<std::mutex> lock(mutex); }
        changed.notify_all();
#endif
    }
};

} // namespace r3d
