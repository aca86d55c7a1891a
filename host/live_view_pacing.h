// The frame pace of the live view: 30 frames a second.
#pragma once

#include <chrono>
#include <thread>

struct FramePacer {
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();

    void Wait() {
        next += std::chrono::microseconds(33333);
        auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
};
