// Timing of several sides of one comparison in the same loop: each
// iteration runs every side once, the side that goes first turning with the
// iterations, so that all of them meet the same machine. A side's cost is its
// best run, which on a shared machine is the one least disturbed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Seconds of each side's best run, in the order given.
inline std::vector<double> BestOfTurns(benchmark::State &state,
                                       const std::vector<std::function<void()>> &sides) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> best(sides.size(), 1e30);
    size_t first = 0;
    for (auto _ : state) {
        double total = 0.0;
        for (size_t k = 0; k < sides.size(); ++k) {
            size_t side = (first + k) % sides.size();
            Clock::time_point start = Clock::now();
            sides[side]();
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            best[side] = std::min(best[side], seconds);
            total += seconds;
        }
        first = (first + 1) % sides.size();
        state.SetIterationTime(total);
    }
    return best;
}

inline double MinimumOf(const std::vector<double> &values) {
    return *std::min_element(values.begin(), values.end());
}
