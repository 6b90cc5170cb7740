#pragma once

#include <string>
#include <vector>

#include "editor/chart_values.h"

namespace varn {

// The count, least, median, mean and greatest of some values; the values of none are 0.
struct Summary {
    int count = 0;
    double min = 0;
    double median = 0;
    double mean = 0;
    double max = 0;
};
// Of values in ascending order.
Summary summarise(const std::vector<double>& sorted);
// The q-quantile (0 … 1) of values in ascending order, between neighbours where it falls between
// two (as a spreadsheet's QUARTILE.INC); 0 for none.
double quantile(const std::vector<double>& sorted, double q);

// One row of the statistics per unit type: the type's group (see unitGroup), its name and the
// summary of its units' values.
struct TypeStatistics {
    int group = 0;
    std::string label;  // UTF-8
    Summary summary;
};
// The statistics of a field over the units, one row per type present in the order of the type
// list, then a row of all of them ("全体"). Units whose value is left out (a divisor of 0) are
// not counted; leftOut says how many.
struct StatisticsTable {
    std::string fieldLabel;  // UTF-8
    std::vector<TypeStatistics> rows;
    int leftOut = 0;
};
StatisticsTable typeStatistics(std::span<const std::uint8_t> image, const std::vector<int>& units,
                               const ChartField& field);

inline constexpr const char* kStatisticsHeads[6] = {"種別", "数", "最小", "中央値", "平均", "最大"};
// A row's cells as the window's table and the copied text show them: whole numbers as they are
// for a field of whole numbers (the mean and a median between two with their places), a ratio
// with three places.
std::vector<std::string> statisticsCells(const TypeStatistics& row, const ChartField& field);
// The table as tab-separated text with a line of headings, each line ended by a line feed (as the
// unit table copies), for a spreadsheet.
std::string statisticsTsv(const StatisticsTable& table, const ChartField& field);

}  // namespace varn
