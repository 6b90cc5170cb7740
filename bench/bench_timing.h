#pragma once

// How the benchmarks time what they run: the median of several runs, each timed once.
#include <algorithm>
#include <chrono>
#include <functional>
#include <ratio>
#include <vector>

namespace varn::bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// In milliseconds, or in the unit given (std::micro).
template <class Unit = std::milli>
double timeOnce(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace varn::bench
