// The axes' ranges and ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/chart_axes.h"
#include "support/named_cases.h"

namespace varn::test {
namespace {

// min, max, whole and maxTicks go into niceScale(); lo, hi and step are what it has to answer.
struct ScaleCase {
    const char* name;
    double min, max;
    bool whole;
    int maxTicks;
    double lo, hi, step;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { printCaseName(c, os); }
};

class NiceScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(NiceScale, CoversTheValuesInFewRoundSteps) {
    const ScaleCase& c = GetParam();
    const AxisScale s = niceScale(c.min, c.max, c.whole, c.maxTicks);
    EXPECT_DOUBLE_EQ(s.lo, c.lo);
    EXPECT_DOUBLE_EQ(s.hi, c.hi);
    EXPECT_DOUBLE_EQ(s.step, c.step);
    ASSERT_GE(s.ticks.size(), 2u);
    // A scale has a tick at each end, so two remain even where the case allows only one.
    EXPECT_LE(static_cast<int>(s.ticks.size()), std::max(c.maxTicks, 2));
    EXPECT_DOUBLE_EQ(s.ticks.front(), s.lo);
    EXPECT_DOUBLE_EQ(s.ticks.back(), s.hi);
    // The case without values has min above max, and there is no range to cover.
    if (c.min <= c.max) {
        EXPECT_LE(s.lo, c.min);
        EXPECT_GE(s.hi, c.max);
        EXPECT_LT(s.lo, s.hi);
    }
    // A step such as 0.2 has no exact binary form, so the gaps are compared within a billionth of
    // the step.
    for (std::size_t i = 1; i < s.ticks.size(); ++i)
        EXPECT_NEAR(s.ticks[i] - s.ticks[i - 1], s.step, s.step * 1e-9);
    // For whole values the ticks have to be exact integers, and the scale's decimals must not add
    // a point to their text.
    if (c.whole)
        for (const double t : s.ticks) {
            EXPECT_EQ(t, std::floor(t));
            EXPECT_EQ(formatNumber(t, s.decimals).find('.'), std::string::npos);
        }
}

// Passed as min, with its negative as max: the state of a search for the smallest and largest that
// met no value. The expected scale is then 0 to 1.
constexpr double kNone = std::numeric_limits<double>::infinity();

// The tick limit decides the step. For -7 to 12 a step of 5 would need six ticks, -10 to 15, but
// five are allowed; a step of 10 needs four, -10 to 20. Prices from 480 to 3120 by 500 give 0 to
// 3500, exactly the eight allowed.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceScale,
    ::testing::Values(ScaleCase{"Prices", 480, 3120, true, 8, 0, 3500, 500},
                      ScaleCase{"HitPoints", 10, 60, true, 6, 10, 60, 10},
                      ScaleCase{"SmallWholeRangeStepsByOne", 1, 3, true, 10, 1, 3, 1},
                      ScaleCase{"OneValueWidened", 40, 40, true, 6, 39, 41, 1},
                      ScaleCase{"OneValueZeroStaysAtZero", 0, 0, true, 6, 0, 1, 1},
                      ScaleCase{"OneRatioWidened", 2.5, 2.5, false, 6, 2.2, 2.8, 0.2},
                      ScaleCase{"Ratios", 0.25, 1.7, false, 6, 0, 2, 0.5},
                      ScaleCase{"TinyRatios", 0.0012, 0.0049, false, 5, 0.001, 0.005, 0.001},
                      ScaleCase{"NegativeToPositive", -7, 12, true, 5, -10, 20, 10},
                      ScaleCase{"TwoTicksAtLeast", 0, 1000, true, 1, 0, 1000, 1000},
                      ScaleCase{"NoValues", kNone, -kNone, true, 6, 0, 1, 1}),
    CaseName{});

struct NumberCase {
    const char* name;
    double value;
    int decimals;
    const char* text;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { printCaseName(c, os); }
};

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, WritesPlainDecimals) {
    EXPECT_EQ(formatNumber(GetParam().value, GetParam().decimals), GetParam().text);
}

// -0.0001 rounds to zero at two places, where plain printf formatting would keep the sign and
// write -0.00; the expected text has none.
INSTANTIATE_TEST_SUITE_P(Numbers, FormatNumber,
                         ::testing::Values(NumberCase{"Whole", 1234, 0, "1234"},
                                           NumberCase{"Places", 0.25, 2, "0.25"},
                                           NumberCase{"RoundsToItsPlaces", 2.675, 1, "2.7"},
                                           NumberCase{"NoNegativeZero", -0.0001, 2, "0.00"},
                                           NumberCase{"Negative", -3.5, 1, "-3.5"},
                                           NumberCase{"LargeWhole", 65535, 0, "65535"}),
                         CaseName{});

}  // namespace
}  // namespace varn::test
