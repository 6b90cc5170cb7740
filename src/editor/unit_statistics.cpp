/*
 * Reduces one field of the given units to a summary per unit type and one for all, then formats
 * these as cells or tab-separated text. typeStatistics sorts each group of values before summarise
 * and quantile see them, as both rely on ascending order. The text is built from statisticsCells,
 * so both forms round alike.
 */
#include "editor/unit_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "editor/chart_axes.h"

namespace varn {

// The place may fall between two values: for 10, 20, 30, 40 and q 0.5 it is 1.5, halfway from
// index 1 to index 2, which gives 25.
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // With q at 1 the lower index is already the last, so the upper one is held there instead of
    // passing the end.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double part = at - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * part;
}

Summary summarise(const std::vector<double>& sorted) {
    Summary s;
    if (sorted.empty()) return s;
    s.count = static_cast<int>(sorted.size());
    s.min = sorted.front();
    s.max = sorted.back();
    s.median = quantile(sorted, 0.5);
    s.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(s.count);
    return s;
}

StatisticsTable typeStatistics(std::span<const std::uint8_t> image, const std::vector<int>& units,
                               const ChartField& field) {
    StatisticsTable table;
    table.fieldLabel = chartFieldLabel(field);
    // The map walks its groups in ascending order, which sets the order of the rows.
    std::map<int, std::vector<double>> byType;
    std::vector<double> all;
    for (const int unit : units) {
        const auto record = image.subspan(recordOffset(unit), kRecordSize);
        const auto value = chartValue(record, field);
        if (!value) {
            ++table.leftOut;
            continue;
        }
        // A group is entered only with a value, so a type whose units are all left out gets no
        // row.
        byType[unitGroup(record, ChartColouring::ByType)].push_back(*value);
        all.push_back(*value);
    }
    const NationNames none{};
    for (auto& [group, values] : byType) {
        std::sort(values.begin(), values.end());
        table.rows.push_back(
            {group, groupLabel(group, ChartColouring::ByType, none), summarise(values)});
    }
    std::sort(all.begin(), all.end());
    // Group -1 marks the total row, which is added even when no unit gave a value.
    table.rows.push_back({-1, "全体", summarise(all)});
    return table;
}

std::vector<std::string> statisticsCells(const TypeStatistics& row, const ChartField& field) {
    const Summary& s = row.summary;
    const bool whole = wholeNumbers(field);
    const int places = whole ? 0 : 3;
    auto exact = [&](double v) {
        // A median between two whole numbers keeps its half.
        if (whole && v != std::floor(v)) return formatNumber(v, 1);
        return formatNumber(v, places);
    };
    // An empty summary holds zeros that would read as measured values, so the cells after the
    // count stay blank.
    if (s.count == 0) return {row.label, "0", "", "", "", ""};
    return {row.label,
            std::to_string(s.count),
            exact(s.min),
            exact(s.median),
            formatNumber(s.mean, whole ? 2 : 3),
            exact(s.max)};
}

// Both returns of statisticsCells give six cells, matching the six headings; a new column has to
// be added in each place.
std::string statisticsTsv(const StatisticsTable& table, const ChartField& field) {
    std::string text;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i) text += '\t';
        text += kStatisticsHeads[i];
    }
    text += '\n';
    for (const TypeStatistics& row : table.rows) {
        const auto cells = statisticsCells(row, field);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) text += '\t';
            text += cells[i];
        }
        text += '\n';
    }
    return text;
}

}  // namespace varn
