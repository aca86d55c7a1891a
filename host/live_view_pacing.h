// The frame pace of the live view: at most --fps frames a second (30
// unless asked). A frame that comes after its time starts the pace anew
// from now rather than hurrying the next ones to catch up.
#pragma once

#include <stdint.h>

#include <chrono>
#include <thread>

// The interval between frames shown at fps frames a second (1 or more).
inline std::chrono::microseconds FrameInterval(int32_t fps) {
    return std::chrono::microseconds(1000000 / (fps > 0 ? fps : 1));
}

struct FramePacer {
    std::chrono::microseconds interval = FrameInterval(30);
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();

    void Wait() {
        next += interval;
        auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
};
