#include "editor/chart_axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varn {
namespace {

// 10^k by multiplication, the same on every system (pow may differ in its last place).
double powerOfTen(int k) {
    double p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    for (int i = 0; i > k; --i) p /= 10;
    return p;
}

// The smallest of 1, 2, 5 × 10^k not below raw; k never below lowest.
struct NiceStep {
    double step;
    int decimals;
};
NiceStep niceStepAtLeast(double raw, int lowest) {
    int k = lowest;
    while (powerOfTen(k + 1) <= raw) ++k;
    while (k > lowest && powerOfTen(k) > raw) --k;
    for (;;) {
        for (const int m : {1, 2, 5}) {
            const double step = m * powerOfTen(k);
            if (step >= raw * (1 - 1e-9)) return {step, std::max(0, -k)};
        }
        ++k;
    }
}

// The next step above one of 1, 2, 5 × 10^k.
NiceStep nextStep(const NiceStep& s) {
    return niceStepAtLeast(s.step * 1.5, -s.decimals);
}

}  // namespace

AxisScale niceScale(double min, double max, bool wholeNumbers, int maxTicks) {
    maxTicks = std::max(maxTicks, 2);
    if (min > max) {
        min = 0;
        max = 1;
    }
    if (min == max) {
        const double spread =
            wholeNumbers ? 1 : std::max(std::abs(min) / 10, 1e-6 * (std::abs(min) + 1));
        const bool notNegative = min >= 0;
        min -= spread;
        max += spread;
        if (notNegative && min < 0) min = 0;
    }
    // Steps finer than a millionth of the range are never wanted; whole numbers step by one.
    int lowest = wholeNumbers ? 0 : -12;
    while (lowest < 0 && powerOfTen(lowest) < (max - min) * 1e-6) ++lowest;
    NiceStep s = niceStepAtLeast((max - min) / (maxTicks - 1), lowest);
    AxisScale scale;
    for (;;) {
        const double lo = std::floor(min / s.step + 1e-9) * s.step;
        const double hi = std::ceil(max / s.step - 1e-9) * s.step;
        const auto count = static_cast<long long>(std::llround((hi - lo) / s.step)) + 1;
        if (count <= maxTicks || count <= 2) {
            scale.lo = lo;
            scale.hi = hi;
            scale.step = s.step;
            scale.decimals = s.decimals;
            for (long long i = 0; i < count; ++i)
                scale.ticks.push_back(lo + static_cast<double>(i) * s.step);
            // A tick that should be 0 is shown as 0, never as -0 or 1e-17.
            for (double& t : scale.ticks)
                if (std::abs(t) < s.step * 1e-9) t = 0;
            return scale;
        }
        s = nextStep(s);
    }
}

std::string formatNumber(double value, int decimals) {
    char text[64];
    if (std::abs(value) < 0.5 * powerOfTen(-decimals)) value = 0;  // no "-0"
    const auto done = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    std::clamp(decimals, 0, 12));
    return std::string(text, done.ptr);
}

}  // namespace varn
