// The scatter of two values, with the moves of the changed units.
#include <algorithm>
#include <limits>

#include "editor/chart_frame.h"

namespace varn {
namespace {

constexpr double kPointRadius = 3.5;
constexpr double kChosenRadius = 5;

// Starts inverted, so the first value taken sets both ends. When no value is taken, min stays
// above max.
struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    void take(std::optional<double> v) {
        if (!v) return;
        min = std::min(min, *v);
        max = std::max(max, *v);
    }
};

}  // namespace

// Works in passes that depend on each other: the legend narrows the room, the values give the
// ranges, the ranges give the axes, and only then can values be turned into pixels for the moves
// and the points.
void drawScatter(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in, ChartRect room) {
    const ChartRequest& request = in.request;
    auto drawn = [&request](const UnitValues& u) {
        return shownX(u, request) && shownY(u, request);
    };
    // A move is drawn where the unit has a place in both.
    auto moves = [&request](const UnitValues& u) {
        return !request.originalsOnly && u.changed && u.x && u.y && u.originalX && u.originalY;
    };
    const GroupColours colours(picture, in, drawn);
    room.right = drawLegend(canvas, picture, room);

    Range x, y;
    for (const UnitValues& u : in.data.units) {
        if (!drawn(u)) continue;
        x.take(shownX(u, request));
        y.take(shownY(u, request));
        // The original places widen the ranges too, or a move could start outside the axes.
        if (moves(u)) {
            x.take(u.originalX);
            y.take(u.originalY);
        }
    }
    const ValueAxes axes = layOutAxes(canvas, picture, room, x.min, x.max, wholeNumbers(request.x),
                                      y.min, y.max, wholeNumbers(request.y));
    drawValueAxes(canvas, picture, axes, chartFieldLabel(request.x), chartFieldLabel(request.y));

    // All moves are drawn before any point, so that no line crosses a point. The small circle is
    // filled with the background and drawn after its line, which hides the line's end inside it.
    for (const UnitValues& u : in.data.units) {
        if (!moves(u)) continue;
        const ChartPoint from{axes.x.at(*u.originalX), axes.y.at(*u.originalY)};
        const ChartPoint to{axes.x.at(*u.x), axes.y.at(*u.y)};
        const ViewColour colour = colours.of(u.group);
        canvas.line(from, to, colour, 1.2);
        canvas.circle(from, kPointRadius - 0.5, kChartBackground, colour, 1.2);
        picture.moves.push_back({u.unit, from, to});
    }
    for (const UnitValues& u : in.data.units) {
        if (!drawn(u)) continue;
        const double vx = *shownX(u, request);
        const double vy = *shownY(u, request);
        const ChartPoint at{axes.x.at(vx), axes.y.at(vy)};
        // The radius drawn is also the one stored in the mark, so a chosen point is easier to hit:
        // 5 + 3 = 8 pixels against 6.5.
        const bool chosen = isChosen(request, u.unit);
        const double r = chosen ? kChosenRadius : kPointRadius;
        canvas.circle(at, r, colours.of(u.group), chosen ? kChartChosen : kChartBackground,
                      chosen ? 2 : 0.8);
        picture.marks.push_back({u.unit, at, r, vx, vy});
    }
    // The axes and legend calls have run by now, so an empty chart still gets them, with this text
    // in the middle of the plot.
    if (picture.marks.empty())
        canvas.text({(picture.plot.left + picture.plot.right) / 2,
                     (picture.plot.top + picture.plot.bottom) / 2},
                    "表示できるユニットがありません。", TextAnchor::Middle, canvas.textSize());
}

}  // namespace varn
