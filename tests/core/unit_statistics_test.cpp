// The statistics per unit type and their text for a spreadsheet.
#include <gtest/gtest.h>

#include "editor/unit_statistics.h"
#include "support/chart_units.h"
#include "support/named_cases.h"

namespace varn::test {
namespace {

// Checks the figures in three layers: quantile() on plain numbers, typeStatistics() which groups
// the chosen units by type and adds a row for the whole, and statisticsCells() and statisticsTsv()
// which turn the rows into text. The same ChartField goes to the grouping and to the text, because
// the number of decimals depends on it.
struct QuantileCase {
    const char* name;
    std::vector<double> sorted;
    double q;
    double expected;
    friend void PrintTo(const QuantileCase& c, std::ostream* os) { printCaseName(c, os); }
};

class Quantile : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(Quantile, FallsBetweenNeighboursAsASpreadsheetHasIt) {
    EXPECT_DOUBLE_EQ(quantile(GetParam().sorted, GetParam().q), GetParam().expected);
}

// The place of a quantile is q * (n - 1), counted from 0, with a straight line between neighbours.
// For {1, 2, 4, 9} and 0.25 that is 0.75, so 1 + 0.75 * (2 - 1) = 1.75. An empty list gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quantile,
    ::testing::Values(QuantileCase{"None", {}, 0.5, 0}, QuantileCase{"One", {7}, 0.25, 7},
                      QuantileCase{"MedianOfOdd", {1, 2, 9}, 0.5, 2},
                      QuantileCase{"MedianOfEven", {1, 2, 4, 9}, 0.5, 3},
                      QuantileCase{"LowerQuartile", {1, 2, 4, 9}, 0.25, 1.75},
                      QuantileCase{"UpperQuartile", {100, 110, 120, 130, 1000}, 0.75, 130},
                      QuantileCase{"Least", {3, 5}, 0, 3}, QuantileCase{"Most", {3, 5}, 1, 5}),
    CaseName{});

TEST(TypeStatistics, SummariseEachTypeInTheListsOrderThenAll) {
    const auto image = chartImage();
    const StatisticsTable t = typeStatistics(image, chartUnitNumbers(), field("Uprice"));
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.leftOut, 0);
    EXPECT_EQ(t.rows[0].label, "主力戦車");
    const Summary& tanks = t.rows[0].summary;
    EXPECT_EQ(tanks.count, 3);
    EXPECT_EQ(tanks.min, 1000);
    EXPECT_EQ(tanks.median, 1150);
    EXPECT_NEAR(tanks.mean, 3350.0 / 3, 1e-9);
    EXPECT_EQ(tanks.max, 1200);
    EXPECT_EQ(t.rows[3].label, "全体");
    // The whole row is worked out from the units, not from the type rows: the fourth of 50, 100,
    // 420, 500, 1000, 1150, 1200 is 500.
    EXPECT_EQ(t.rows[3].summary.count, 7);
    EXPECT_EQ(t.rows[3].summary.median, 500);
    EXPECT_EQ(statisticsTsv(t, field("Uprice")),
              "種別\t数\t最小\t中央値\t平均\t最大\n"
              "主力戦車\t3\t1000\t1150\t1116.67\t1200\n"
              "軽戦車／偵察車両\t2\t420\t460\t460.00\t500\n"
              "ジープ\t2\t50\t75\t75.00\t100\n"
              "全体\t7\t50\t500\t631.43\t1200\n");
}

// A unit whose divisor is 0 has no ratio, so it is counted in leftOut and not in its type's count.
TEST(TypeStatistics, ARatioLeavesOutZeroDivisorsAndKeepsThreePlaces) {
    const auto image = chartImage();
    const ChartField ratio = field("Uprice", "Uhp");
    const StatisticsTable t = typeStatistics(image, chartUnitNumbers(), ratio);
    EXPECT_EQ(t.leftOut, 1);
    EXPECT_EQ(t.fieldLabel, "値段 / 耐久力");
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[2].summary.count, 1);  // ジープ: DUMMY left out
    EXPECT_EQ(statisticsCells(t.rows[2], ratio),
              (std::vector<std::string>{"ジープ", "1", "10.000", "10.000", "10.000", "10.000"}));
}

TEST(TypeStatistics, AMedianBetweenTwoWholeNumbersKeepsItsHalf) {
    auto image = chartImage();
    setNumber(image, 1, "Uprice", 1001);  // 主力戦車: 1001, 1150, 1200 · 軽戦車: 420, 500
    const StatisticsTable t = typeStatistics(image, {1, 2}, field("Uprice"));
    EXPECT_EQ(statisticsCells(t.rows[0], field("Uprice"))[3], "1075.5");
}

// With no units there are no type rows, and the figures are blank so that they can't be read as
// real zeros.
TEST(TypeStatistics, NoUnitsGiveAnEmptyWholeRow) {
    const auto image = chartImage();
    const StatisticsTable t = typeStatistics(image, {}, field("Uprice"));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(statisticsCells(t.rows[0], field("Uprice")),
              (std::vector<std::string>{"全体", "0", "", "", "", ""}));
}

}  // namespace
}  // namespace varn::test
