// A value's distribution: a histogram of all the units, and a box per unit type.
#include <algorithm>
#include <cmath>
#include <map>

#include "editor/chart_frame.h"
#include "editor/unit_statistics.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

struct Value {
    double value;
    int unit;
    int group;
};

// Units for which shownY gives nothing are left out. The colour groups are built with the same
// test, so the legend and the drawing speak of the same units.
std::vector<Value> shownValues(const ChartInput& in) {
    std::vector<Value> values;
    for (const UnitValues& u : in.data.units)
        if (const auto v = shownY(u, in.request)) values.push_back({*v, u.unit, u.group});
    return values;
}

// Centres its text on picture.plot, so the plot must be laid out before this is called.
void noUnits(ChartCanvas& canvas, const ChartPicture& picture) {
    canvas.text({(picture.plot.left + picture.plot.right) / 2,
                 (picture.plot.top + picture.plot.bottom) / 2},
                "表示できるユニットがありません。", TextAnchor::Middle, canvas.textSize());
}

// Whole numbers name the last value inside the bin: lo 20 and step 10 give "20–29", and step 1
// gives the value alone. Fractions have no last value, so lo 1.5 and step 0.5 read as from 1.5 to
// below 2.0.
std::string binLabel(double lo, double step, bool whole, int decimals, std::size_t count) {
    std::string range;
    if (whole && step == 1)
        range = formatNumber(lo, 0);
    else if (whole)
        range = formatNumber(lo, 0) + "–" + formatNumber(lo + step - 1, 0);
    else
        range = formatNumber(lo, decimals) + " 以上 " + formatNumber(lo + step, decimals) + " 未満";
    return range + ": " + std::to_string(count) + " 体";
}

}  // namespace

void drawHistogram(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in,
                   ChartRect room) {
    const ChartRequest& request = in.request;
    const GroupColours colours(
        picture, in, [&request](const UnitValues& u) { return shownY(u, request).has_value(); });
    // The legend takes its room first, and the axes are laid out in what is left.
    room.right = drawLegend(canvas, picture, room);
    const std::vector<Value> values = shownValues(in);
    const bool whole = wholeNumbers(request.y);
    const std::string title = chartFieldLabel(request.y);
    if (values.empty()) {
        // A least value above the most, 1 and 0, is the reversed range that stands for no values,
        // as in niceScale.
        const ValueAxes axes = layOutAxes(canvas, picture, room, 1, 0, whole, 1, 0, true);
        drawValueAxes(canvas, picture, axes, title, "ユニット数");
        return noUnits(canvas, picture);
    }
    const auto [least, most] =
        std::minmax_element(values.begin(), values.end(),
                            [](const Value& a, const Value& b) { return a.value < b.value; });
    // Bins of a round width, about twice as many as the square root of the units at most (eight
    // to thirty-two), so that a few units still show their spread and many no noise.
    const int bins = 2 * std::clamp(static_cast<int>(std::ceil(std::sqrt(values.size()))), 4, 16);
    // The bin count is passed as the limit on ticks. For 100 values from 0 to 95 the root is 10
    // and bins is 20, so the raw step is 95 / 19 = 5, which is already round.
    const AxisScale binning = niceScale(least->value, most->value, whole, bins);
    const double step = binning.step;
    // Bins are counted in multiples of step. The small addition keeps a value on an edge in its
    // own bin: 0.3 / 0.1 comes out just under 3 and would otherwise fall into bin 2.
    const double firstIndex = std::floor(least->value / step + 1e-9);
    // A greatest value on an edge opens a bin of its own: 95 with step 5 has index 19, so there
    // are 20 bins, reaching to 100.
    const auto count =
        static_cast<std::size_t>(std::floor(most->value / step + 1e-9) - firstIndex) + 1;
    const double first = firstIndex * step;
    // The ordered map stacks the groups in the same order in every bar.
    std::vector<std::map<int, int>> perGroup(count);
    std::vector<std::vector<int>> units(count);
    for (const Value& v : values) {
        // Held inside the vector at both ends. The lower bound is applied before the cast, because
        // converting a negative double to an unsigned type is undefined.
        const auto b =
            std::min(count - 1, static_cast<std::size_t>(
                                    std::max(0.0, std::floor(v.value / step + 1e-9) - firstIndex)));
        ++perGroup[b][v.group];
        units[b].push_back(v.unit);
    }
    std::size_t tallest = 0;
    for (const auto& u : units) tallest = std::max(tallest, u.size());
    const ValueAxes axes =
        layOutAxes(canvas, picture, room, first, first + static_cast<double>(count) * step, whole,
                   0, static_cast<double>(tallest), true);
    drawValueAxes(canvas, picture, axes, title, "ユニット数");
    for (std::size_t b = 0; b < count; ++b) {
        const double lo = first + static_cast<double>(b) * step;
        // Half a unit off each side leaves a gap between neighbouring bars, and the right edge is
        // kept at least 1 away so that narrow bins remain visible.
        const double left = axes.x.at(lo) + 0.5;
        const double right = std::max(axes.x.at(lo + step) - 0.5, left + 1);
        int below = 0;
        for (const auto& [group, n] : perGroup[b]) {
            // Each group stands on those before it: with 3 units below and 2 in this group, the
            // rectangle runs from 3 to 5.
            canvas.rect({left, axes.y.at(below + n), right, axes.y.at(below)}, colours.of(group),
                        std::nullopt);
            below += n;
        }
        std::sort(units[b].begin(), units[b].end());
        // The area covers the whole bar across its groups. An empty bin gets one too, with no
        // height and no units, so areas and bins keep the same index.
        picture.areas.push_back({{left, axes.y.at(below), right, axes.y.at(0)},
                                 units[b],
                                 binLabel(lo, step, whole, binning.decimals, units[b].size())});
    }
    // Drawn after all the bars, so that no later bar covers an outline.
    outlineChosenAreas(canvas, picture, request);
}

namespace {

struct TypeBox {
    int group;
    std::vector<Value> values;  // ascending
};

// The values must be ascending for the quantiles. In a whole-number field a median between two
// values gets one place, so 12.5 stays "12.5" while 12 is "12"; other fields show three places.
std::string boxLabel(const std::string& type, const std::vector<double>& sorted, bool whole) {
    const Summary s = summarise(sorted);
    const int places = whole ? 0 : 3;
    auto n = [&](double v) { return formatNumber(v, whole && v != std::floor(v) ? 1 : places); };
    return type + ": " + std::to_string(s.count) + " 体　最小 " + n(s.min) + "　第1四分位 " +
           n(quantile(sorted, 0.25)) + "　中央値 " + n(s.median) + "　第3四分位 " +
           n(quantile(sorted, 0.75)) + "　最大 " + n(s.max);
}

}  // namespace

void drawBoxes(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in, ChartRect room) {
    const ChartRequest& request = in.request;
    // The colours the types have in a scatter coloured by type; the boxes name their types.
    const GroupColours colours(
        picture, in, [&request](const UnitValues& u) { return shownY(u, request).has_value(); });
    // The ordered map sets the rows from top to bottom by group number. Groups are labelled as
    // types further down, so the input must have been grouped by type.
    std::map<int, std::vector<Value>> byGroup;
    for (const Value& v : shownValues(in)) byGroup[v.group].push_back(v);
    std::vector<TypeBox> boxes;
    double least = 1, most = 0;
    for (auto& [group, values] : byGroup) {
        // Equal values are ordered by unit, so the drawing order does not depend on the sort.
        std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) {
            return a.value != b.value ? a.value < b.value : a.unit < b.unit;
        });
        // The first group replaces the starting 1 and 0 outright; a plain minimum would leave 1 in
        // place for values that all lie above it.
        least = boxes.empty() ? values.front().value : std::min(least, values.front().value);
        most = boxes.empty() ? values.back().value : std::max(most, values.back().value);
        boxes.push_back({group, values});
    }
    const double ts = canvas.textSize();
    const bool whole = wholeNumbers(request.y);
    std::vector<std::string> names;
    double widest = 0;
    for (const TypeBox& box : boxes) {
        names.push_back(groupLabel(box.group, ChartColouring::ByType, in.source.nationNames));
        widest = std::max(widest, canvas.width(names.back()));
    }
    // Long type names may take at most 30% of the width, for example 150 of 500, so the plot keeps
    // the larger part.
    const double nameRoom = std::min(widest, (room.right - room.left) * 0.3);
    ChartRect plot = room;
    plot.left = room.left + nameRoom + 8;
    plot.bottom = room.bottom - xAxisHeight(canvas);
    // Set before noUnits can be called, since that reads it.
    picture.plot = plot;
    const AxisMap x = fitXAxis(canvas, plot.left, plot.right, least, most, whole);
    drawXAxis(canvas, picture, x, chartFieldLabel(request.y));
    canvas.rect(plot, std::nullopt, kChartFrame);
    if (boxes.empty()) return noUnits(canvas, picture);

    // Divides by the number of boxes, so it must stay below the return for an empty chart.
    const double band = (plot.bottom - plot.top) / static_cast<double>(boxes.size());
    // Every n-th type named where the rows are lower than a line.
    const auto every = static_cast<std::size_t>(std::max(1.0, std::ceil(ts * 1.2 / band)));
    const double half = std::clamp(band * 0.3, 1.0, 12.0);
    static const FieldDef* nameField = fieldForControl("Uname");
    std::vector<ChartRect> named;  // the outliers' names already placed
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TypeBox& box = boxes[i];
        const double cy = plot.top + band * (static_cast<double>(i) + 0.5);
        // With a text size of 12 and rows 6 high, 14.4 / 6 rounds up to 3, and rows 0, 3, 6 and so
        // on are named.
        if (i % every == 0)
            canvas.text({plot.left - 8, cy + ts * 0.35}, fitText(canvas, names[i], nameRoom, ts),
                        TextAnchor::End, ts);
        std::vector<double> sorted;
        for (const Value& v : box.values) sorted.push_back(v.value);
        const double q1 = quantile(sorted, 0.25);
        const double q3 = quantile(sorted, 0.75);
        const double reach = 1.5 * (q3 - q1);
        // Whiskers end at real values, not at the limits. With quartiles 10 and 20 the reach is 15
        // and the limits are -5 and 35: values 3 and 34 can be the ends, while 40 is an outlier.
        // Starting from the quartiles keeps a whisker from ending inside the box.
        double low = q1, high = q3;
        for (const double v : sorted) {
            if (v >= q1 - reach) low = std::min(low, v);
            if (v <= q3 + reach) high = std::max(high, v);
        }
        const ViewColour colour = colours.of(box.group);
        canvas.line({x.at(low), cy}, {x.at(q1), cy}, kChartInk);
        canvas.line({x.at(q3), cy}, {x.at(high), cy}, kChartInk);
        canvas.line({x.at(low), cy - half / 2}, {x.at(low), cy + half / 2}, kChartInk);
        canvas.line({x.at(high), cy - half / 2}, {x.at(high), cy + half / 2}, kChartInk);
        // At least 1 wide, so a type whose quartiles coincide still shows a box.
        canvas.rect({x.at(q1), cy - half, std::max(x.at(q3), x.at(q1) + 1), cy + half}, colour,
                    kChartInk);
        const double median = x.at(quantile(sorted, 0.5));
        canvas.line({median, cy - half}, {median, cy + half}, kChartInk, 2);
        std::vector<int> units;
        for (const Value& v : box.values) units.push_back(v.unit);
        std::sort(units.begin(), units.end());
        // The area spans only the whiskers, yet its units include the type's outliers, matching
        // the count in the label.
        picture.areas.push_back({{x.at(low) - 2, cy - half, x.at(high) + 2, cy + half},
                                 units,
                                 boxLabel(names[i], sorted, whole)});
        for (const Value& v : box.values) {
            // Uses the whisker ends found above, so each value is either covered by them or drawn
            // as a circle.
            if (v.value >= low && v.value <= high) continue;
            const ChartPoint at{x.at(v.value), cy};
            const bool chosen = isChosen(request, v.unit);
            canvas.circle(at, 3, colour, chosen ? kChartChosen : kChartInk, chosen ? 2 : 0.8);
            picture.marks.push_back({v.unit, at, 3, v.value, v.value});
            // Named beside it (on its left at the plot's right edge) where the name meets no
            // other and stays in the plot; hovering names it always.
            const auto record = in.source.image.subspan(recordOffset(v.unit), kRecordSize);
            const std::string name = decodeSjis(decodeField(record, *nameField).text);
            const double size = ts * 0.85;
            const double w = canvas.width(name, size);
            ChartRect place{at.x + 5, cy - half - 2 - size, at.x + 5 + w, cy - half - 2};
            // When the name would pass the right edge it moves to the left of the circle; the test
            // below still drops it if it then leaves the plot on that side.
            if (place.right > plot.right) {
                place.right = at.x - 5;
                place.left = place.right - w;
            }
            const bool free = std::none_of(named.begin(), named.end(),
                                           [&place](const ChartRect& r) { return r.meets(place); });
            // Only rows with room for a line above their box, or the names cover other rows.
            if (band >= ts * 1.6 && free && place.left >= plot.left && place.right <= plot.right &&
                place.top >= plot.top) {
                canvas.text({place.left, place.bottom}, name, TextAnchor::Start, size);
                // Only names really drawn are kept, so a skipped one blocks no other. The list
                // spans all rows, because a name stands above its box and may reach into the row
                // before.
                named.push_back(place);
            }
        }
    }
    outlineChosenAreas(canvas, picture, request);
}

}  // namespace varn
