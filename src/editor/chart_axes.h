#pragma once

#include <string>
#include <vector>

namespace varn {

// An axis's range and its ticks: lo … hi, with a tick every step from lo (lo and hi are
// multiples of step). step is 1, 2 or 5 times a power of ten, at least 1 for whole numbers.
struct AxisScale {
    double lo = 0;
    double hi = 1;
    double step = 1;
    int decimals = 0;  // the places a tick's text shows
    std::vector<double> ticks;
};

// The scale of values min … max with at most maxTicks ticks (at least 2 are kept). A range of
// one value (one unit, every unit alike) is widened around it, never below 0 for values that are
// not negative; no values at all (min > max) give 0 … 1.
AxisScale niceScale(double min, double max, bool wholeNumbers, int maxTicks);

// A value as a tick or a table shows it, with the given places after the point and no locale
// ("1234", "0.25", "-3.5").
std::string formatNumber(double value, int decimals);

}  // namespace varn
